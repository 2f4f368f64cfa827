/*
 * Sets up, loads and stores the project-information record, and gives each newly constructed file
 * entry a key. A single field list drives zeroing, reading and writing, so a member left out of it
 * would be neither cleared nor stored. Load works on a copy and repairs dates before taking it
 * over, while ReadRaw fills the record in place. Both writing methods stamp the magic first, so
 * whatever magic was read is never written back.
 */
#include "QevComInfo.h"

#include "common/Helpers.h"
#include "common/TextConvert.h"

#include <atomic>
#include <cstring>

namespace xoq {
namespace {

// Every stored field in file order as (address, byte count); the record has no padding on
// disk, so the fields go one by one.
template <class F>
void forEachField(CQevComInfo& r, F&& f)
{
// Takes address and size from the member itself, so the sizes of the members listed here must keep
// adding up to the 1892 stored bytes.
#define XOQ_FIELD(m) f(&r.m, qsizetype(sizeof r.m))
    XOQ_FIELD(m_szMagic);
    XOQ_FIELD(m_szProjectName);
    XOQ_FIELD(m_szProjectAddress);
    XOQ_FIELD(m_szDesignUnit);
    XOQ_FIELD(m_szConstructionUnit);
    XOQ_FIELD(m_szBuildingUnit);
    XOQ_FIELD(m_szProspectingUnit);
    XOQ_FIELD(m_szContractor);
    XOQ_FIELD(m_szSupervisionUnit);
    XOQ_FIELD(m_szMonitoringUnit);
    XOQ_FIELD(m_szCommissioningUnit);
    XOQ_FIELD(m_szTestingUnit);
    XOQ_FIELD(m_szQualificationNo);
    XOQ_FIELD(m_szUnitAddress);
    XOQ_FIELD(m_szContact);
    XOQ_FIELD(m_szTelephone);
    XOQ_FIELD(m_szZipCode);
    XOQ_FIELD(m_szCommissionDate);
    XOQ_FIELD(m_szStructureType);
    XOQ_FIELD(m_nStoreys);
    XOQ_FIELD(m_fBuildingArea);
    XOQ_FIELD(m_szStartDate);
    XOQ_FIELD(m_nPileType);
    XOQ_FIELD(m_szOtherPileType);
    XOQ_FIELD(m_fDiameter);
    XOQ_FIELD(m_fBearingValue);
    XOQ_FIELD(m_nStrengthGrade);
    XOQ_FIELD(m_nTotalPiles);
    XOQ_FIELD(m_nEntryCount);
    XOQ_FIELD(m_fDesignLength);
    XOQ_FIELD(m_szBearingStratum);
    XOQ_FIELD(m_szReportNo);
    XOQ_FIELD(m_szReportDate);
    XOQ_FIELD(m_szInstrumentModel);
    XOQ_FIELD(m_szInstrumentNo);
    XOQ_FIELD(m_szVerificationNo);
    XOQ_FIELD(m_szTester);
    XOQ_FIELD(m_szTesterCertNo);
    XOQ_FIELD(m_nPilesCounted);
    XOQ_FIELD(m_nClassCount);
    XOQ_FIELD(m_fMeanVelocity);
    XOQ_FIELD(m_fVelocityDeviation);
    XOQ_FIELD(m_nMinVelocity);
    XOQ_FIELD(m_szMinVelocityPiles);
    XOQ_FIELD(m_nMaxVelocity);
    XOQ_FIELD(m_szMaxVelocityPiles);
    XOQ_FIELD(m_fClassMeanVelocity);
    XOQ_FIELD(m_szTestBasis);
    XOQ_FIELD(m_Reserved);
#undef XOQ_FIELD
}

// The field is cleared first so that no bytes of an earlier, longer text remain behind the date.
void setToday(char (&date)[16])
{
    QString today;
    MakeDateString(today, 0);
    std::memset(date, 0, sizeof date);
    CStringToAnsi(today, date, int(sizeof date));
}

void setMagic(char (&magic)[20])
{
    std::memset(magic, 0, sizeof magic);
    std::memcpy(magic, CQevComInfo::Magic, std::strlen(CQevComInfo::Magic));
}

}

CQevComInfo::CQevComInfo() { SetDefaults(); }

// Clearing goes through the field list rather than over the whole object, because the class has
// virtual functions and a plain memset would destroy its hidden table pointer. It must run first,
// as the later lines fill in fields it has just zeroed.
void CQevComInfo::SetDefaults()
{
    // Every field is bytes on disk; start from all zeros, then the few non-zero defaults.
    forEachField(*this, [](void* p, qsizetype n) { std::memset(p, 0, size_t(n)); });
    setMagic(m_szMagic);
    setToday(m_szCommissionDate);
    setToday(m_szStartDate);
    setToday(m_szReportDate);
    // Copies the 11 characters without a terminator; the zeros set above end the text.
    std::memcpy(m_szTestBasis, "JGJ106-2014", 11);
    m_nStrengthGrade = 20;
}

void CQevComInfo::ClearStatistics()
{
    // One slot for each of the four classes: its pile count and its mean velocity.
    for (int c = 0; c < 4; ++c) {
        m_nClassCount[c] = 0;
        m_fClassMeanVelocity[c] = 0.0f;
    }
    m_fMeanVelocity = 0.0f;
    m_fVelocityDeviation = 0.0f;
    m_nMinVelocity = 0;
    m_nMaxVelocity = 0;
    std::memset(m_szMinVelocityPiles, 0, sizeof m_szMinVelocityPiles);
    std::memset(m_szMaxVelocityPiles, 0, sizeof m_szMaxVelocityPiles);
}

void CQevComInfo::Load(Archive& ar)
{
    // Read into a copy so that a record cut short leaves this one untouched.
    CQevComInfo in(*this);
    forEachField(in, [&ar](void* p, qsizetype n) { ar.readExact(p, n); });
    // The pointers keep the array size, which setToday needs for its reference parameter. They
    // point into the copy, so the dates must be settled before it is assigned to this record.
    for (char(*date)[16] : {&in.m_szCommissionDate, &in.m_szStartDate, &in.m_szReportDate}) {
        if (!IsValidDateString(*date))
            setToday(*date);
    }
    *this = in;
}

// Not const, because it renews the magic in the record itself before writing.
void CQevComInfo::Store(Archive& ar)
{
    setMagic(m_szMagic);
    forEachField(*this, [&ar](void* p, qsizetype n) { ar.write(p, n); });
}

void CQevComInfo::ReadRaw(Archive& ar)
{
    forEachField(*this, [&ar](void* p, qsizetype n) { ar.read(p, n); });
}

void CQevComInfo::WriteRaw(Archive& ar)
{
    setMagic(m_szMagic);
    forEachField(*this, [&ar](void* p, qsizetype n) { ar.write(p, n); });
}

// The counter is shared by all entries and atomic, so entries made on different threads still get
// different keys. The first key is 1, which leaves 0 unused. The defaulted copy operations bypass
// this constructor and carry the key along, so an entry keeps it when a container moves it.
CQevFileInfo::CQevFileInfo() : m_nValid(0), m_nKey(0)
{
    static std::atomic<uint64_t> s_nLastKey{0};
    m_nKey = ++s_nLastKey;
    std::memset(m_szReserved, 0, sizeof m_szReserved);
    std::memset(m_szFileName, 0, sizeof m_szFileName);
}

}
