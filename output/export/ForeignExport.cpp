/*
 * Writes the raw waves of pile files into two fixed binary layouts, splitting a pile over several
 * outputs when it has more waves than one can carry. ConvertForeignFiles picks the pile files and
 * tallies the results; exportFiles loads one pile into a temporary and pairs each output name with
 * its first channel; the byte builders then assemble a complete file in memory for one atomic
 * write. The builders append fields strictly in order, so the sequence and width of the calls are
 * the layout itself. File names and channel counts both rest on rawWaves, which keeps them in
 * step.
 */
#include "ForeignExport.h"

#include "DataConversion.h"
#include "TextExport.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "output/print/ExportBase.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "records/QevFile.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace xoq {

namespace {

// Little-endian fields appended one after the other.
class Bytes {
public:
    // The reservation only saves regrowth; appending more than was reserved still works.
    explicit Bytes(int reserve) { m_data.reserve(reserve); }
    void w(int16_t v) { put(v); }
    void i(int32_t v) { put(v); }
    void f(float v) { put(v); }
    void zeros(int n) { m_data.append(n, '\0'); }
    void raw(const char* p, int n) { m_data.append(p, n); }
    void raw(const QByteArray& b) { m_data.append(b); }
    const QByteArray& data() const { return m_data; }
    int size() const { return int(m_data.size()); }

private:
    // The argument type decides the field width, two bytes for int16_t and four for int32_t and
    // float. Changing a call from w to i therefore shifts everything behind it.
    template <class T>
    void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_data.append(b, sizeof(T));
    }
    QByteArray m_data;
};

// The waves that can be read: the wave count, never more than the raw array holds.
int rawWaves(const CQevFile& pile)
{
    // The count is raised to 0 before the unsigned comparison, where -1 would become the largest
    // value and select the whole array.
    return int(std::min(size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrRaw.size()));
}

const unsigned char kSssFixed[32] = {0xAC, 0xAD, 0x58, 0x3D, 0xAC, 0xAD, 0x58, 0x3D, 0xE9, 0x26, 0x71,
                                     0x3F, 0x00, 0x40, 0x1C, 0x45, 0xCD, 0xCC, 0xCC, 0x3E, 0x00, 0x00,
                                     0x20, 0x40, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0xCD, 0xCC, 0x4C};

bool writeOutput(const QString& name, const QByteArray& bytes)
{
    if (writeFileAtomically(name, bytes))
        return true;
    prompt().message(CXoqDoc::Msg(195), Prompt::Icon::Warning);
    return false;
}

ConvertResult exportFiles(CXoqDoc& doc, const QString& path, int format)
{
    if (path.isEmpty() || !FileExists(path))
        return ConvertResult::Missing;
    CQevFile pile;
    if (CXoqDoc::GetFileKind(path) == KindPteFile)
        pile.m_nKind = KindPteFile;
    // A file that cannot be read yields nothing: the temporary holds no data of its own.
    if (!doc.LoadObject(path, pile, false))
        return ConvertResult::Unreadable;
    // Must be the same step ForeignFileNames uses, so that name k begins at wave k x step. Six
    // waves start at 0 and 4 for .SSS, at 0 and 3 for .PRT.
    const int step = format == ForeignSss ? kSssChannelsPerFile : kPrtChannelsPerFile;
    const QStringList names = ForeignFileNames(path, rawWaves(pile), format);
    bool all = true;
    for (int k = 0; k < names.size(); ++k) {
        // The write comes before the result is combined, so one failed output does not keep the
        // remaining ones from being written.
        const bool ok = format == ForeignSss ? WriteSssFile(names[k], pile, k * step)
                                             : WritePrtFile(names[k], pile, k * step);
        all = all && ok;
    }
    return all ? ConvertResult::Written : ConvertResult::NotAllWritten;
}

}

int16_t SssSample(float v)
{
    if (std::isnan(v))
        return 0;
    // A value of 100 scales to 327.68, is cut to 327 and is stored as -327.
    const double scaled = std::trunc(double(v) * 32768.0 / 10000.0);
    const double negated = -scaled;
    // The limits apply after the sign change, so the ends differ: 10000 becomes -32768 exactly,
    // while -10000 would become 32768 and is held at 32767. Infinities end at the same limits.
    if (negated <= -32768.0)
        return -32768;
    if (negated >= 32767.0)
        return 32767;
    return int16_t(negated);
}

