/*
 * Converts measured waves between pile files, PIT record files and comma-separated text, one input
 * file at a time. A file converter derives the output path, refuses it when it names the input,
 * reads the input into memory, builds the result in a temporary through one of the file-free
 * functions, and only then writes. The two import directions share the fixed header values,
 * importWave and storePile; the export direction turns raw waves straight into records. Problems
 * are told to the user where they are found, so callers see only a bool, which the list functions
 * add up. No state is kept from one file to the next.
 */
#include "DataConversion.h"

#include "common/Helpers.h"
#include "common/LangTable.h"
#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace xoq {

const QString CDataConversion::kNothingChosen = QStringLiteral("请先选择待转换的数据文件！");
const QString CDataConversion::kCannotOpen = QStringLiteral("%1无法打开!");
const QString CDataConversion::kWritePitFailed = QStringLiteral("写Pit文件失败!");
const QString CDataConversion::kReadTextFailed = QStringLiteral("读文本文件失败！");
const QString CDataConversion::kSaveFailed = QStringLiteral("打开保存文件失败!");
const QString CDataConversion::kBadFormat = QStringLiteral("%1不是有效的数据文件!");
const QString CDataConversion::kBadTimeStep = QStringLiteral("%1的采样间隔无效，必须大于0!");
const QString CDataConversion::kBadTextLine = QStringLiteral("%1第%2行无法读取!");
const QString CDataConversion::kSameFile = QStringLiteral("%1: 输出文件与输入文件相同!");
const QString CDataConversion::kReplace = QStringLiteral("%1\n文件已存在，是否覆盖?");

namespace {

// The import's date texts: "2007年01月03日".
const QString kImportDate = QStringLiteral("2007年01月03日");

void tell(const QString& text) { prompt().message(text, Prompt::Icon::Warning); }

// The header of an imported pile: a new header with the import's fixed values.
void setImportHeader(CQevPileInfo& h, const QString& project, const QString& pileNo)
{
    // The sampling interval is missing from these values because it comes from the source: both
    // callers must set m_fInterval themselves afterwards.
    CQevPileInfo::SetField(h.m_szProjectName, project);
    CQevPileInfo::SetField(h.m_szPileNo, pileNo);
    h.m_nIntegrityClass = 0;
    CQevPileInfo::SetField(h.m_szPourDate, kImportDate);
    CQevPileInfo::SetField(h.m_szTestDate, kImportDate);
    h.m_nPileType = 0;
    h.m_nDiameter = 0;
    // Stands until the source supplies a length. PitRecordsToPile replaces it with a usable length
    // from the first record; a text import keeps 45 and derives its toe time from it.
    h.m_fLength = 45.0f;
    h.m_nVelocity = 4200;
    h.m_nSamples = int16_t(CDataConversion::kSamples);
    h.m_nSensorType = 0;
    h.m_fSensitivity = 196.133f;
    h.m_nDelayPoints = -100;
    h.m_nBlowCount = 1;
    h.m_nIntegrate = 0;
    h.m_nSmoothPoints = 0;
    h.m_nFilterType = -1;
    h.m_fLowCut = 0.0f;
    h.m_fHighCut = 0.0f;
    h.m_nWaveletMode = 1;
    h.m_fWaveletFactor = 0.0f;
    h.m_nFlawCount = 0;
    h.m_Flaws.clear();
}

// Builds one wave with neutral display ratios and no decimation. The sample count is narrowed to
// 16 bits, so the vector must stay within 32767 entries; both callers pass kSamples. Head and toe
// times are in milliseconds.
CPileData importWave(const std::vector<float>& samples, float headTime, float toeTime)
{
    CPileData w;
    w.m_nSamples = int16_t(samples.size());
    w.m_arrSamples = samples;
    w.m_nOldDecimation = 1;
    w.m_fHorzRatio = 1.0f;
    w.m_nExcluded = 0;
    w.m_nOldDisplayFactor = 1;
    w.m_fDisplayFactor = 1.0f;
    w.m_fHeadTime = headTime;
    w.m_fToeTime = toeTime;
    return w;
}

// NaN and the infinities fail as well as zero and negatives. Callers also test the value after
// narrowing it to float, because a tiny positive double can become 0 there.
bool positiveFinite(double x) { return std::isfinite(x) && x > 0.0; }

QString pileText(const char* field, int width) { return CQevPileInfo::FieldText(field, width); }

// Writes an imported pile, asking first when the output already exists. Declining gives false
// without a message, so the file is simply not counted; a failed write is told here, and callers
// need not report it again.
bool storePile(const QString& out, CQevFile& pile)
{
    // A pile file of that name holds field data of its own: replaced only on Yes.
    if (QFileInfo(out).isFile() && prompt().ask(CDataConversion::kReplace.arg(out), Prompt::Buttons::YesNo, Prompt::Icon::Question,
                                                 Prompt::Answer::No) != Prompt::Answer::Yes)
        return false;
    const FileStatus st = storeWithArchive(out, [&pile](Archive& ar) { pile.Serialize(ar); });
    if (!st)
        tell(CDataConversion::kSaveFailed);
    return bool(st);
}

}

