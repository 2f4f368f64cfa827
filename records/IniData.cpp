/*
 * Loads and saves the program's settings record as one binary file. Both directions walk the same
 * field list, so the order of that list is the file layout. Reading fills a copy of the record,
 * which replaces the live one only after the whole body has been accepted; otherwise the display
 * defaults are restored and the first-use flag is set. Writing first puts the magic, the text
 * terminators and the print flag in order, then emits the parts in the sequence the reader
 * expects.
 */
#include "IniData.h"

#include "FileIo.h"
#include "Prompt.h"
#include "common/LangTable.h"

#include <QFile>
#include <cstring>

namespace xoq {
namespace {

// The fields between the pile-header template and the macro step count, in file order
// (which is not quite the declaration order: the single-click switch and the spectrum length
// stand before the macro here).
template <class Rec, class F>
void forEachField(Rec& r, F&& f)
{
// The byte count comes from the member's declared type: an int16_t passes 2 bytes, the float[3]
// sensitivities 12. Changing a type or moving a line here therefore shifts every later field in
// the file.
#define XOQ_FIELD(m) f(&r.m, qsizetype(sizeof r.m))
    XOQ_FIELD(m_nFillMode);
    XOQ_FIELD(m_bAllChannels);
    XOQ_FIELD(m_bReverse);
    XOQ_FIELD(m_nXAxis);
    XOQ_FIELD(m_bAutoIdentify);
    XOQ_FIELD(m_bNormalized);
    XOQ_FIELD(m_szReserved1);
    XOQ_FIELD(m_szReserved2);
    XOQ_FIELD(m_nReserved);
    XOQ_FIELD(m_bNonPitMode);
    XOQ_FIELD(m_nMacroWaveletMode);
    XOQ_FIELD(m_fMacroWaveletFactor);
    XOQ_FIELD(m_bHasPrintPara);
    XOQ_FIELD(m_bXGrid);
    XOQ_FIELD(m_bYGrid);
    XOQ_FIELD(m_fSensitivity1);
    XOQ_FIELD(m_fSensitivity2);
    XOQ_FIELD(m_bOverlapSampling);
    XOQ_FIELD(m_nAcceptMode);
    XOQ_FIELD(m_nSampleMethod);
    XOQ_FIELD(m_bComInfoConfirmed);
    XOQ_FIELD(m_nTraceHeight);
    XOQ_FIELD(m_bLockLengthVelocity);
    XOQ_FIELD(m_nDefectLocation);
    XOQ_FIELD(m_nBitmapHeight);
    XOQ_FIELD(m_nBitmapWidth);
    XOQ_FIELD(m_BatchFlags);
    XOQ_FIELD(m_bShowGivenLength);
    XOQ_FIELD(m_bYScale);
    XOQ_FIELD(m_nDecimals);
    XOQ_FIELD(m_bAskToeType);
    XOQ_FIELD(m_nStrengthGrade);
    XOQ_FIELD(m_nOriginalVelocity);
    XOQ_FIELD(m_bVelocityToTens);
    XOQ_FIELD(m_szReserved3);
    XOQ_FIELD(m_bSingleClickOpen);
    XOQ_FIELD(m_nSpectrumLength);
    XOQ_FIELD(m_bMacroOn);
    XOQ_FIELD(m_fMacroAmpStart);
    XOQ_FIELD(m_fMacroHighCut);
    XOQ_FIELD(m_fMacroLowCut);
    XOQ_FIELD(m_nMacroRotation);
    XOQ_FIELD(m_nMacroSmoothPoints);
    XOQ_FIELD(m_fMacroAmpFactor);
#undef XOQ_FIELD
}

// The magic is 9 characters, so clearing all 10 bytes first leaves the last one as the NUL.
void setMagic(char (&magic)[10])
{
    std::memset(magic, 0, sizeof magic);
    std::memcpy(magic, CIniData::Magic, std::strlen(CIniData::Magic));
}

}

CIniData::CIniData()
    : m_bFirstUse(0), m_nFillMode(0), m_bAllChannels(1), m_bReverse(0), m_nXAxis(1), m_bAutoIdentify(1),
      m_bNormalized(1), m_nReserved(5), m_bNonPitMode(0), m_nMacroWaveletMode(1), m_fMacroWaveletFactor(0.0f),
      m_bHasPrintPara(0), m_bXGrid(0), m_bYGrid(0), m_fSensitivity1{1.0f, 1.0f, 1.0f},
      m_fSensitivity2{1.0f, 1.0f, 1.0f}, m_bOverlapSampling(0), m_nAcceptMode(0), m_nSampleMethod(1),
      m_bComInfoConfirmed(0), m_nTraceHeight(120), m_bLockLengthVelocity(0), m_nDefectLocation(1),
      m_nBitmapHeight(320), m_nBitmapWidth(1024), m_BatchFlags{}, m_bShowGivenLength(0), m_bYScale(0),
      m_nDecimals(2), m_bAskToeType(0), m_nStrengthGrade(20), m_nOriginalVelocity(0), m_bVelocityToTens(0),
      m_bMacroOn(0), m_fMacroAmpStart(0.0f), m_fMacroHighCut(0.0f), m_fMacroLowCut(0.0f), m_nMacroRotation(0),
      m_nMacroSmoothPoints(0), m_fMacroAmpFactor(0.0f), m_nMacroStepCount(0), m_bSingleClickOpen(0),
      m_nSpectrumLength(0)
{
    // The character arrays are not in the initializer list; without these lines they would hold
    // indeterminate bytes that a later Write could store.
    setMagic(m_szMagic);
    std::memset(m_szReserved1, 0, sizeof m_szReserved1);
    std::memset(m_szReserved2, 0, sizeof m_szReserved2);
    std::memset(m_szReserved3, 0, sizeof m_szReserved3);
}

// Repeats the constructor's values for the display options, so a default changed in one place must
// be changed in the other. The grid switches, sensitivities, sampling choices and macro are left
// alone.
void CIniData::SetDisplayDefaults()
{
    m_nFillMode = 0;
    m_bAllChannels = 1;
    m_bReverse = 0;
    m_nXAxis = 1;
    m_bAutoIdentify = 1;
    m_bNormalized = 1;
    m_nTraceHeight = 120;
    m_bLockLengthVelocity = 0;
    m_nDefectLocation = 1;  // lengths, as Options and the waveform view show before any file
    m_nBitmapHeight = 320;
    m_nBitmapWidth = 1024;
    std::memset(m_BatchFlags, 0, sizeof m_BatchFlags);
    m_bShowGivenLength = 0;
    m_bYScale = 0;
    m_nDecimals = 2;
    m_bAskToeType = 0;
    m_nStrengthGrade = 20;
    m_nOriginalVelocity = 0;
    m_bVelocityToTens = 0;
    m_bSingleClickOpen = 0;
    m_nSpectrumLength = 0;
}

void CIniData::Assign(CIniData other)
{
    // The options and the macro are the program's, changed by dialogs that take no snapshot:
    // an Undo must leave them as they are.
    m_PileInfo.AssignProcessing(other.m_PileInfo);
}

// The count and the vector are separate public fields, so they can disagree: a count of 3 with 2
// codes is refused, because Write indexes the vector up to the count.
bool CIniData::macroValid() const
{
    if (m_nMacroStepCount < 0 || m_nMacroStepCount > MaxMacroSteps
        || size_t(m_nMacroStepCount) > m_MacroSteps.size())
        return false;
    for (int i = 0; i < m_nMacroStepCount; ++i) {
        if (m_MacroSteps[size_t(i)] > MaxMacroCode)
            return false;
    }
    return true;
}

void CIniData::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetDisplayDefaults();
        m_bFirstUse = 1;
        return;
    }
    // Read into a copy: a file that turns out unreadable halfway must not leave half of it
    // in the settings.
    CIniData in(*this);
    bool ok = false;
    try {
        Archive ar(&file, Archive::Load);
        ok = in.readFrom(ar);
    } catch (const ArchiveError&) {
        ok = false;
    }
    if (!ok) {
        SetDisplayDefaults();
        m_bFirstUse = 1;
        return;
    }
    // The flag is not in the file and the copy carries the old value; without this, a good read
    // after a failed one would still report first use.
    in.m_bFirstUse = 0;
    *this = in;
}

