#pragma once
// What the two Word reports share: where the finished document is written, and the files a
// report makes on its way that must not outlive it.
#include <QString>
#include <QStringList>

namespace xoq {

class CXoqDoc;

// The file the finished report is written to: the job's export base (ExportBaseOf: beside the
// project, named after it, else beside the pile file, named after it, else the pile number in
// the folder the pile-file chooser offers), then a blank, label and ".docx". An existing file
// is never overwritten: "-1" goes before the extension as often as needed to make the name
// free.
QString WordReportPath(const CXoqDoc& doc, const QString& label);

// Removes the files of names that still exist (pictures of a report that stopped early).
void RemoveReportFiles(const QStringList& names);

}
