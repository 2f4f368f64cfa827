#pragma once
// The two language tables ("Language_Ch.ini", "Language_Eng.ini") carried as resources and
// written beside the program, and the lookups every dialog and message goes through.
// Nothing is kept between lookups: each reads the active file anew; a series of lookups made
// at one time (a dialog's labels, a list's items) reads it once.
#include "TextFormat.h"

#include "ProfileFile.h"

#include <QString>
#include <cstdint>

namespace xoq {

inline constexpr uint16_t kChineseIniResource = 182; // "Language_Ch.ini"
inline constexpr uint16_t kEnglishIniResource = 183; // "Language_Eng.ini"

// Writes the table resource id in the version of the user-interface language (2052 for a
// Chinese system or XOQ_UI_LANGUAGE=2052, 1033 otherwise; XOQ_UI_LANGUAGE=1033 forces
// 1033) to path, byte for byte. False when there is no such resource; true otherwise, also
// when the file could not be written.
bool ExtractIniResource(uint16_t id, const QString& path);
// The user-interface language the table versions are chosen by: 2052 or 1033.
int uiLanguageId();

// MSG_n of section "MSG" with every "#换行符#" made a line break; empty when missing.
QString LoadLangString(int n, const QString& iniPath);
// The table as it is at construction, for a series of lookups.
class LangTableSnapshot {
public:
    explicit LangTableSnapshot(const QString& iniPath) : m_file(iniPath) {}
    // As LoadLangString.
    QString message(int n) const;
    // The raw value of key in section "String" (dialog texts), empty when missing.
    QString dialogText(const QString& key) const;
    // The other snapshot read the same file with the same contents.
    bool sameTable(const LangTableSnapshot& other) const { return m_file.sameReading(other.m_file); }

private:
    ProfileFile::Snapshot m_file;
};

// True when the file can be opened for reading (it is closed again at once).
bool IsFileOpenable(const QString& path);
// The system is new enough for the thread-language call (always so here).
bool IsVistaOrLater();

// The line-break token of the tables.
inline const QString kLangLineBreak = QStringLiteral("#换行符#");
// Lookups read values into a buffer of this many characters (values are cut to one less).
inline constexpr int kLangBufferSize = 1000;

}
