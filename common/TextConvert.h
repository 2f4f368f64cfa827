#pragma once
// The meeting point of the records' fixed-width narrow texts (code page 936) and the wide
// strings used everywhere else, plus a few small text checks the dialogs share.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

namespace xoq {

// Converts s to CP936 and stores at most width - 1 bytes and a NUL in buf; never writes at or
// beyond buf[width]. A cut never splits a two-byte character. An empty s is first set to a
// single blank (the caller sees it too). Returns the number of text bytes written.
int CStringToAnsi(QString& s, char* buf, int width);
// s := the NUL-terminated CP936 text (empty for nullptr).
void AnsiToCString(QString& s, const char* text);

// The same pair for UTF-8; the cut never splits a character either. Utf8ToCString reports
// an invalid sequence ("Invalid UTF-8 sequence.") and then leaves s empty.
int CStringToUtf8(QString& s, char* buf, int width);
void Utf8ToCString(QString& s, const char* text);

// 1 digits only, 0 digits with exactly one point, -1 empty, -2 any other character
// (a blank or a sign too), -3 two or more points.
int CheckNumberString(const QString& text);
// True when a file or a folder exists at path.
bool PathExists(const QString& path);
// "2005年09月28日" (or the form with two-character separators) to "2005/09/28"; not validated.
QString DateStringToSlashed(const QString& date);

// Standard-string family. "Ansi" is CP936, whatever the locale.
std::wstring AnsiToWideStr(const std::string& text);
std::string WideToAnsiStr(const std::wstring& text);
std::wstring Utf8ToWideStr(const std::string& text);
std::string WideToUtf8Str(const std::wstring& text);
std::string AnsiToUtf8Str(const std::string& text);
std::string Utf8ToAnsiStr(const std::string& text);

// The same between the framework-style narrow strings (QByteArray) and wide strings.
QString AnsiTextToCString(const QByteArray& text);
QByteArray CStringToAnsiText(const QString& text);
QString Utf8TextToCString(const QByteArray& text);
QByteArray CStringToUtf8Text(const QString& text);
QByteArray AnsiTextToUtf8Text(const QByteArray& text);
QByteArray Utf8TextToAnsiText(const QByteArray& text);

// atoi rules: leading blanks, optional sign, digits up to the first other character; else 0.
int32_t StrToInt(const std::string& text);
std::string IntToStr(int32_t value); // "%d"
std::string CharToStr(char c); // "%c"
std::string DoubleToStr(double value); // "%f", always with a point

}