QByteArray SssDate(const char (&testDate)[16])
{
    // Works on a copy of the field, shifting digits left over the two-byte separators:
    // "2007年01月03日" becomes "2007-01-03". Each digit is read from a position not yet overwritten,
    // so the order of these assignments matters. Bytes 13 to 15 keep the field's contents.
    QByteArray b(testDate, 16);
    b[4] = '-';
    b[5] = b[6];
    b[6] = b[7];
    b[7] = '-';
    b[8] = b[10];
    b[9] = b[11];
    b[10] = b[11] = b[12] = '\0';
    return b;
}

QByteArray SssFileBytes(const CQevFile& pile, int first)
{
    first = std::max(first, 0);
    const CQevPileInfo& h = pile.m_Header;
    const int waves = rawWaves(pile);
    // The last file takes what is left: with 6 waves and first = 4 it holds 2 channels. A first
    // beyond the waves gives 0 channels and a bare header.
    const int channels = std::clamp(waves - first, 0, kSssChannelsPerFile);
    Bytes out(kSssHeaderSize + channels * (kSssChannelHeaderSize + 2 * 1024));
    // The fields from here to the 32 zeros must add up to kSssHeaderSize: 10 bytes of counts, 16 +
    // 16 + 32 of name, date and fixed bytes, 16 of floats, 14 zeros, 16 + 2 + 8 and 32 more make
    // 162.
    out.w(0);
    out.w(1);
    out.w(0);
    out.w(int16_t(channels));
    out.w(h.m_nSamples);
    out.raw(h.m_szProjectName, 16);
    out.raw(SssDate(h.m_szTestDate));
    out.raw(reinterpret_cast<const char*>(kSssFixed), 32);
    out.f(float(h.m_nVelocity));
    out.f(float(h.m_nVelocity));
    out.f(h.m_fLength);
    out.f(h.m_fLength);
    out.zeros(14);
    out.raw(h.m_szPileNo, 16);
    out.w(0);
    out.f(float(h.m_nDiameter));
    out.f(30.0f);
    out.zeros(32);
    for (int c = first; c < first + channels; ++c) {
        const CPileData& wave = pile.m_arrRaw[size_t(c)];
        // Each channel's own header runs to the 64 zeros and takes 4 + 2 + 16 + 2 + 64 = 88 bytes,
        // which is kSssChannelHeaderSize.
        out.f(h.m_fInterval);
        out.w(wave.m_nGain);
        out.f(300.0f);
        out.f(0.0f);
        out.f(1.0f);
        out.f(1.0f);
        out.w(0);
        out.zeros(64);
        const int n = wave.usableSamples();
        for (int i = 0; i < n; ++i)
            out.w(SssSample(wave.m_arrSamples[size_t(i)]));
    }
    return out.data();
}

QByteArray PrtFileBytes(const CQevFile& pile, int first)
{
    first = std::max(first, 0);
    const CQevPileInfo& h = pile.m_Header;
    const int waves = rawWaves(pile);
    const int channels = std::clamp(waves - first, 0, kPrtChannelsPerFile);
    Bytes out(kPrtHeaderSize + channels * 4 * kPrtSamples);
    out.raw("RSMPRT", 6);
    QByteArray marks(44, '\0');
    // Indexes are written as file offset minus 6, the length of the "RSMPRT" text already
    // appended, so this sets byte 10 of the file.
    marks[10 - 6] = 3;
    marks[14 - 6] = 50;
    marks[18 - 6] = char(153);
    out.raw(marks);
    out.raw("  000050", 8);
    out.zeros(1);
    out.f(h.m_fLength);
    out.i(h.m_nDiameter);
    out.i(h.m_nVelocity);
    // The header's float cut-offs go into integer fields; the helper keeps NaN and out-of-range
    // values from reaching an undefined cast.
    out.i(CDataConversion::TruncToInt32(h.m_fLowCut));
    out.i(CDataConversion::TruncToInt32(h.m_fHighCut));
    out.zeros(28);
    out.f(h.m_fInterval);
    out.zeros(4);
    out.i(channels);
    out.i(kPrtSamples);
    out.zeros(21);
    // Only the first 8 bytes of the pile number fit here. With the byte after it the header ends
    // at kPrtHeaderSize, 153.
    out.raw(h.m_szPileNo, 8);
    out.zeros(1);
    for (int c = first; c < first + channels; ++c) {
        const CPileData& wave = pile.m_arrRaw[size_t(c)];
        // A channel takes exactly 1024 floats, longer waves being cut and shorter ones filled with
        // zeros. A file with three channels is therefore 153 + 3 x 4096 = 12441 bytes. Samples are
        // divided by 1000, so 1500 is written as 1.5.
        const int n = std::min(wave.usableSamples(), kPrtSamples);
        for (int i = 0; i < n; ++i)
            out.f(float(double(wave.m_arrSamples[size_t(i)]) / 1000.0));
        for (int i = n; i < kPrtSamples; ++i)
            out.f(0.0f);
    }
    return out.data();
}