// A path without an extension is taken whole as the stem. With PitToPile both "p1.A" and "p1"
// become "p1.QEV", so two inputs that differ only in extension share one output.
QString CDataConversion::OutputPath(int mode, const QString& input)
{
    const QString stem = GetFileExt(input).isEmpty() ? input : RemoveFileExt(input);
    switch (mode) {
    case PitToPile:
        return stem + QStringLiteral(".QEV");
    case PileToPit:
        return stem + QStringLiteral(".A");
    // TextToPile lands here, as does an unknown mode; Convert answers 0 for the latter before a
    // path is built.
    default:
        return stem + QStringLiteral(".qev");
    }
}

int CDataConversion::Convert(int mode, const QStringList& paths)
{
    switch (mode) {
    case PitToPile:
        return ConvertPitFiles(paths);
    case PileToPit:
        return ConvertPileFilesToPit(paths);
    case TextToPile:
        return ConvertTextFiles(paths);
    default:
        return 0;
    }
}

int CDataConversion::ConvertPitFiles(const QStringList& paths)
{
    int n = 0;
    for (const QString& p : paths)
        n += ConvertPitFile(p) ? 1 : 0;
    return n;
}

int CDataConversion::ConvertPileFilesToPit(const QStringList& paths)
{
    int n = 0;
    for (const QString& p : paths)
        n += ConvertPileFileToPit(p) ? 1 : 0;
    return n;
}

