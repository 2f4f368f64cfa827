#pragma once
// The framework's profile: the program's own entries ("K4Prj", "K4Qev", "SplitterWnd",
// "ColumnWidths", ...) in a QSettings INI file under organisation "Local AppWizard-Generated
// Applications" and application "xoq".
#include <QString>
#include <QStringList>

namespace xoq {

QString GetProfileString(const QString& section, const QString& entry, const QString& def = QString());
int GetProfileInt(const QString& section, const QString& entry, int def);
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
bool WriteProfileInt(const QString& section, const QString& entry, int value);
// The profile file itself (for tests and diagnostics).
QString ProfileFilePath();

// The framework's own recent-file list ("Recent File List", "File1" to "File<n>"), which no
// menu shows: the documents it opens and the paths the project commands hand to it.
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4) : m_nSize(size) {}
    void ReadList();
    void WriteList() const;
    // Moves path to the front (paths compare with letter case: file names are case-sensitive).
    void Add(const QString& path);
    const QStringList& Entries() const { return m_entries; }

private:
    int m_nSize;
    QStringList m_entries;
};

}
