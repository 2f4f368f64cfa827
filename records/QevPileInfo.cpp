/*
 * Keeps the header record of a pile: its defaults, its copies, and its two binary forms. Load
 * reads the version text first and derives a version code from it, which then decides which fields
 * the stream holds and how the gain is understood, while Store writes only the newest layout and
 * raises the code to match. ReadRaw and WriteRaw use a shorter block without version text or
 * defect marks, packed and unpacked by a pair of helpers that must list the same fields in the
 * same order. The defect count and the mark list are separate members, so the loading, storing and
 * copying paths each bring them back into agreement.
 */
#include "QevPileInfo.h"

#include "Codec.h"
#include "RecordUtil.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"

#include <cstring>

namespace xoq {

using records::badFormat;
using records::readBlock;

namespace {

// "2005年09月28日" in code page 936.
constexpr char DefaultDate[] = "2005\xC4\xEA" "09\xD4\xC2" "28\xC8\xD5";
// Maps the gain index of the older layouts to the factor kept in memory: 0 gives 1, 1 gives 10, 2
// gives 100.
constexpr int16_t GainFactors[3] = {1, 10, 100};

// N is deduced from the array, so a plain pointer does not compile here. At most N - 1 bytes are
// copied over a cleared field, so the text ends in a zero and a longer one is cut. The tail is
// cleared because the fields are written to the archive at full width, not up to the terminator.
template <int N>
void setBytes(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Field-by-field packing of the raw settings block.
class RawPacker {
public:
    // Keeps a reference, so the byte array must outlive the packer.
    explicit RawPacker(QByteArray& b) : m_b(b) {}
    // Appends the value's bytes as they lie in memory, with no padding between fields. The width
    // of a member's type is therefore part of the layout: changing it moves everything behind it.
    template <typename T>
    void put(const T& v) { m_b.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void bytes(const char* p, int n) { m_b.append(p, n); }

private:
    QByteArray& m_b;
};

// Counterpart of RawPacker. It walks a bare pointer without knowing the end, so the block must
// hold at least the bytes asked for, and the byte array must stay alive and unchanged meanwhile.
class RawUnpacker {
public:
    explicit RawUnpacker(const QByteArray& b) : m_p(b.constData()) {}
    template <typename T>
    void get(T& v) { std::memcpy(&v, m_p, sizeof v); m_p += sizeof v; }
    void bytes(char* p, int n) { std::memcpy(p, m_p, size_t(n)); m_p += n; }

private:
    const char* m_p;
};

}

// ---------------------------------------------------------------- CFlaw

void CFlaw::Load(Archive& ar)
{
    // Same order as in Store; the two must change together.
    ar >> m_nType >> m_fPosition >> m_nSeverity;
}

void CFlaw::Store(Archive& ar) const
{
    ar << m_nType << m_fPosition << m_nSeverity;
}

// ---------------------------------------------------------------- CQevPileInfo

CQevPileInfo::CQevPileInfo()
{
    // A constructed header is not the same as one put through SetDefaults: the lines below replace
    // length 10, velocity 3600, delay 0 and current wave -1 with 0, 0, -100 and 0.
    SetDefaults();
    m_fLength = 0.0f;
    m_nVelocity = 0;
    m_nDelayPoints = -100;
    m_nCurWave = 0;
}

// The Pte members start at their defaults instead of following the source; the rest comes through
// the two copy helpers.
CQevPileInfo::CQevPileInfo(const CQevPileInfo& other)
    : m_bPteWideTexts(1), m_dPteBaseScale(0.0), m_nPteSampleBytes(0), m_dPteScale(1.0)
{
    copyStored(other);
    copyFlaws(other);
}

// The argument is already a copy, so assigning a header to itself works. Of the Pte members only
// the wide text flag is reset; the scales and the sample size of this object stay as they are.
CQevPileInfo& CQevPileInfo::operator=(CQevPileInfo other)
{
    copyStored(other);
    copyFlaws(other);
    m_bPteWideTexts = 1;
    return *this;
}

CQevPileInfo::~CQevPileInfo()
{
    m_Flaws.clear();
}

void CQevPileInfo::SetDefaults()
{
    setBytes(m_szVersion, CurrentVersion);
    std::memset(m_szProjectName, 0, sizeof m_szProjectName);
    std::memset(m_szPileNo, 0, sizeof m_szPileNo);
    std::memset(m_szEvaluation, 0, sizeof m_szEvaluation);
    m_nIntegrityClass = 0;
    setBytes(m_szPourDate, DefaultDate);
    std::memset(m_szOtherPileType, 0, sizeof m_szOtherPileType);
    setBytes(m_szTestDate, DefaultDate);
    m_nPileType = 0;
    m_nDiameter = 1000;
    m_fLength = 10.0f;
    m_nVelocity = 3600;
    m_nSamples = 1024;
    m_fInterval = 5.0f;
    m_nTriggerMode = 0;
    m_nAnalogFilter = 0;
    m_nSensorType = 0;
    m_fSensitivity = 1.0f;
    m_nGain = 0;
    m_nTriggerLevel = 0;
    m_nDelayPoints = 0;
    m_nBlowCount = 0;
    // Differs from the constructor, which sets 0 after calling this method.
    m_nCurWave = -1;
    m_nChannelMode = 0;
    m_fSensitivity2 = 1.0f;
    m_nDiameter2 = 0;
    m_nExtra1 = 0;
    m_nPresetVelocity = 0;
    std::memset(m_szExtra1, 0, sizeof m_szExtra1);
    m_nIntegrate = 0;
    m_nSmoothPoints = 0;
    m_nFilterType = -1;
    m_fLowCut = 0.0f;
    m_fHighCut = 0.0f;
    m_nAmpType = 0;
    m_fAmpFactor = 1.0f;
    m_fAmpStart = 0.0f;
    m_nRotation = 0;
    m_nWaveletMode = 0;
    m_fWaveletFactor = 0.0f;
    m_nRemoveDC = 0;
    std::memset(m_szExtra2, 0, sizeof m_szExtra2);
    m_fHeadTime = 0.0f;
    m_nExtra2 = 1;
    m_fToeTime = 0.0f;
    m_nFlawCount = 0;
    m_nExtra3 = 1;
    m_nExtra4 = 0;
    // Swapping with an empty temporary also releases the list's memory, which clear would keep.
    // The count was set to 0 just above, so both agree.
    std::vector<CFlaw>().swap(m_Flaws);
    m_nToeType = 0;
    // The same grade that Load puts in when the stored one is below 1.
    m_nStrengthGrade = 20;
    std::memset(m_szExtra3, 0, sizeof m_szExtra3);
    m_nTestHour = 0;
    m_nTestMinute = 0;
    m_nTestSecond = 0;
    m_nExtra5 = 0;
    std::memset(m_Gps, 0, sizeof m_Gps);
    std::memset(m_szReserved, 0, sizeof m_szReserved);

    m_nVersionCode = 0;
    m_bPteWideTexts = 1;
    m_dPteBaseScale = 0.0;
    m_nPteSampleBytes = 0;
    m_dPteScale = 1.0;
}

// Copies the fixed fields but not the mark list. The processing group brings the source's defect
// count along, so count and list may disagree until copyFlaws has run; the callers here run it
// right after.
void CQevPileInfo::copyStored(const CQevPileInfo& o)
{
    std::memcpy(m_szVersion, o.m_szVersion, sizeof m_szVersion);
    std::memcpy(m_szProjectName, o.m_szProjectName, sizeof m_szProjectName);
    std::memcpy(m_szPileNo, o.m_szPileNo, sizeof m_szPileNo);
    std::memcpy(m_szEvaluation, o.m_szEvaluation, sizeof m_szEvaluation);
    m_nIntegrityClass = o.m_nIntegrityClass;
    std::memcpy(m_szPourDate, o.m_szPourDate, sizeof m_szPourDate);
    std::memcpy(m_szOtherPileType, o.m_szOtherPileType, sizeof m_szOtherPileType);
    std::memcpy(m_szTestDate, o.m_szTestDate, sizeof m_szTestDate);
    m_nPileType = o.m_nPileType;
    m_nDiameter = o.m_nDiameter;
    m_fLength = o.m_fLength;
    m_nVelocity = o.m_nVelocity;
    m_nSamples = o.m_nSamples;
    m_fInterval = o.m_fInterval;
    m_nTriggerMode = o.m_nTriggerMode;
    m_nAnalogFilter = o.m_nAnalogFilter;
    m_nSensorType = o.m_nSensorType;
    m_fSensitivity = o.m_fSensitivity;
    m_nGain = o.m_nGain;
    m_nTriggerLevel = o.m_nTriggerLevel;
    m_nDelayPoints = o.m_nDelayPoints;
    m_nBlowCount = o.m_nBlowCount;
    m_nCurWave = o.m_nCurWave;
    m_nChannelMode = o.m_nChannelMode;
    m_fSensitivity2 = o.m_fSensitivity2;
    m_nDiameter2 = o.m_nDiameter2;
    m_nExtra1 = o.m_nExtra1;
    m_nPresetVelocity = o.m_nPresetVelocity;
    std::memcpy(m_szExtra1, o.m_szExtra1, sizeof m_szExtra1);
    copyProcessingGroup(o);
    m_nTestHour = o.m_nTestHour;
    m_nTestMinute = o.m_nTestMinute;
    m_nTestSecond = o.m_nTestSecond;
    m_nExtra5 = o.m_nExtra5;
    std::memcpy(m_Gps, o.m_Gps, sizeof m_Gps);
    std::memcpy(m_szReserved, o.m_szReserved, sizeof m_szReserved);
    m_nVersionCode = o.m_nVersionCode;
}

// The processing parameters, the head and toe, the defect count and the toe type.
void CQevPileInfo::copyProcessingGroup(const CQevPileInfo& o)
{
    m_nIntegrate = o.m_nIntegrate;
    m_nSmoothPoints = o.m_nSmoothPoints;
    m_nFilterType = o.m_nFilterType;
    m_fLowCut = o.m_fLowCut;
    m_fHighCut = o.m_fHighCut;
    m_nAmpType = o.m_nAmpType;
    m_fAmpFactor = o.m_fAmpFactor;
    m_fAmpStart = o.m_fAmpStart;
    m_nRotation = o.m_nRotation;
    m_nWaveletMode = o.m_nWaveletMode;
    m_fWaveletFactor = o.m_fWaveletFactor;
    m_nRemoveDC = o.m_nRemoveDC;
    std::memcpy(m_szExtra2, o.m_szExtra2, sizeof m_szExtra2);
    m_fHeadTime = o.m_fHeadTime;
    m_nExtra2 = o.m_nExtra2;
    m_fToeTime = o.m_fToeTime;
    // Only the number is taken here; copyFlaws has to follow to fit the list to it.
    m_nFlawCount = o.m_nFlawCount;
    m_nExtra3 = o.m_nExtra3;
    m_nExtra4 = o.m_nExtra4;
    m_nToeType = o.m_nToeType;
    m_nStrengthGrade = o.m_nStrengthGrade;
    std::memcpy(m_szExtra3, o.m_szExtra3, sizeof m_szExtra3);
}

void CQevPileInfo::copyFlaws(const CQevPileInfo& o)
{
    // The list takes the source's count; marks the source lacks are default marks.
    const size_t n = size_t(std::max<int16_t>(o.m_nFlawCount, 0));
    // Built aside and swapped in at the end, so a failed allocation leaves the old list in place.
    // With a count of 3 and two marks in the source, the third is a default mark; with a count of
    // 1 and three marks, only the first is taken; a count of -1 gives an empty list and a count of
    // 0.
    std::vector<CFlaw> flaws(n);
    for (size_t i = 0; i < n && i < o.m_Flaws.size(); ++i)
        flaws[i] = o.m_Flaws[i];
    m_Flaws.swap(flaws);
    m_nFlawCount = int16_t(n);
}

void CQevPileInfo::AssignProcessing(CQevPileInfo o)
{
    // Length and velocity are not in the processing group but are carried with it here. The site
    // data, sampling settings and test time are left alone.
    m_fLength = o.m_fLength;
    m_nVelocity = o.m_nVelocity;
    copyProcessingGroup(o);
    copyFlaws(o);
    // The evaluation sentence is built from the defect marks and goes with them.
    std::memcpy(m_szEvaluation, o.m_szEvaluation, sizeof m_szEvaluation);
}

// A text that fills its field has no terminating zero, so the length is limited by the width as
// well as by the first zero.
QString CQevPileInfo::FieldText(const char* field, int width)
{
    return fromCp936(field, qsizetype(strnlen(field, size_t(width))));
}

void CQevPileInfo::SetField(char* field, int width, QString s)
{
    // Cleared first so that no bytes of a longer earlier text remain behind the new one.
    std::memset(field, 0, size_t(width));
    CStringToAnsi(s, field, width);
}

// ---------------------------------------------------------------- archive layout

void CQevPileInfo::Load(Archive& ar)
{
    // 1. Version text.
    readBlock(ar, m_szVersion, sizeof m_szVersion);
    // The comparisons below need a terminated text, whatever bytes the file held.
    m_szVersion[9] = '\0';
    // Code 2 is the newest layout and 1 covers the two before it. Any other text is not refused
    // but read as the oldest layout, code 0.
    if (std::strcmp(m_szVersion, "K4WV3.00") == 0)
        m_nVersionCode = 2;
    else if (std::strcmp(m_szVersion, "K4WV2.00") == 0 || std::strcmp(m_szVersion, "K4WV1.00") == 0)
        m_nVersionCode = 1;
    else
        m_nVersionCode = 0;
    const int code = m_nVersionCode;

    // 2. Names.
    if (code >= 1) {
        // The oldest layout has no evaluation, integrity class or other pile type. In that case
        // these members keep what the header held before, which is why loading expects a fresh
        // one.
        readBlock(ar, m_szProjectName, sizeof m_szProjectName);
        readBlock(ar, m_szPileNo, sizeof m_szPileNo);
        readBlock(ar, m_szEvaluation, sizeof m_szEvaluation);
        ar >> m_nIntegrityClass;
        readBlock(ar, m_szPourDate, sizeof m_szPourDate);
        readBlock(ar, m_szOtherPileType, sizeof m_szOtherPileType);
    } else {
        // Ten-byte names: the stored bytes become the whole text, never more.
        char name[10], pileNo[10];
        std::memcpy(name, m_szProjectName, sizeof name);
        std::memcpy(pileNo, m_szPileNo, sizeof pileNo);
        readBlock(ar, name, sizeof name);
        readBlock(ar, pileNo, sizeof pileNo);
        // The field is wider than what was read, so the rest is cleared before the ten bytes go
        // in.
        std::memset(m_szProjectName, 0, sizeof m_szProjectName);
        std::memcpy(m_szProjectName, name, sizeof name);
        std::memset(m_szPileNo, 0, sizeof m_szPileNo);
        std::memcpy(m_szPileNo, pileNo, sizeof pileNo);
    }

    // 3. Test date.
    readBlock(ar, m_szTestDate, sizeof m_szTestDate);
    // The oldest layout has no pour date and takes the test date. This has to come before the date
    // check, so that a bad date is replaced in both fields.
    if (code == 0)
        std::memcpy(m_szPourDate, m_szTestDate, sizeof m_szPourDate);

    // 4. Dates that are no dates become today's.
    QString todayText;
    // The text is made on first need and then reused, so two bad dates get the same day.
    const auto today = [&todayText] {
        if (todayText.isEmpty())
            MakeDateString(todayText, 0);
        return todayText;
    };
    if (!IsValidDateString(m_szTestDate))
        SetField(m_szTestDate, today());
    if (!IsValidDateString(m_szPourDate))
        SetField(m_szPourDate, today());

    // 5. Pile and sampling; older layouts store the gain as an index.
    ar >> m_nPileType >> m_nDiameter >> m_fLength >> m_nVelocity >> m_nSamples >> m_fInterval
       >> m_nTriggerMode >> m_nAnalogFilter >> m_nSensorType >> m_fSensitivity >> m_nGain;
    // Example: a stored 2 becomes 100 in an older file, while the newest layout holds the factor
    // itself and is left alone. An older value outside 0 to 2 is no index and stays as it is.
    if (code < 2 && m_nGain >= 0 && m_nGain <= 2)
        m_nGain = GainFactors[m_nGain];

    // 6.
    ar >> m_nTriggerLevel >> m_nDelayPoints >> m_nBlowCount >> m_nCurWave >> m_nChannelMode
       >> m_fSensitivity2 >> m_nDiameter2 >> m_nExtra1 >> m_nPresetVelocity;
    // Falls back to the velocity read in step 5, so that read must come first.
    if (m_nPresetVelocity < 1)
        m_nPresetVelocity = m_nVelocity;
    readBlock(ar, m_szExtra1, sizeof m_szExtra1);
    ar >> m_nIntegrate >> m_nSmoothPoints >> m_nFilterType >> m_fLowCut >> m_fHighCut >> m_nAmpType
       >> m_fAmpFactor >> m_fAmpStart >> m_nRotation >> m_nWaveletMode >> m_fWaveletFactor >> m_nRemoveDC;
    readBlock(ar, m_szExtra2, sizeof m_szExtra2);
    ar >> m_fHeadTime >> m_nExtra2 >> m_fToeTime >> m_nFlawCount;

    // 7. Mark count.
    int count = 10;
    // The oldest layout has ten mark slots whatever count it stores. The later ones hold as many
    // marks as the count says, with two more fields in front of them.
    if (code >= 1) {
        count = m_nFlawCount;
        ar >> m_nExtra3 >> m_nExtra4;
    }
    // Zero is allowed and simply reads no marks. Only the later layouts can get here with a
    // negative number, since the oldest uses the fixed ten.
    if (count < 0)
        badFormat("The pile file holds a negative number of defect marks.");

    // 8. Marks, read one by one so a lying count costs no memory; empty slots are dropped.
    std::vector<CFlaw> flaws;
    for (int i = 0; i < count; ++i) {
        CFlaw f;
        f.Load(ar);
        flaws.push_back(f);
    }
    // Type -1 marks an empty slot. Ten slots of which seven are empty leave three marks, and the
    // count below becomes 3 in place of the stored one. This applies to all layouts.
    std::erase_if(flaws, [](const CFlaw& f) { return f.m_nType == -1; });
    m_Flaws.swap(flaws);
    m_nFlawCount = int16_t(m_Flaws.size());

    // 9.
    ar >> m_nToeType >> m_nStrengthGrade;
    if (m_nStrengthGrade < 1)
        m_nStrengthGrade = 20;
    readBlock(ar, m_szExtra3, sizeof m_szExtra3);

    // 10. Test time, GPS and reserved bytes exist in the newest layout only.
    if (code == 2) {
        ar >> m_nTestHour >> m_nTestMinute >> m_nTestSecond >> m_nExtra5;
        readBlock(ar, m_Gps, sizeof m_Gps);
        readBlock(ar, m_szReserved, sizeof m_szReserved);
    } else {
        // Cleared so that values from an earlier use of the header do not pass for data of this
        // file.
        m_nTestHour = m_nTestMinute = m_nTestSecond = m_nExtra5 = 0;
        std::memset(m_Gps, 0, sizeof m_Gps);
        std::memset(m_szReserved, 0, sizeof m_szReserved);
    }
}

// Not const: storing also brings this object to the newest form. The gain needs no conversion,
// because Load has already turned an old index into a factor.
void CQevPileInfo::Store(Archive& ar)
{
    m_nVersionCode = 2;
    setBytes(m_szVersion, CurrentVersion);
    if (m_nFlawCount < 0)
        m_nFlawCount = 0;
    // The count decides, not the list. With a count of 2 and five marks, the last three are
    // dropped from this object too; with too few marks, default ones are added. Without this the
    // file would hold a number of marks that Load does not expect.
    m_Flaws.resize(size_t(m_nFlawCount));

    // From here on, order and widths must mirror what Load reads for code 2. A field added on one
    // side only shifts all that follow.
    ar.write(m_szVersion, sizeof m_szVersion);
    ar.write(m_szProjectName, sizeof m_szProjectName);
    ar.write(m_szPileNo, sizeof m_szPileNo);
    ar.write(m_szEvaluation, sizeof m_szEvaluation);
    ar << m_nIntegrityClass;
    ar.write(m_szPourDate, sizeof m_szPourDate);
    ar.write(m_szOtherPileType, sizeof m_szOtherPileType);
    ar.write(m_szTestDate, sizeof m_szTestDate);
    ar << m_nPileType << m_nDiameter << m_fLength << m_nVelocity << m_nSamples << m_fInterval
       << m_nTriggerMode << m_nAnalogFilter << m_nSensorType << m_fSensitivity << m_nGain
       << m_nTriggerLevel << m_nDelayPoints << m_nBlowCount << m_nCurWave << m_nChannelMode
       << m_fSensitivity2 << m_nDiameter2 << m_nExtra1 << m_nPresetVelocity;
    ar.write(m_szExtra1, sizeof m_szExtra1);
    ar << m_nIntegrate << m_nSmoothPoints << m_nFilterType << m_fLowCut << m_fHighCut << m_nAmpType
       << m_fAmpFactor << m_fAmpStart << m_nRotation << m_nWaveletMode << m_fWaveletFactor << m_nRemoveDC;
    ar.write(m_szExtra2, sizeof m_szExtra2);
    // The count must precede the marks, since Load needs it to know how many to read.
    ar << m_fHeadTime << m_nExtra2 << m_fToeTime << m_nFlawCount << m_nExtra3 << m_nExtra4;
    for (const CFlaw& f : m_Flaws)
        f.Store(ar);
    ar << m_nToeType << m_nStrengthGrade;
    ar.write(m_szExtra3, sizeof m_szExtra3);
    ar << m_nTestHour << m_nTestMinute << m_nTestSecond << m_nExtra5;
    ar.write(m_Gps, sizeof m_Gps);
    // Reserved bytes that came from a file are not passed on; they are cleared in this object and
    // written as zeros.
    std::memset(m_szReserved, 0, sizeof m_szReserved);
    ar.write(m_szReserved, sizeof m_szReserved);
}

// ---------------------------------------------------------------- raw layout

namespace {

// Differs from the archive layout: there is no version text, m_nExtra1, m_nPresetVelocity and
// m_szExtra1 are left out after the second diameter, and the block ends at m_nRemoveDC. Head and
// toe times, marks, test time and GPS are therefore not in it.
QByteArray rawBlock(const CQevPileInfo& h)
{
    QByteArray b;
    // Only saves regrowth while packing; the real length is the sum of the fields appended below.
    b.reserve(CQevPileInfo::RawSizeWithName);
    RawPacker p(b);
    p.bytes(h.m_szProjectName, sizeof h.m_szProjectName);
    p.bytes(h.m_szPileNo, sizeof h.m_szPileNo);
    p.bytes(h.m_szEvaluation, sizeof h.m_szEvaluation);
    p.put(h.m_nIntegrityClass);
    p.bytes(h.m_szPourDate, sizeof h.m_szPourDate);
    p.bytes(h.m_szOtherPileType, sizeof h.m_szOtherPileType);
    p.bytes(h.m_szTestDate, sizeof h.m_szTestDate);
    p.put(h.m_nPileType);
    p.put(h.m_nDiameter);
    p.put(h.m_fLength);
    p.put(h.m_nVelocity);
    p.put(h.m_nSamples);
    p.put(h.m_fInterval);
    p.put(h.m_nTriggerMode);
    p.put(h.m_nAnalogFilter);
    p.put(h.m_nSensorType);
    p.put(h.m_fSensitivity);
    p.put(h.m_nGain);
    p.put(h.m_nTriggerLevel);
    p.put(h.m_nDelayPoints);
    p.put(h.m_nBlowCount);
    p.put(h.m_nCurWave);
    p.put(h.m_nChannelMode);
    p.put(h.m_fSensitivity2);
    p.put(h.m_nDiameter2);
    p.put(h.m_nIntegrate);
    p.put(h.m_nSmoothPoints);
    p.put(h.m_nFilterType);
    p.put(h.m_fLowCut);
    p.put(h.m_fHighCut);
    p.put(h.m_nAmpType);
    p.put(h.m_fAmpFactor);
    p.put(h.m_fAmpStart);
    p.put(h.m_nRotation);
    p.put(h.m_nWaveletMode);
    p.put(h.m_fWaveletFactor);
    p.put(h.m_nRemoveDC);
    return b;
}

// Must take the fields in exactly the order and widths of rawBlock. Members outside the block are
// not touched.
void parseRawBlock(CQevPileInfo& h, const QByteArray& b)
{
    RawUnpacker u(b);
    u.bytes(h.m_szProjectName, sizeof h.m_szProjectName);
    u.bytes(h.m_szPileNo, sizeof h.m_szPileNo);
    u.bytes(h.m_szEvaluation, sizeof h.m_szEvaluation);
    u.get(h.m_nIntegrityClass);
    u.bytes(h.m_szPourDate, sizeof h.m_szPourDate);
    u.bytes(h.m_szOtherPileType, sizeof h.m_szOtherPileType);
    u.bytes(h.m_szTestDate, sizeof h.m_szTestDate);
    u.get(h.m_nPileType);
    u.get(h.m_nDiameter);
    u.get(h.m_fLength);
    u.get(h.m_nVelocity);
    u.get(h.m_nSamples);
    u.get(h.m_fInterval);
    u.get(h.m_nTriggerMode);
    u.get(h.m_nAnalogFilter);
    u.get(h.m_nSensorType);
    u.get(h.m_fSensitivity);
    u.get(h.m_nGain);
    u.get(h.m_nTriggerLevel);
    u.get(h.m_nDelayPoints);
    u.get(h.m_nBlowCount);
    u.get(h.m_nCurWave);
    u.get(h.m_nChannelMode);
    u.get(h.m_fSensitivity2);
    u.get(h.m_nDiameter2);
    u.get(h.m_nIntegrate);
    u.get(h.m_nSmoothPoints);
    u.get(h.m_nFilterType);
    u.get(h.m_fLowCut);
    u.get(h.m_fHighCut);
    u.get(h.m_nAmpType);
    u.get(h.m_fAmpFactor);
    u.get(h.m_fAmpStart);
    u.get(h.m_nRotation);
    u.get(h.m_nWaveletMode);
    u.get(h.m_fWaveletFactor);
    u.get(h.m_nRemoveDC);
}

}

// Unlike Load, this checks no dates, converts no gain and leaves the version code and the marks
// alone.
void CQevPileInfo::ReadRaw(Archive& ar, int withName)
{
    // The block is read over the record's own bytes, as one read into the record would.
    QByteArray b = rawBlock(*this);
    // Only the value 1 means that the stream starts with the project name. Otherwise the read
    // begins behind it, and the name already packed into the block goes back into the record
    // unchanged.
    const int skip = withName == 1 ? 0 : int(sizeof m_szProjectName);
    ar.read(b.data() + skip, b.size() - skip);
    parseRawBlock(*this, b);
}

// The project name is always written, so reading this block back takes ReadRaw with withName 1.
void CQevPileInfo::WriteRaw(Archive& ar) const
{
    const QByteArray b = rawBlock(*this);
    ar.write(b.constData(), b.size());
}

}
