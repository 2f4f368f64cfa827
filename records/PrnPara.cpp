/*
 * Holds the print settings' defaults and converts them to and from a packed block of varying
 * length. The block is 1116 bytes of head fields, a 4-byte item count, 4 bytes per item id and a
 * 100-byte tail. Read and Write walk the head and tail through the same two lists and handle the
 * count and ids themselves, since the ids' number depends on the count. Both hold the count and
 * ids to the same limits, Write before its first byte and Read as the values arrive.
 */
#include "PrnPara.h"

#include <cstring>

namespace xoq {
namespace {

// Relies on the enclosing function naming its parameters r and f. The size comes from the member's
// declaration, so changing a member's type or array length changes the stored block.
#define XOQ_FIELD(m) f(&r.m, qsizetype(sizeof r.m))

// The fields in block order up to the item count; the count, the ids and the tail follow.
template <class Rec, class F>
void forEachHeadField(Rec& r, F&& f)
{
    XOQ_FIELD(m_nMarginTop);
    XOQ_FIELD(m_nMarginBottom);
    XOQ_FIELD(m_nMarginLeft);
    XOQ_FIELD(m_nMarginRight);
    XOQ_FIELD(m_nGutter);
    XOQ_FIELD(m_nGutterPos);
    XOQ_FIELD(m_nPaper);
    XOQ_FIELD(m_nOrientation);
    XOQ_FIELD(m_nPaperWidth);
    XOQ_FIELD(m_nPaperHeight);
    XOQ_FIELD(m_nRows);
    XOQ_FIELD(m_nColumns);
    XOQ_FIELD(m_nRowSpacing);
    XOQ_FIELD(m_nColumnSpacing);
    XOQ_FIELD(m_nCurveWidth);
    XOQ_FIELD(m_nRange);
    XOQ_FIELD(m_bWaveform);
    XOQ_FIELD(m_bSpectrum);
    XOQ_FIELD(m_bSummaryTable);
    XOQ_FIELD(m_bDefectsDiagram);
    XOQ_FIELD(m_bXGrid);
    XOQ_FIELD(m_bYGrid);
    XOQ_FIELD(m_bSelectedOnly);
    XOQ_FIELD(m_bPileShape);
    XOQ_FIELD(m_szReserved1);
    XOQ_FIELD(m_bPageNumber);
    XOQ_FIELD(m_nPageNumberPos);
    XOQ_FIELD(m_nPageNumberFormat);
    XOQ_FIELD(m_nFirstPageNumber);
    XOQ_FIELD(m_bHeader);
    XOQ_FIELD(m_nHeaderAlign);
    XOQ_FIELD(m_nHeaderHeight);
    XOQ_FIELD(m_szHeader);
    XOQ_FIELD(m_bFooter);
    XOQ_FIELD(m_nFooterAlign);
    XOQ_FIELD(m_nFooterHeight);
    XOQ_FIELD(m_szFooter);
    XOQ_FIELD(m_szFont);
    XOQ_FIELD(m_szReserved2);
    XOQ_FIELD(m_bPrintPileName);
    XOQ_FIELD(m_bPrintLength);
    XOQ_FIELD(m_bPrintVelocity);
    XOQ_FIELD(m_bPrintSerialNo);
    XOQ_FIELD(m_bPrintSignalType);
    XOQ_FIELD(m_szTableFont);
    XOQ_FIELD(m_nRowHeight);
    XOQ_FIELD(m_nTableAlign);
    // All six contents come first, 50 bytes each, then all six titles, 20 bytes each; they are not
    // stored in pairs.
    for (int i = 0; i < 6; ++i)
        XOQ_FIELD(m_szContent[i]);
    for (int i = 0; i < 6; ++i)
        XOQ_FIELD(m_szTitle[i]);
}

template <class Rec, class F>
void forEachTailField(Rec& r, F&& f)
{
    XOQ_FIELD(m_bPrintInitialVelocity);
    XOQ_FIELD(m_szReserved3);
}

#undef XOQ_FIELD

// Keeps the last byte zero, so the text is always terminated: a 20-byte font field takes at most
// 19 bytes and cuts a longer name.
template <size_t N>
void setText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

}

CPrnPara::CPrnPara()
    : m_nMarginTop(20), m_nMarginBottom(15), m_nMarginLeft(20), m_nMarginRight(15), m_nGutter(5),
      m_nGutterPos(0), m_nPaper(0), m_nOrientation(0), m_nPaperWidth(210), m_nPaperHeight(297), m_nRows(5),
      m_nColumns(1), m_nRowSpacing(2), m_nColumnSpacing(2), m_nCurveWidth(1), m_nRange(0), m_bWaveform(1),
      m_bSpectrum(0), m_bSummaryTable(0), m_bDefectsDiagram(0), m_bXGrid(0), m_bYGrid(0), m_bSelectedOnly(1),
      m_bPileShape(1), m_bPageNumber(1), m_nPageNumberPos(0), m_nPageNumberFormat(0), m_nFirstPageNumber(1),
      m_bHeader(1), m_nHeaderAlign(0), m_nHeaderHeight(5), m_bFooter(1), m_nFooterAlign(0), m_nFooterHeight(5),
      m_bPrintPileName(1), m_bPrintLength(1), m_bPrintVelocity(1), m_bPrintSerialNo(1), m_bPrintSignalType(1),
      m_nRowHeight(3), m_nTableAlign(0), m_nItemCount(0), m_bPrintInitialVelocity(0)
{
    // Whole arrays are written to the block, reserved ones included, so they must hold defined
    // bytes even when they carry no text.
    std::memset(m_szReserved1, 0, sizeof m_szReserved1);
    std::memset(m_szHeader, 0, sizeof m_szHeader);
    std::memset(m_szFooter, 0, sizeof m_szFooter);
    std::memset(m_szReserved2, 0, sizeof m_szReserved2);
    std::memset(m_szContent, 0, sizeof m_szContent);
    std::memset(m_szTitle, 0, sizeof m_szTitle);
    std::memset(m_szReserved3, 0, sizeof m_szReserved3);
    setText(m_szFont, "\xBA\xDA\xCC\xE5");       // 黑体
    setText(m_szTableFont, "\xBF\xAC\xCC\xE5");  // 楷体
}

bool CPrnPara::ItemsValid() const
{
    // The test for a negative count comes first because the cast to size_t would turn -1 into a
    // huge number. The id array may be longer than the count; ids past the count are neither
    // checked nor written.
    if (m_nItemCount < 0 || m_nItemCount > MaxItems || size_t(m_nItemCount) > m_ItemIds.size())
        return false;
    for (int32_t i = 0; i < m_nItemCount; ++i) {
        if (m_ItemIds[size_t(i)] >= uint32_t(MaxItems))
            return false;
    }
    return true;
}

// Works directly on this object, so a false result leaves the fields read so far already replaced.
// The refused count or id stays in the record too, and Write throws until it is corrected.
bool CPrnPara::Read(Archive& ar)
{
    forEachHeadField(*this, [&ar](void* p, qsizetype n) { ar.read(p, n); });
    ar.read(&m_nItemCount, sizeof m_nItemCount);
    if (m_nItemCount < 0 || m_nItemCount > MaxItems)
        return false;
    // Runs only after the count is checked, so damaged data can't ask for more than 25 ids. Added
    // elements start at 0, which is a valid id, so an id missing from a short block passes the
    // check below.
    m_ItemIds.resize(size_t(m_nItemCount));
    for (uint32_t& id : m_ItemIds) {
        ar.read(&id, sizeof id);
        if (id >= uint32_t(MaxItems))
            return false;
    }
    forEachTailField(*this, [&ar](void* p, qsizetype n) { ar.read(p, n); });
    return true;
}

void CPrnPara::Write(Archive& ar) const
{
    if (!ItemsValid())
        throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("The chosen print items are out of range."));
    forEachHeadField(*this, [&ar](const void* p, qsizetype n) { ar.write(p, n); });
    // With 3 chosen items the block comes to 1220 + 12 = 1232 bytes.
    ar << m_nItemCount;
    for (int32_t i = 0; i < m_nItemCount; ++i)
        ar << m_ItemIds[size_t(i)];
    forEachTailField(*this, [&ar](const void* p, qsizetype n) { ar.write(p, n); });
}

}
