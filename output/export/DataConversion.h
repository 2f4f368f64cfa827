#pragma once
// Conversions between the program's pile files and two outside forms: PIT record files
// ("*.A", 2500-byte records, one per wave) and text files of "time,value,extra" sample lines.
// Each listed file is converted on its own: a failure is told through prompt() and ends only
// that file; outputs are written atomically, so a failed write leaves no file behind.
#include "records/PitData.h"
#include "records/QevFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace xoq {

class CDataConversion {
public:
    enum Mode { PitToPile = 0, PileToPit = 1, TextToPile = 2 };

    // Samples a PIT record and a text import hold.
    static constexpr int kSamples = CPitData::SampleCount;
    // A pile sample v is stored as v x 32768 / 2500.
    static constexpr double kPitScale = 32768.0 / 2500.0;
    // The project name of an imported pile whose source names none.
    static constexpr const char* kTextProjectName = "TXT";
    static constexpr const char* kPitProjectName = "PIT";

    // The messages (the dialog exists in Chinese only).
    static const QString kNothingChosen;   // empty list
    static const QString kCannotOpen;      // %1: the input path
    static const QString kWritePitFailed;
    static const QString kReadTextFailed;
    static const QString kSaveFailed;      // a pile file could not be written
    static const QString kBadFormat;       // %1: the input path
    static const QString kBadTimeStep;     // %1: the input path
    static const QString kBadTextLine;     // %1: the input path, %2: the line number from 1
    static const QString kSameFile;        // %1: the input path
    static const QString kReplace;         // %1: a pile file the output would replace

    // The output beside the input: its name without the extension plus ".A" or ".qev"
    // ("QEV" for PIT records, matching their upper-case extension).
    static QString OutputPath(int mode, const QString& input);

    // Converts every path in order by the mode; returns how many outputs were written.
    static int Convert(int mode, const QStringList& paths);
    static int ConvertPitFiles(const QStringList& paths);
    static int ConvertPileFilesToPit(const QStringList& paths);
    static int ConvertTextFiles(const QStringList& paths);
    // One file each; true when the output was written.
    static bool ConvertPitFile(const QString& path);
    static bool ConvertPileFileToPit(const QString& path);
    static bool ConvertTextFile(const QString& path);

    // The pieces, without files.
    // One PIT record per raw wave. False (and nothing made) when the sampling interval is
    // not a positive finite number.
    static bool PileToPitRecords(const CQevFile& pile, std::vector<CPitData>& records);
    // A pile of one wave per record; title names the pile when the records name none. False
    // when there is no record or the first record's sampling rate is not positive and finite.
    static bool PitRecordsToPile(const std::vector<CPitData>& records, const QString& title, CQevFile& pile);
    // A pile from parsed text samples (padded with zeros to kSamples) and the time step in
    // seconds; false when the step gives no positive finite interval.
    static bool TextSamplesToPile(const std::vector<float>& values, double step, const QString& title,
                                  CQevFile& pile);

    // v x 32768 / 2500 truncated toward zero, held to the 16-bit range; NaN gives 0.
    static int16_t PitSample(double v);
    // x truncated toward zero, held to the 32-bit range; NaN gives 0.
    static int32_t TruncToInt32(double x);

    // Parses one text line "time,value[,more]": true with both numbers when it holds them.
    static bool ParseTextLine(const QByteArray& line, double& time, double& value);
};

}