bool CIniData::readFrom(Archive& ar)
{
    ar.read(m_szMagic, sizeof m_szMagic);
    // Bytes from the file need not contain a NUL, and strcmp would run past the array without one.
    m_szMagic[9] = '\0';
    const bool current = std::strcmp(m_szMagic, Magic) == 0;
    // In this case m_szMagic holds the first bytes of the project block; they stay there until
    // Write sets the magic again.
    if (!current) {
        // The older layout starts with the project-information block itself: read the file
        // again from its start.
        QIODevice* dev = ar.device();
        if (!dev->seek(0))
            return false;
        Archive again(dev, Archive::Load);
        return readBody(again, false);
    }
    return readBody(ar, true);
}

bool CIniData::readBody(Archive& ar, bool current)
{
    m_ComInfo.ReadRaw(ar);
    m_PileInfo.ReadRaw(ar, current ? 1 : 0);
    // The print flag and the text fields arrive here as raw bytes, so the terminators are set
    // right after and the flag is tested only further down.
    forEachField(*this, [&ar](void* p, qsizetype n) { ar.read(p, n); });
    m_szReserved1[sizeof m_szReserved1 - 1] = '\0';
    m_szReserved2[sizeof m_szReserved2 - 1] = '\0';
    m_szReserved3[sizeof m_szReserved3 - 1] = '\0';
    // A stored 0 in any of these four fields gets the constructor's default, for example a bitmap
    // width of 0 becomes 1024.
    if (m_nTraceHeight == 0)
        m_nTraceHeight = 120;
    if (m_nBitmapHeight <= 0)
        m_nBitmapHeight = 320;
    if (m_nBitmapWidth <= 0)
        m_nBitmapWidth = 1024;
    if (m_nStrengthGrade <= 0)
        m_nStrengthGrade = 20;

    ar.read(&m_nMacroStepCount, sizeof m_nMacroStepCount);
    // Must come before the resize: a count of -1 cast to size_t would ask for an enormous vector.
    if (m_nMacroStepCount < 0 || m_nMacroStepCount > MaxMacroSteps)
        return false;
    m_MacroSteps.resize(size_t(m_nMacroStepCount));
    for (uint32_t& code : m_MacroSteps) {
        ar.read(&code, sizeof code);
        // The code is unsigned, so one upper test is enough: the bytes of a -1 read as 4294967295
        // and are refused.
        if (code > MaxMacroCode)
            return false;
    }
    // Without the flag the print parameters keep the values they had before the read.
    if (m_bHasPrintPara > 0 && !m_PrnPara.Read(ar))
        return false;
    return true;
}

