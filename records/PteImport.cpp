// Import of the foreign tagged wave format (".PTE"): tagged records that fill the header,
// each group followed by a block of 64-bit samples.
#include "QevFile.h"
#include "QevPileInfo.h"

#include "RecordUtil.h"
#include "common/TextFormat.h"

#include <cmath>
#include <cstring>

namespace xoq {

using records::saturateInt16;
using records::skipBytes;

namespace {

constexpr int PayloadBufferSize = 128;
constexpr double PteBaseScale = 3355443.199868;

bool isEndTag(uint16_t tag)
{
    return tag == 0x508 || tag == 0x608;
}

// Reads a payload of n bytes into the cleared buffer: at most the buffer's size is kept,
// the rest is read past. A payload cut short by the end of the file reads the missing
// bytes as zeros.
void readPayload(Archive& ar, uint8_t* buf, int n)
{
    std::memset(buf, 0, PayloadBufferSize);
    const int keep = std::min(n, PayloadBufferSize);
    if (ar.read(buf, keep) == keep && n > keep)
        skipBytes(ar, n - keep);
}

double realAt(const uint8_t* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

int32_t int32At(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int16_t int16At(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// UTF-16LE up to the first NUL or the end of the payload.
QString textAt(const uint8_t* p, int length)
{
    const int chars = std::min(length, PayloadBufferSize) / 2;
    QString s;
    for (int i = 0; i < chars; ++i) {
        const char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

}

QString CQevPileInfo::FormatPteDate(const SystemTime& t)
{
    return FormatC("%d年", {int(t.wYear)}) + FormatC("%02d月", {int(t.wMonth)})
         + FormatC("%02d日", {int(t.wDay)});
}

bool CQevPileInfo::ReadPteRecord(Archive& ar)
{
    m_dPteBaseScale = PteBaseScale;
    uint8_t buf[PayloadBufferSize] = {};
    try {
        for (;;) {
            uint16_t tag = 0, length = 0;
            ar >> tag >> length;
            int n = length;
            const bool text = tag == 0x102 || tag == 0x103 || tag == 0x202 || tag == 0x203 || tag == 0x303
                           || tag == 0x304 || tag == 0x305 || ((tag == 0x204 || tag == 0x205) && m_bPteWideTexts);
            if (text)
                n *= 2;
            if (n > 0) {
                readPayload(ar, buf, n);
                ApplyPteTag(tag, n, buf);
            }
            if (isEndTag(tag))
                break;
        }
    } catch (const ArchiveError&) {
        return false;
    }
    const uint64_t bytes = uint64_t(uint32_t(int32At(buf))) * 8;
    m_nPteSampleBytes = uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFF8u));
    return true;
}

void CQevPileInfo::ApplyPteTag(uint16_t tag, int length, const uint8_t* p)
{
    if (length <= 0)
        return;
    switch (tag) {
    case 0x102: {
        const QString version = textAt(p, length).left(10);
        SetField(m_szVersion, version);
        m_bPteWideTexts = version == QLatin1String("1, 4, 3, 0") ? 0 : 1;
        break;
    }
    case 0x202:
        SetField(m_szProjectName, textAt(p, length).left(49));
        break;
    case 0x303:
        SetField(m_szPileNo, textAt(p, length).left(19));
        break;
    case 0x403:
        m_nVelocity = saturateInt16(realAt(p));
        break;
    case 0x404:
        m_fLength = float(realAt(p));
        break;
    case 0x405:
        m_fAmpStart = float(realAt(p));
        break;
    case 0x406:
        m_nBlowCount = int16At(p);
        break;
    case 0x407:
        m_fAmpFactor = float(realAt(p));
        break;
    case 0x408:
        m_fHighCut = float(realAt(p));
        break;
    case 0x409:
        m_fLowCut = float(realAt(p));
        break;
    case 0x40A:
        m_nRotation = saturateInt16(realAt(p));
        break;
    case 0x40E:
        m_fSensitivity = float(realAt(p));
        break;
    case 0x40F:
        m_nGain = saturateInt16(realAt(p));
        break;
    case 0x413:
        m_nDiameter = saturateInt16(2000.0 * std::sqrt(realAt(p) / 3.1415926));
        break;
    case 0x414: {
        // A zero frequency or velocity leaves the value it would divide into as it was.
        const double frequency = realAt(p);
        const double interval = 1000000.0 / frequency;
        if (frequency != 0.0 && std::isfinite(interval))
            m_fInterval = float(interval);
        if (m_nVelocity != 0)
            m_fToeTime = m_fLength * 2000.0f / float(m_nVelocity);
        break;
    }
    case 0x503: {
        SystemTime t;
        std::memcpy(&t, p, sizeof t);
        const QString date = FormatPteDate(t);
        SetField(m_szPourDate, date);
        SetField(m_szTestDate, date);
        m_nTestHour = int16_t(t.wHour);
        m_nTestMinute = int16_t(t.wMinute);
        m_nTestSecond = int16_t(t.wSecond);
        break;
    }
    case 0x504: {
        const int32_t value = int32At(p);
        m_nDelayPoints = saturateInt16(5LL - int16_t(uint16_t(value & 0xFFFF)));
        m_fHeadTime = float(double(value) * double(m_fInterval) / 1000.0);
        break;
    }
    case 0x506:
        m_dPteScale = realAt(p);
        break;
    case 0x606:
        m_dPteScale = realAt(p) * m_dPteBaseScale;
        break;
    default:
        break;
    }
}

bool CQevPileInfo::CheckPteBlock(Archive& ar)
{
    static constexpr uint16_t Expected[3] = {0x501, 0x401, 0x301};
    bool match = true;
    uint8_t buf[PayloadBufferSize];
    for (uint16_t want : Expected) {
        // Read short without an error: what the file lacks reads as zeros.
        uint16_t head[2] = {0, 0};
        ar.read(head, sizeof head);
        readPayload(ar, buf, head[1]);
        if (head[0] != want)
            match = false;
    }
    return match;
}

// ---------------------------------------------------------------- the pile file's side

namespace {

// Reads one sample block of the given byte count. Only the values a wave can use are kept;
// the rest is read past. The block keeps its size when the file ends inside it: it is zeroed
// first, so the missing bytes read as zero, also the high bytes of a value cut in the middle.
std::vector<double> readSampleBlock(Archive& ar, uint32_t bytes, int keepValues)
{
    const qint64 declared = qint64(bytes / 8);
    const qint64 keep = std::min<qint64>(declared, std::max(keepValues, 0));
    std::vector<double> block(size_t(keep), 0.0);
    qsizetype got = 0;
    if (keep > 0)
        got = ar.read(block.data(), qsizetype(keep) * 8);
    if (got == qsizetype(keep) * 8)
        skipBytes(ar, qint64(bytes) - keep * 8);
    return block;
}

}

void CQevFile::FillWaveFromPte(CPileData& wave, const std::vector<double>& block) const
{
    const CQevPileInfo& h = m_Header;
    const int n = std::clamp(int(h.m_nSamples), 0, int(std::min<size_t>(block.size(), 32767)));
    wave.m_nSamples = int16_t(n);
    wave.m_fHeadTime = h.m_fHeadTime;
    wave.m_fToeTime = h.m_fToeTime;
    wave.m_fDisplayFactor = 1.0f;
    wave.m_arrSamples.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        wave.m_arrSamples[size_t(i)] = float(block[size_t(i)] * h.m_dPteScale);
}

void CQevFile::LoadPte(Archive& ar)
{
    CQevPileInfo& h = m_Header;
    h.SetDefaults();
    Reset();
    int n = 0;

    auto appendWave = [&](const std::vector<double>& block) {
        CPileData w;
        FillWaveFromPte(w, block);
        m_arrRaw.push_back(std::move(w));
        ++n;
    };

    bool more = true;
    while (more && n < 32767) {
        if (!h.ReadPteRecord(ar))
            break;
        std::vector<double> block = readSampleBlock(ar, h.m_nPteSampleBytes, h.m_nSamples);
        if (h.CheckPteBlock(ar)) {
            appendWave(block);
            continue;
        }
        // A lead block: its samples make no wave; the blow count says how many follow.
        for (int left = h.m_nBlowCount; left > 0 && n < 32767; --left) {
            if (!h.ReadPteRecord(ar)) {
                more = false;  // a group that fails ends the import, never an empty wave
                break;
            }
            appendWave(readSampleBlock(ar, h.m_nPteSampleBytes, h.m_nSamples));
        }
    }

    m_nWaves = int16_t(n);
    h.m_nBlowCount = m_nWaves;
    if (h.m_fHighCut > 0.01f)
        h.m_fHighCut = float(h.m_nVelocity) / (2.0f * h.m_fHighCut);
    if (h.m_fLowCut > 0.01f)
        h.m_fLowCut = float(h.m_nVelocity) / (2.0f * h.m_fLowCut);
    const bool high = h.m_fHighCut > 0.01f, low = h.m_fLowCut > 0.01f;
    if (high && low)
        h.m_nFilterType = 2;
    else if (high)
        h.m_nFilterType = 0;
    else if (low)
        h.m_nFilterType = 1;
    m_arrProcessed = m_arrRaw;
}

}