int CDataConversion::ConvertTextFiles(const QStringList& paths)
{
    int n = 0;
    for (const QString& p : paths)
        n += ConvertTextFile(p) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- numbers

int16_t CDataConversion::PitSample(double v)
{
    // Scaling by 13.1072 and cutting the fraction turns 100 into 1310. A value of 2500 gives
    // 32768, one more than 16 bits hold, and becomes 32767, while -2500 fits exactly as -32768.
    const double x = std::trunc(v * kPitScale);
    // NaN has to leave before the clamp, which would let it through; converting it to an integer
    // is undefined.
    if (std::isnan(x))
        return 0;
    return int16_t(std::clamp(x, -32768.0, 32767.0));
}

// Both 32-bit limits are exact as doubles, so the clamp makes the cast valid for large values and
// infinities too. PrtFileBytes uses this for its cut-off fields as well.
int32_t CDataConversion::TruncToInt32(double x)
{
    x = std::trunc(x);
    if (std::isnan(x))
        return 0;
    return int32_t(std::clamp(x, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

// ---------------------------------------------------------------- pile file to PIT

bool CDataConversion::PileToPitRecords(const CQevFile& pile, std::vector<CPitData>& records)
{
    const CQevPileInfo& h = pile.m_Header;
    const double interval = h.m_fInterval;  // microseconds
    // The rate is tested as the float that will be stored: an interval of 1e-35 is positive, yet
    // its rate of 1e41 exceeds the float range.
    if (!positiveFinite(interval) || !positiveFinite(float(1000000.0 / interval)))
        return false;

    // The test date's digits: year in bytes 0-3, month in 6-7, day in 10-11.
    char date[8];
    // Skips the two-byte separators between the numbers: "2007年01月03日" gives "20070103". A single
    // non-digit makes the whole date unusable.
    const int at[8] = {0, 1, 2, 3, 6, 7, 10, 11};
    bool digits = true;
    for (int i = 0; i < 8; ++i) {
        date[i] = h.m_szTestDate[at[i]];
        digits = digits && date[i] >= '0' && date[i] <= '9';
    }
    const QString project = pileText(h.m_szProjectName, sizeof h.m_szProjectName);
    const QString pileNo = pileText(h.m_szPileNo, sizeof h.m_szPileNo);

    std::vector<CPitData> out;
    // The stored wave count and the array can disagree, so the smaller one rules: a count of 5
    // with 3 raw waves gives 3 records. A negative count is raised to 0 before the unsigned
    // conversion, which would otherwise make it huge.
    const size_t n = std::min<size_t>(pile.m_arrRaw.size(), size_t(std::max<int16_t>(pile.m_nWaves, 0)));
    out.reserve(n);
    for (size_t s = 0; s < n; ++s) {
        const CPileData& w = pile.m_arrRaw[s];
        CPitData r;
        CQevPileInfo::SetField(r.m_szLabel[0], 8, project);
        CQevPileInfo::SetField(r.m_szLabel[1], 8, pileNo);
        // Copied as eight bare digits without a terminator; PitRecordsToPile reads back exactly
        // eight bytes.
        if (digits)  // else the record's blanks stay
            std::memcpy(r.m_szLabel[4], date, 8);
        r.m_fLength = h.m_fLength;
        // Metres per second become km/s, 4200 being stored as 4.2. The import recognises such
        // small values and multiplies them back.
        r.m_fVelocity = float(double(h.m_nVelocity) / 1000.0);
        // Microseconds per sample become samples per second: an interval of 20 gives 50000.
        r.m_fSampleRate = float(1000000.0 / interval);
        // A short wave leaves the record's zeros after its last sample.
        const int count = std::min(kSamples, w.usableSamples());
        for (int i = 0; i < count; ++i)
            r.m_Samples[i] = PitSample(double(w.m_arrSamples[size_t(i)]));
        r.m_nWaveNo = int16_t(std::min<size_t>(s + 1, 32767));
        // The head time in milliseconds becomes a sample index: 2 ms at 20 microseconds is 2 x
        // 1000 / 20 = 100. PitRecordsToPile does the reverse.
        r.m_nHeadIndex = TruncToInt32(double(w.m_fHeadTime) * 1000.0 / interval);
        // These 20-byte fields are where the import looks for the names; the labels above have
        // room for only 8 bytes.
        CQevPileInfo::SetField(r.m_szText[1], 20, project);
        CQevPileInfo::SetField(r.m_szText[2], 20, pileNo);
        out.push_back(r);
    }
    records = std::move(out);
    return true;
}

bool CDataConversion::ConvertPileFileToPit(const QString& path)
{
    const QString out = OutputPath(PileToPit, path);
    // Inputs and outputs must differ, or a conversion would replace the very file it reads.
    if (isSameFile(path, out)) {
        tell(kSameFile.arg(path));
        return false;
    }
    // The input is read whole before anything is created.
    CQevFile pile;
    const FileStatus in = loadWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); });
    // A file that cannot be opened is told apart from one that opens but does not read as a pile
    // file.
    if (in.code == FileStatus::CannotOpen) {
        tell(kCannotOpen.arg(path));
        return false;
    }
    if (!in) {
        tell(kBadFormat.arg(path));
        return false;
    }
    std::vector<CPitData> records;
    // An unusable interval is the only reason for failure here, which is why the message can name
    // it.
    if (!PileToPitRecords(pile, records)) {
        tell(kBadTimeStep.arg(path));
        return false;
    }
    // No question is asked before an existing ".A" file is replaced, unlike the pile outputs that
    // go through storePile.
    const FileStatus st = storeWithArchive(out, [&records](Archive& ar) {
        for (const CPitData& r : records)
            r.WriteRaw(ar);
    });
    if (!st) {
        tell(kWritePitFailed);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PIT to pile file

bool CDataConversion::PitRecordsToPile(const std::vector<CPitData>& records, const QString& title, CQevFile& pile)
{
    // The record count is stored in 16-bit fields, the wave count and the blow count, so more than
    // 32767 records cannot be represented.
    if (records.empty() || records.size() > 32767)
        return false;
    // The first record speaks for the whole pile: rate, names, date, length and velocity come from
    // it. Later records contribute only their samples and head index.
    const CPitData& first = records.front();
    if (!positiveFinite(first.m_fSampleRate))
        return false;
    const double interval = 1000000.0 / double(first.m_fSampleRate);
    if (!positiveFinite(float(interval)))
        return false;

    // Trimming makes a field filled with blanks count as empty, so the fallback names apply.
    auto text = [](const char* field, int width) { return pileText(field, width).trimmed(); };
    QString project = text(first.m_szText[1], 20);
    if (project.isEmpty())
        project = QString::fromLatin1(kPitProjectName);
    QString pileNo = text(first.m_szText[2], 20);
    if (pileNo.isEmpty())
        pileNo = title;

    CQevFile p;
    CQevPileInfo& h = p.m_Header;
    setImportHeader(h, project, pileNo);
    // Eight digits of a real date become the test and formation dates.
    const QString digits = QString::fromLatin1(first.m_szLabel[4], 8);
    const QString date = QStringLiteral("%1年%2月%3日").arg(digits.left(4), digits.mid(4, 2), digits.mid(6, 2));
    char field[16] = {};
    CQevPileInfo::SetField(field, date);
    bool allDigits = true;
    for (QChar c : digits)
        allDigits = allDigits && c.isDigit();
    // Both tests must pass, otherwise the fixed import date set by setImportHeader remains.
    // "20070103" passes as "2007年01月03日".
    if (allDigits && IsValidDateString(field)) {
        std::memcpy(h.m_szTestDate, field, sizeof field);
        std::memcpy(h.m_szPourDate, field, sizeof field);
    }
    // Zero is accepted as a length; a negative, infinite or NaN length leaves the default of 45.
    if (std::isfinite(first.m_fLength) && first.m_fLength >= 0.0f)
        h.m_fLength = first.m_fLength;
    // Our own records hold km/s; others may hold m/s.
    double v = first.m_fVelocity;
    if (std::isfinite(v) && v > 0.0 && v < 100.0)
        v *= 1000.0;
    // The range keeps the rounded value within 16 bits and above zero; anything else leaves 4200.
    // Rounding matters because 4.2 as a float is slightly less than 4.2, and truncating its
    // thousandfold would give 4199.
    if (std::isfinite(v) && v >= 1.0 && v <= 32767.0)
        h.m_nVelocity = int16_t(std::lround(v));
    h.m_fInterval = float(interval);
    h.m_nBlowCount = int16_t(records.size());
    h.m_nCurWave = 0;

    // Computed once for all waves, and only after the length, velocity and interval have received
    // their final values.
    const float toe = h.ConvertByVelocity(h.m_fLength, 1);
    for (const CPitData& r : records) {
        std::vector<float> samples(kSamples);
        // Undoes PitSample apart from the fraction cut there: 100 was stored as 1310 and comes
        // back as about 99.95.
        for (int i = 0; i < kSamples; ++i)
            samples[size_t(i)] = float(double(r.m_Samples[i]) / kPitScale);
        // A head outside the record stands at its first sample.
        const int32_t head = (r.m_nHeadIndex >= 0 && r.m_nHeadIndex < kSamples) ? r.m_nHeadIndex : 0;
        const CPileData w = importWave(samples, float(double(head) * interval / 1000.0), toe);
        // Raw and processed waves start as equal but separate copies, and both arrays must stay
        // the same length as the wave count below.
        p.m_arrRaw.push_back(w);
        p.m_arrProcessed.push_back(w);
    }
    p.m_nWaves = int16_t(records.size());
    pile = std::move(p);
    return true;
}

bool CDataConversion::ConvertPitFile(const QString& path)
{
    const QString out = OutputPath(PitToPile, path);
    if (isSameFile(path, out)) {
        tell(kSameFile.arg(path));
        return false;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        tell(kCannotOpen.arg(path));
        return false;
    }
    // The file is nothing but whole records; its length must say so before anything is read.
    const qint64 size = probe.size();
    probe.close();
    // With 2500-byte records, 5000 bytes are two records and 5100 are refused. The upper limit
    // matches PitRecordsToPile, so once this passes only the sampling rate can make that function
    // fail.
    if (size <= 0 || size % CPitData::StoredSize != 0 || size / CPitData::StoredSize > 32767) {
        tell(kBadFormat.arg(path));
        return false;
    }
    std::vector<CPitData> records(size_t(size / CPitData::StoredSize));
    const FileStatus in = loadWithArchive(path, [&records](Archive& ar) {
        for (CPitData& r : records)
            r.Load(ar);
    });
    // The probe was closed and the file is opened a second time, so opening can still fail here.
    if (in.code == FileStatus::CannotOpen) {
        tell(kCannotOpen.arg(path));
        return false;
    }
    if (!in) {
        tell(kBadFormat.arg(path));
        return false;
    }
    CQevFile pile;
    if (!PitRecordsToPile(records, GetFileTitleOnly(path), pile)) {
        tell(kBadTimeStep.arg(path));
        return false;
    }
    return storePile(out, pile);
}

// ---------------------------------------------------------------- text to pile file

bool CDataConversion::ParseTextLine(const QByteArray& line, double& time, double& value)
{
    // Reads within explicit bounds: " 0.00002, +1.5,7" gives 0.00002 and 1.5. The outputs are
    // meaningful only when the result is true, since time may be set before value fails.
    const char* p = line.constData();
    const char* end = p + line.size();
    auto blanks = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    };
    auto number = [&](double& x) {
        blanks();
        // from_chars accepts neither leading blanks nor a plus sign, so both are consumed first.
        if (p < end && *p == '+')
            ++p;
        // Uses the decimal point whatever the locale. It also accepts "inf" and "nan", hence the
        // finite test.
        const auto r = std::from_chars(p, end, x);
        if (r.ec != std::errc() || !std::isfinite(x))
            return false;
        p = r.ptr;
        return true;
    };
    if (!number(time))
        return false;
    blanks();
    if (p >= end || *p != ',')
        return false;
    ++p;
    // Whatever follows the second number is left unread, which is how extra columns are ignored.
    return number(value);
}

bool CDataConversion::TextSamplesToPile(const std::vector<float>& values, double step, const QString& title,
                                        CQevFile& pile)
{
    // Seconds become microseconds: a step of 0.00002 gives an interval of 20.
    const float interval = float(step * 1000000.0);
    if (!positiveFinite(step) || !positiveFinite(interval))
        return false;
    CQevFile p;
    setImportHeader(p.m_Header, QString::fromLatin1(kTextProjectName), title);
    p.m_Header.m_fInterval = interval;
    std::vector<float> samples(kSamples, 0.0f);
    // Surplus values are dropped and missing ones stay zero, so the wave has exactly kSamples
    // samples.
    std::copy_n(values.begin(), std::min<size_t>(values.size(), samples.size()), samples.begin());
    const CPileData w = importWave(samples, 0.0f, p.m_Header.ConvertByVelocity(p.m_Header.m_fLength, 1));
    p.m_arrRaw.push_back(w);
    p.m_arrProcessed.push_back(w);
    p.m_nWaves = 1;
    pile = std::move(p);
    return true;
}

bool CDataConversion::ConvertTextFile(const QString& path)
{
    const QString out = OutputPath(TextToPile, path);
    if (isSameFile(path, out)) {
        tell(kSameFile.arg(path));
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        tell(kReadTextFailed);
        return false;
    }
    // Lines longer than this are not sample lines; reading them in pieces bounds the memory a
    // wrong file can take.
    constexpr qint64 kMaxLine = 512;
    std::vector<float> values;
    values.reserve(kSamples);
    double t0 = 0.0, t1 = 0.0;
    int lineNo = 0;
    // Reading stops once kSamples values are held; later lines are neither read nor checked.
    while (int(values.size()) < kSamples && !in.atEnd()) {
        const QByteArray line = in.readLine(kMaxLine);
        ++lineNo;
        if (line.trimmed().isEmpty()) {
            // Blank lines are skipped but still counted, so a message gives the line's real
            // number. A blank piece without a newline before the end of the file belongs to an
            // overlong line and falls through to be refused.
            if (line.endsWith('\n') || in.atEnd())
                continue;
        }
        double t = 0.0, v = 0.0;
        // A missing newline is accepted only on the last line; elsewhere it means the line
        // exceeded the limit.
        if ((!line.endsWith('\n') && !in.atEnd()) || !ParseTextLine(line, t, v)) {
            tell(kBadTextLine.arg(path).arg(lineNo));
            return false;
        }
        // Only the first two times are kept, and their difference is the time step for the whole
        // wave; later times must parse but are not compared.
        if (values.empty())
            t0 = t;
        else if (values.size() == 1)
            t1 = t;
        values.push_back(float(v));
    }
    // A read error can end the loop just as the end of the file does, so it is checked before a
    // short result is accepted.
    if (in.error() != QFileDevice::NoError) {
        tell(kReadTextFailed);
        return false;
    }
    in.close();
    CQevFile pile;
    // One sample gives no time step, and equal or falling times give a step that TextSamplesToPile
    // refuses.
    if (values.size() < 2 || !TextSamplesToPile(values, t1 - t0, GetFileTitleOnly(path), pile)) {
        tell(kBadTimeStep.arg(path));
        return false;
    }
    return storePile(out, pile);
}

}
