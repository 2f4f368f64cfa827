#pragma once
// Export Text Files after its dialog: the target folder, then one text file per pile (the
// current pile or every valid pile of the project), each written by the pile file's own text
// writer with the export flags taken from the choices.
#include <QString>
#include <QStringList>

class QWidget;

namespace xoq {

class CDlxFile;
class CQevFile;
class CXoqDoc;

// The remembered choices, in the order the view keeps them.
enum TextExportChoiceIndex : int {
    kTextRange = 0,        // 0 the current pile, 1 all valid piles
    kTextProcessed = 1,    // box 1494 "Test data": the processed waves
    kTextRaw = 2,          // box 1495 "Result data": the unprocessed waves
    kTextAllChannels = 3,  // box 1496: every wave, else only the current one
};
using TextExportChoice = int[4];

struct TextExportResult {
    bool chosen = false;     // a target folder was chosen
    bool failed = false;     // a text file could not be written; the command ended there
    QStringList written;     // the text files written, in order
    QStringList unreadable;  // the pile files that could not be read (no text file)
};

// The pile file's three export flags from the choices.
void SetTextExportFlags(CQevFile& pile, const TextExportChoice& choice);
// The sub-folder of the chosen folder named after the project ("project" without a name).
QString TextExportFolder(const QString& chosen, const CDlxFile* project);
// folder + the pile file's export name (its name up to its last dot, ExportBaseOfFile) + ".txt".
QString TextFileName(const QString& folder, const QString& pileFileName);
// The pile's text into name, atomically; false when it could not be written (nothing left).
bool WritePileText(const QString& name, const CQevFile& pile, const QString& langIni);
// MSG_199 naming the pile files that could not be read, in one message.
QString UnreadablePilesText(const QStringList& paths);

// The files into the sub-folder of chosen; the messages (MSG_248, the unreadable piles) are
// shown. current: the open pile; project: the document's project.
TextExportResult WriteTextFiles(CXoqDoc& doc, CQevFile* current, CDlxFile* project, const TextExportChoice& choice,
                                const QString& chosen);
// The folder chooser (MSG_278) with owner, then WriteTextFiles; nothing when cancelled.
TextExportResult ExportTextFiles(CXoqDoc& doc, CQevFile* current, CDlxFile* project, const TextExportChoice& choice,
                                 QWidget* owner);

}
