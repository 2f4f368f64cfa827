/*
 * Checks the print settings block: its default bytes, the offsets of its fields, the list of
 * chosen items and the handling of damaged input. PrintImage builds the expected block
 * independently, and writeBlock and readBlock carry a CPrnPara to bytes and back. The items make
 * the length variable: the count at byte 1116 is followed by that many 4-byte ids, and the closing
 * fields come after them. Read refuses a bad count or id by returning false, while Write throws
 * ArchiveError.
 */
#include "PrnPara.h"
#include "ProjectFixtures.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;
using namespace xoqtest;

namespace {

QByteArray writeBlock(const CPrnPara& p)
{
    return storeToBytes([&p](Archive& ar) { p.Write(ar); });
}

bool readBlock(CPrnPara& p, const QByteArray& bytes)
{
    bool ok = false;
    loadFromBytes(bytes, [&](Archive& ar) { ok = p.Read(ar); });
    return ok;
}

// strnlen stops at the end of the field, so text that fills it without a terminator is still read
// within bounds.
template <size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

}

TEST(PrintPara, DefaultBlockIsTheDocumentedBytes)
{
    const QByteArray bytes = writeBlock(CPrnPara());
    ASSERT_EQ(bytes.size(), CPrnPara::BlockSize);
    EXPECT_EQ(bytes, PrintImage().bytes());
    CPrnPara back;
    // The margin is changed first, because an untouched default object would match even if Read
    // did nothing.
    back.m_nMarginTop = 0;
    ASSERT_TRUE(readBlock(back, bytes));
    EXPECT_EQ(writeBlock(back), bytes);
}

TEST(PrintPara, ReadTakesEveryFieldFromItsOffset)
{
    PrintImage img;
    // Neighbouring fields get different numbers, so two swapped members would be noticed. Values
    // such as 3 for the pile shape also show that flags are kept as stored and not reduced to 0 or
    // 1.
    for (int i = 0; i < 22; ++i)
        img.head[i] = 100 + i;
    img.selectedOnly = 0;
    img.pileShape = 3;
    img.reserved1 = "res1";
    for (int i = 0; i < 7; ++i)
        img.page[i] = 200 + i;
    img.header = "Header text";
    img.footer[0] = 0;
    img.footer[1] = 2;
    img.footer[2] = 9;
    img.footerText = "Footer text";
    img.font = "Arial";
    img.reserved2 = "res2";
    for (int i = 0; i < 5; ++i)
        img.flags[i] = i;
    img.tableFont = "Tahoma";
    img.rowHeight = 7;
    img.tableAlign = 2;
    for (int i = 0; i < 6; ++i) {
        img.content[i] = "content " + std::to_string(i);
        img.title[i] = "title " + std::to_string(i);
    }
    img.ids = {2, 12, 4};
    img.initialVelocity = 1;
    img.reserved3 = "res3";
    const QByteArray bytes = img.bytes();

    CPrnPara p;
    ASSERT_TRUE(readBlock(p, bytes));
    // The members stand in stored order, so index 6, the paper, must hold 106.
    const int32_t head[22] = {p.m_nMarginTop, p.m_nMarginBottom, p.m_nMarginLeft, p.m_nMarginRight,
                              p.m_nGutter, p.m_nGutterPos, p.m_nPaper, p.m_nOrientation,
                              p.m_nPaperWidth, p.m_nPaperHeight, p.m_nRows, p.m_nColumns,
                              p.m_nRowSpacing, p.m_nColumnSpacing, p.m_nCurveWidth, p.m_nRange,
                              p.m_bWaveform, p.m_bSpectrum, p.m_bSummaryTable, p.m_bDefectsDiagram,
                              p.m_bXGrid, p.m_bYGrid};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(head[i], 100 + i) << i;
    EXPECT_EQ(p.m_bSelectedOnly, 0);
    EXPECT_EQ(p.m_bPileShape, 3);
    EXPECT_EQ(text(p.m_szReserved1), "res1");
    const int32_t page[7] = {p.m_bPageNumber, p.m_nPageNumberPos, p.m_nPageNumberFormat, p.m_nFirstPageNumber,
                             p.m_bHeader, p.m_nHeaderAlign, p.m_nHeaderHeight};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page[i], 200 + i) << i;
    EXPECT_EQ(text(p.m_szHeader), "Header text");
    EXPECT_EQ(p.m_bFooter, 0);
    EXPECT_EQ(p.m_nFooterAlign, 2);
    EXPECT_EQ(p.m_nFooterHeight, 9);
    EXPECT_EQ(text(p.m_szFooter), "Footer text");
    EXPECT_EQ(text(p.m_szFont), "Arial");
    EXPECT_EQ(text(p.m_szReserved2), "res2");
    const int32_t flags[5] = {p.m_bPrintPileName, p.m_bPrintLength, p.m_bPrintVelocity, p.m_bPrintSerialNo,
                              p.m_bPrintSignalType};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(flags[i], i);
    EXPECT_EQ(text(p.m_szTableFont), "Tahoma");
    EXPECT_EQ(p.m_nRowHeight, 7);
    EXPECT_EQ(p.m_nTableAlign, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(p.m_szContent[i]), img.content[i]);
        EXPECT_EQ(text(p.m_szTitle[i]), img.title[i]);
    }
    EXPECT_EQ(p.m_nItemCount, 3);
    EXPECT_EQ(p.m_ItemIds, (std::vector<uint32_t>{2, 12, 4}));
    EXPECT_EQ(p.m_bPrintInitialVelocity, 1);
    EXPECT_EQ(text(p.m_szReserved3), "res3");
    EXPECT_EQ(writeBlock(p), bytes);
}

