/*
 * Fills a pile-wave record with defaults and moves it between memory and an archive as packed
 * bytes. One walk over the fields serves the four transfer methods, so reading and writing share
 * the same order and sizes. The file class adds only the loop over records: its count comes from
 * the caller, not from the data.
 */
#include "PitData.h"

#include <cstring>

namespace xoq {
namespace {

// Rec is deduced as const in the writing methods, so one list serves both directions. The order is
// the disk layout. The wave number ends at packed byte 2102, where a float in memory needs
// padding, so the object can't be written as one block.
template <class Rec, class F>
void forEachField(Rec& r, F&& f)
{
#define XOQ_FIELD(m) f(&r.m, qsizetype(sizeof r.m))
    XOQ_FIELD(m_szLabel);
    XOQ_FIELD(m_fLength);
    XOQ_FIELD(m_fVelocity);
    XOQ_FIELD(m_fSampleRate);
    XOQ_FIELD(m_Samples);
    XOQ_FIELD(m_nWaveNo);
    XOQ_FIELD(m_fParam1);
    XOQ_FIELD(m_fParam2);
    XOQ_FIELD(m_nHeadIndex);
    XOQ_FIELD(m_szText);
    XOQ_FIELD(m_szTime);
    XOQ_FIELD(m_nValue);
    XOQ_FIELD(m_fValues);
    XOQ_FIELD(m_Reserved);
#undef XOQ_FIELD
}

// Copies at most N bytes over zeros, so a text of full length gets no terminator: "08:08:08" takes
// all 8 bytes of the time field.
template <size_t N>
void setText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

}

CPitData::CPitData()
    : m_fLength(0.0f), m_fVelocity(4000.0f), m_fSampleRate(16384.0f), m_nWaveNo(0), m_fParam1(0.089f),
      m_fParam2(1.12305e-4f), m_nHeadIndex(0), m_nValue(3), m_fValues{4.0f, 4.0f, 0.089f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}
{
    setText(m_szLabel[0], "1997-01 ");
    setText(m_szLabel[1], "        ");
    setText(m_szLabel[2], "Descrip ");
    setText(m_szLabel[3], "Infor   ");
    setText(m_szLabel[4], "        ");
    std::memset(m_Samples, 0, sizeof m_Samples);
    setText(m_szText[0], MakerName);
    setText(m_szText[1], "");
    setText(m_szText[2], "");
    setText(m_szText[3], "Description");
    setText(m_szText[4], "Information");
    setText(m_szTime, "08:08:08");
    std::memset(m_Reserved, 0, sizeof m_Reserved);
}

void CPitData::Load(Archive& ar)
{
    CPitData in(*this);
    forEachField(in, [&ar](void* p, qsizetype n) { ar.readExact(p, n); });
    *this = in;
}

void CPitData::Store(Archive& ar) const
{
    forEachField(*this, [&ar](const void* p, qsizetype n) { ar.write(p, n); });
}

void CPitData::ReadRaw(Archive& ar)
{
    forEachField(*this, [&ar](void* p, qsizetype n) { ar.read(p, n); });
}

void CPitData::WriteRaw(Archive& ar) const
{
    forEachField(*this, [&ar](const void* p, qsizetype n) { ar.write(p, n); });
}

void CPitFile::Serialize(Archive& ar)
{
    if (m_nCount < 0)
        throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("The number of PIT records is negative."));
    if (ar.isStoring()) {
        if (size_t(m_nCount) > m_arrRecords.size())
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("Fewer PIT records than the count to write."));
        for (int i = 0; i < m_nCount; ++i)
            m_arrRecords[size_t(i)].Store(ar);
        return;
    }
    // Filled aside, so an exception in a later record leaves the held ones in place. A count of 0
    // ends with an empty array.
    std::vector<CPitData> records;
    for (int i = 0; i < m_nCount; ++i) {
        CPitData r;
        r.Load(ar);
        records.push_back(r);
    }
    m_arrRecords = std::move(records);
}

}
