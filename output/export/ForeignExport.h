#pragma once
// The raw waves of pile files in two other makers' data formats: ".SSS" (16-bit samples, up
// to four channels per file) and ".PRT" (header "RSMPRT", float samples, up to three
// channels per file). Each output is written beside its pile file; nothing reads them back.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace xoq {

class CQevFile;
class CXoqDoc;

enum ForeignFormat : int { ForeignSss = 0, ForeignPrt = 1 };

inline constexpr int kSssHeaderSize = 162;
inline constexpr int kSssChannelHeaderSize = 88;
inline constexpr int kSssChannelsPerFile = 4;
inline constexpr int kPrtHeaderSize = 153;
inline constexpr int kPrtSamples = 1024;
inline constexpr int kPrtChannelsPerFile = 3;

// One raw sample as a .SSS value: -(v x 32768 / 10000) truncated toward zero, held to the
// 16-bit range (a wrapped value would flip the sign of a full-scale sample); NaN gives 0.
int16_t SssSample(float v);
// The 16 bytes of a test-date field "YYYY年MM月DD日" rewritten as "YYYY-MM-DD" and a NUL.
QByteArray SssDate(const char (&testDate)[16]);

// The whole output file with the channels first .. first + 3 (.SSS) or first + 2 (.PRT) of
// the pile's raw waves; a negative first counts as 0.
QByteArray SssFileBytes(const CQevFile& pile, int first);
QByteArray PrtFileBytes(const CQevFile& pile, int first);

// The output files of a pile file with that many raw waves: its export base (the path
// without its extension, ExportBaseOfFile) plus ".SSS" for the first, "-01.SSS", "-02.SSS",
// ... for the next ones.
QStringList ForeignFileNames(const QString& pilePath, int waves, int format);

// Writes one output file atomically. When it cannot be written, MSG_195 is shown, no part of
// a file is left and the answer is false.
bool WriteSssFile(const QString& name, const CQevFile& pile, int first);
bool WritePrtFile(const QString& name, const CQevFile& pile, int first);

// What converting one pile file came to.
enum class ConvertResult { Missing, Unreadable, Written, NotAllWritten };
// Reads the pile file into a temporary and writes all its output files.
ConvertResult ExportSssFiles(CXoqDoc& doc, const QString& path);
ConvertResult ExportPrtFiles(CXoqDoc& doc, const QString& path);

// Commands 32971 and 32972: every pile file the project lists (the open pile file when it
// lists none) that exists and is not empty is converted; the pile files that could not be
// read are named in one message, then the number of pile files whose outputs were all
// written is shown. Returns that number.
int OnConvertSss(CXoqDoc& doc);
int OnConvertPrt(CXoqDoc& doc);
int ConvertForeignFiles(CXoqDoc& doc, int format);

}