QStringList ForeignFileNames(const QString& pilePath, int waves, int format)
{
    const QString base = ExportBaseOfFile(pilePath).Path();
    const bool sss = format == ForeignSss;
    const int step = sss ? kSssChannelsPerFile : kPrtChannelsPerFile;
    const QString ext = sss ? QStringLiteral(".SSS") : QStringLiteral(".PRT");
    QStringList names;
    // Nine waves in .SSS start files at 0, 4 and 8, giving "p.SSS", "p-01.SSS" and "p-02.SSS".
    // Without waves the list is empty.
    for (int c = 0, k = 0; c < waves; c += step, ++k)
        names << (k == 0 ? base + ext : base + QStringLiteral("-%1").arg(k, 2, 10, QLatin1Char('0')) + ext);
    return names;
}

bool WriteSssFile(const QString& name, const CQevFile& pile, int first)
{
    return writeOutput(name, SssFileBytes(pile, first));
}

bool WritePrtFile(const QString& name, const CQevFile& pile, int first)
{
    return writeOutput(name, PrtFileBytes(pile, first));
}

ConvertResult ExportSssFiles(CXoqDoc& doc, const QString& path) { return exportFiles(doc, path, ForeignSss); }

ConvertResult ExportPrtFiles(CXoqDoc& doc, const QString& path) { return exportFiles(doc, path, ForeignPrt); }

int ConvertForeignFiles(CXoqDoc& doc, int format)
{
    const auto convert = [&doc, format](const QString& path) {
        return format == ForeignSss ? ExportSssFiles(doc, path) : ExportPrtFiles(doc, path);
    };
    int count = 0;
    QStringList unreadable;
    // The other two results add nothing: a missing file is passed over in silence, and a failed
    // write has already been told by writeOutput.
    const auto tally = [&](const QString& path, ConvertResult r) {
        if (r == ConvertResult::Written)
            ++count;
        else if (r == ConvertResult::Unreadable)
            unreadable << path;
    };
    const CDlxFile& project = doc.m_Project;
    const int entries = int(std::min(size_t(std::max<int16_t>(project.m_nEntries, 0)), project.m_arrEntries.size()));
    for (int i = 0; i < entries; ++i) {
        const QString path = project.GetPileFilePath(doc.m_strProjectDir, i);
        // Missing and empty files are skipped here, before convert, so they do not appear among
        // the unreadable ones.
        if (path.isEmpty() || !FileExists(path) || GetFileLength(path) <= 0)
            continue;
        tally(path, convert(path));
    }
    // A sampled pile has no file to convert until it is saved: the path name is then another
    // file's.
    if (entries == 0 && doc.m_nPileState != PileAcquired) {
        // The pile file opened by itself; with a project open the path name is the project's.
        QString path = doc.GetPathName();
        const int16_t kind = CXoqDoc::GetFileKind(path);
        // When the path name is not of a pile kind, the title is tried instead. If that is no
        // existing file either, the result is Missing and the count stays 0.
        if (kind != KindPileFile && kind != KindPteFile)
            path = doc.GetTitle();
        tally(path, convert(path));
    }
    if (!unreadable.isEmpty())
        prompt().message(UnreadablePilesText(unreadable), Prompt::Icon::Warning);
    // Counts pile files, not outputs: a pile of 6 waves written as two .SSS files adds 1.
    prompt().message(QStringLiteral("共转换 %1 个文件!").arg(count), Prompt::Icon::Information);
    return count;
}

int OnConvertSss(CXoqDoc& doc) { return ConvertForeignFiles(doc, ForeignSss); }

int OnConvertPrt(CXoqDoc& doc) { return ConvertForeignFiles(doc, ForeignPrt); }

}