bool CIniData::Write(const QString& path, const QString& langIni)
{
    auto fail = [&langIni]() {
        QString text = LoadLangString(WriteFailedMessage, langIni);
        if (text.isEmpty())
            text = QStringLiteral("Fail to write file!");
        prompt().message(text);
        return false;
    };

    // Written beside the old file and renamed over it only when complete: a failed write
    // leaves the old file as it was.
    const FileStatus st = storeWithArchive(path, [this](Archive& ar) {
        // These steps change the live record itself, and the changes remain even if the write then
        // fails.
        setMagic(m_szMagic);
        m_szReserved1[sizeof m_szReserved1 - 1] = '\0';
        m_szReserved2[sizeof m_szReserved2 - 1] = '\0';
        m_szReserved3[sizeof m_szReserved3 - 1] = '\0';
        // Set before the fields go out, since the flag is one of them and the reader uses it to
        // decide whether to read the print block written last.
        m_bHasPrintPara = 1;
        // Never write counts that the reader would refuse.
        if (!macroValid() || !m_PrnPara.ItemsValid())
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("The macro or the print items are out of range."));
        ar.write(m_szMagic, sizeof m_szMagic);
        m_ComInfo.WriteRaw(ar);
        m_PileInfo.WriteRaw(ar);
        forEachField(*this, [&ar](const void* p, qsizetype n) { ar.write(p, n); });
        // Goes out as 2 bytes, followed by 4 bytes per code, matching the sizes readBody takes.
        // Vector entries beyond the count are not stored.
        ar << m_nMacroStepCount;
        for (int i = 0; i < m_nMacroStepCount; ++i)
            ar << m_MacroSteps[size_t(i)];
        m_PrnPara.Write(ar);
    });
    if (!st)
        return fail();
    return true;
}

}
