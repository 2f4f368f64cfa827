#pragma once
// The few steps the reports repeat on the word processor: a text at a bookmark, a table
// cell, the page header and the page total read back from it; and where a report's
// template is found.
#include "WordApp.h"

#include <QString>
#include <functional>
#include <memory>

namespace xoq::office {

// Starts the word processor; nullptr when it cannot be started (the report then shows its
// own message). Tests install a factory of their own (an empty one restores the real one).
std::unique_ptr<IWordApp> CreateWordApp();
void SetWordAppFactory(std::function<std::unique_ptr<IWordApp>()> factory);
// The package writer behind CreateWordApp.
std::unique_ptr<IWordApp> CreatePackageWordApp();

// Selection.GoTo the bookmark, then TypeText.
void WriteWordBookmark(IWordApp& word, const QString& bookmark, const QString& text);
// Cell(row, column) of the table: Select, VerticalAlignment centred, TypeText.
void WriteWordCell(IWordApp& word, int table, int row, int column, const QString& text);
// Types text, padded with blanks to 56 characters, into the header of the current page.
void WriteWordPageHeader(IWordApp& word, const QString& text);
// The two characters after the last "共" and a blank in the header of the current page: the
// page total.
QString ReadWordPageTotal(IWordApp& word);

// The template file a report names in the old form ("blank.doc", "Qev.xlt"): ours carries
// the Office Open XML extension (".dotx", ".xltx"). The program folder's "Tools" folder is
// looked in first (the built-in template is copied there when it is missing), then the
// program folder itself, as there.
QString OfficeTemplateName(const QString& legacyName);
QString OfficeTemplatePath(const QString& programFolder, const QString& legacyName);

}
