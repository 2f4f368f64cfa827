#pragma once
// The print parameters: margins and paper, the waveform cells of a page, what is printed,
// page numbers, header and footer, and the items each printed pile block shows. Kept inside
// the settings record and stored in the settings file as its print block (1220 bytes plus 4
// per chosen header item).
#include "Archive.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

class CPrnPara {
public:
    static constexpr int BlockSize = 1220;  // without the item ids
    static constexpr int MaxItems = 25;     // header items 0 to 24
    static constexpr int ItemTextBase = 162;  // item i shows message 162 + i

    CPrnPara();
    CPrnPara(const CPrnPara&) = default;
    CPrnPara& operator=(const CPrnPara&) = default;
    virtual ~CPrnPara() = default;

    // Reads the print block field by field; a block that ends early leaves the fields beyond
    // its end as they were. False when it holds an item count outside 0 to 25 or an item id
    // outside 0 to 24: the reading stops there and the caller treats the block as unreadable.
    bool Read(Archive& ar);
    // Writes the print block. Throws ArchiveError, before writing anything, when the item
    // count is outside 0 to 25, exceeds the item array or an id is outside 0 to 24, so that
    // nothing is written that the reader would refuse.
    void Write(Archive& ar) const;
    bool ItemsValid() const;

    int32_t m_nMarginTop;
    int32_t m_nMarginBottom;
    int32_t m_nMarginLeft;
    int32_t m_nMarginRight;
    int32_t m_nGutter;
    int32_t m_nGutterPos;
    int32_t m_nPaper;
    int32_t m_nOrientation;
    int32_t m_nPaperWidth;
    int32_t m_nPaperHeight;
    int32_t m_nRows;
    int32_t m_nColumns;
    int32_t m_nRowSpacing;
    int32_t m_nColumnSpacing;
    int32_t m_nCurveWidth;
    int32_t m_nRange;
    int32_t m_bWaveform;
    int32_t m_bSpectrum;
    int32_t m_bSummaryTable;
    int32_t m_bDefectsDiagram;
    int32_t m_bXGrid;
    int32_t m_bYGrid;
    int16_t m_bSelectedOnly;
    int16_t m_bPileShape;
    char m_szReserved1[46];
    int32_t m_bPageNumber;
    int32_t m_nPageNumberPos;
    int32_t m_nPageNumberFormat;
    int32_t m_nFirstPageNumber;
    int32_t m_bHeader;
    int32_t m_nHeaderAlign;
    int32_t m_nHeaderHeight;
    char m_szHeader[200];
    int32_t m_bFooter;
    int32_t m_nFooterAlign;
    int32_t m_nFooterHeight;
    char m_szFooter[200];
    char m_szFont[20];
    char m_szReserved2[50];
    int32_t m_bPrintPileName;
    int32_t m_bPrintLength;
    int32_t m_bPrintVelocity;
    int32_t m_bPrintSerialNo;
    int32_t m_bPrintSignalType;
    char m_szTableFont[20];
    int32_t m_nRowHeight;
    int32_t m_nTableAlign;
    char m_szContent[6][50];
    char m_szTitle[6][20];
    int32_t m_nItemCount;
    std::vector<uint32_t> m_ItemIds;  // the chosen header items in print order
    int16_t m_bPrintInitialVelocity;
    char m_szReserved3[98];
};

// An item of the print-setup page's item lists: a header item id and its text.
class CListString {
public:
    CListString() = default;
    CListString(const CListString&) = default;
    CListString& operator=(const CListString&) = default;
    virtual ~CListString() = default;

    int32_t m_nValue = 0;
    QString m_strText;
};

}