TEST(PrintPara, ChosenItemsFollowTheCountInOrder)
{
    CPrnPara p;
    p.m_ItemIds = {2, 12, 4, 13, 15, 18};
    p.m_nItemCount = 6;
    const QByteArray bytes = writeBlock(p);
    ASSERT_EQ(bytes.size(), 1244);
    // The ids fill bytes 1120 to 1143, and 100 bytes of closing fields end the block at 1244.
    EXPECT_EQ(leAt(bytes, 1116, 4), 6);
    const int ids[6] = {2, 12, 4, 13, 15, 18};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(leAt(bytes, 1120 + 4 * i, 4), ids[i]);
    PrintImage img;
    img.ids = {2, 12, 4, 13, 15, 18};
    EXPECT_EQ(bytes, img.bytes());
}

TEST(PrintPara, AFullHeaderTextSurvivesCopyWriteAndRead)
{
    CPrnPara p;
    std::memset(p.m_szHeader, 'h', 199);
    p.m_szHeader[199] = '\0';
    const CPrnPara copy(p);
    CPrnPara back;
    ASSERT_TRUE(readBlock(back, writeBlock(copy)));
    EXPECT_EQ(text(back.m_szHeader), std::string(199, 'h'));
}

TEST(PrintPara, CopyingResizesTheItems)
{
    CPrnPara three;
    three.m_ItemIds = {1, 2, 3};
    three.m_nItemCount = 3;
    CPrnPara six;
    six.m_ItemIds = {9, 8, 7, 6, 5, 4};
    six.m_nItemCount = 6;
    // The target held more ids than the source, so assignment must shorten the list; leftover ids
    // would disagree with the count.
    six = three;
    EXPECT_EQ(six.m_nItemCount, 3);
    EXPECT_EQ(six.m_ItemIds, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(PrintPara, ABlockThatEndsEarlyLeavesTheRestAsItWas)
{
    PrintImage img;
    img.header = "new header";
    img.ids = {5};
    const QByteArray bytes = img.bytes();
    CPrnPara p;
    p.m_bFooter = 0;
    std::memcpy(p.m_szFooter, "old footer", 11);
    // Running out of data is no failure here: Read keeps what arrived and returns true. The item
    // count lies beyond the cut, so the id 5 is not seen.
    ASSERT_TRUE(readBlock(p, bytes.left(366)));  // ends after the header text
    EXPECT_EQ(text(p.m_szHeader), "new header");
    EXPECT_EQ(p.m_bFooter, 0);
    EXPECT_EQ(text(p.m_szFooter), "old footer");
    EXPECT_EQ(p.m_nItemCount, 0);
}

TEST(PrintPara, ItemCountsAndIdsOutOfRangeAreRefused)
{
    // At most 25 items are allowed, with ids from 0 to 24. A count of 1 << 30 times 4 bytes is
    // 2^32, which would wrap to 0 in 32-bit arithmetic. Since a block that ends early is accepted,
    // the refusal of -1 and 26, which have no ids behind them, must come from the count itself.
    const struct {
        int32_t count;
        std::vector<uint32_t> ids;
    } cases[] = {{-1, {}}, {26, {}}, {1 << 30, {}}, {2, {3, 25}}, {1, {0xFFFFFFFFu}}};
    for (const auto& c : cases) {
        ByteWriter w;
        w.raw(PrintImage().bytes().left(1116)).i32(c.count);
        for (uint32_t id : c.ids)
            w.u32(id);
        CPrnPara p;
        EXPECT_FALSE(readBlock(p, w.bytes())) << c.count;
    }
    // Both limits are reached at once: 25 items, with 24 as the highest id.
    CPrnPara full;
    for (uint32_t i = 0; i < 25; ++i)
        full.m_ItemIds.push_back(i);
    full.m_nItemCount = 25;
    CPrnPara back;
    ASSERT_TRUE(readBlock(back, writeBlock(full)));
    EXPECT_EQ(back.m_ItemIds, full.m_ItemIds);
}

TEST(PrintPara, WriteRefusesItemsItCouldNotReadBack)
{
    CPrnPara tooMany;
    tooMany.m_ItemIds = {1, 2};
    tooMany.m_nItemCount = 3;
    CPrnPara badId;
    badId.m_ItemIds = {25};
    badId.m_nItemCount = 1;
    CPrnPara negative;
    negative.m_nItemCount = -1;
    // Read would reject an id of 25 or a negative count, and a count of 3 with two ids held has no
    // third value to write.
    for (const CPrnPara* p : {&tooMany, &badId, &negative}) {
        QByteArray written;
        EXPECT_THROW(written = writeBlock(*p), ArchiveError);
        EXPECT_TRUE(written.isEmpty());
    }
}
