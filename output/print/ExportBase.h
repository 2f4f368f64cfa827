#pragma once
// Where the files of an export go and what they are called before their suffix ("-P1.bmp",
// ".pdf", " Report.docx", "-1.bmp", ".txt", ".SSS", ...): one rule for every print, bitmap,
// text, report and foreign-format export, so that a pile without a file or a project without
// a folder never names a file "-P1.bmp" or ".txt", nor puts it into the working folder.
#include <QString>

namespace xoq {

class CXoqDoc;

// The folder and the base name of an export's files. The name is one plain component: it
// never holds a separator or a control character, never begins with '-' or '.', and is
// never empty.
struct ExportBase {
    QString folder;  // empty only for a pile file given without one (its exports go beside it)
    QString name;
    // folder/name, to which an export appends its suffix.
    QString Path() const;
};

// What an export is about: the pile shown (its waves, its text), or the whole job (print
// pages, reports), which is the open project's.
enum class ExportScope { Pile, Project };

// The base of an export of the document.
// Name: what the export is about names it: the pile by its file's title, else by its pile
// number; the project by its name ("project" when it has none). When that gives nothing,
// the other one does; else "pile". With a project open, Project scope always takes the
// project's name.
// Folder: the pile file's folder, else the folder its save dialog offers it
// (CXoqDoc::UnsavedPileFolder: the project's, else the pile-file dialogs' own). Project scope
// takes the project's folder first.
ExportBase ExportBaseOf(const CXoqDoc& doc, ExportScope scope);

// The base of the exports of one pile file (a project's entry): beside it, named after its
// name up to the last dot ("pile" when that gives nothing).
ExportBase ExportBaseOfFile(const QString& pileFile);

// The file the pile shown was read from or written to; empty while it has none (sampled and
// not saved yet, or no pile).
QString ExportPileFile(const CXoqDoc& doc);

// text as one plain file-name component (see ExportBase::name); empty when nothing of it is
// left.
QString ExportFileName(const QString& text);

// The name given when nothing else names the files.
inline constexpr const char* kExportDefaultName = "pile";

}
