/*
 * These tests check the project-information record against ComInfoImage, whose bytes are built
 * without the record's own code. They cover defaults, loading by offset, storing, copying,
 * clearing statistics and truncated input. Load and Store are compared with ReadRaw and WriteRaw,
 * since Load replaces invalid dates and fails on short input, while ReadRaw keeps what it finds.
 * Expected dates that depend on the current day are taken both before and after the call, so that
 * a run across midnight does not fail.
 */
#include "ProjectFixtures.h"
#include "QevComInfo.h"

#include <QDate>
#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;
using namespace xoqtest;

namespace {

// Takes the array by reference so that its width N is known. strnlen stops there, so a field
// filled to its last byte without a NUL is still read within bounds.
template <size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

std::string todayText()
{
    const QDate d = QDate::currentDate();
    return dateText(d.year(), d.month(), d.day());
}

// The record is not const because Store can change it: it puts the record's own magic back in
// place of a loaded one.
QByteArray storeInfo(CQevComInfo& r)
{
    return storeToBytes([&r](Archive& ar) { r.Store(ar); });
}

CQevComInfo loadInfo(const QByteArray& bytes)
{
    CQevComInfo r;
    loadFromBytes(bytes, [&r](Archive& ar) { r.Load(ar); });
    return r;
}

}

TEST(ProjectInfo, DefaultsStoreAsTheDocumentedBytes)
{
    const std::string before = todayText();
    CQevComInfo r;
    const QByteArray stored = storeInfo(r);
    const std::string after = todayText();

    QByteArray expected[2];
    // Two expected images, one dated before the store and one after, because the record takes
    // today's date by itself. The magic and the test basis keep the image's defaults, so the test
    // also pins those two texts in a new record.
    for (int i = 0; i < 2; ++i) {
        ComInfoImage d;
        d.projectName = d.qualificationNo = d.unitAddress = d.contact = d.telephone = d.zipCode = "";
        for (std::string& p : d.parties)
            p = "";
        d.structureType = d.otherPileType = d.bearingStratum = d.reportNo = "";
        d.instrumentModel = d.instrumentNo = d.verificationNo = d.tester = d.testerCertNo = "";
        d.minPiles = d.maxPiles = "";
        d.storeys = d.pileType = d.totalPiles = d.entryCount = d.pilesCounted = 0;
        d.minVelocity = d.maxVelocity = 0;
        d.buildingArea = d.diameter = d.bearingValue = d.designLength = 0.0f;
        d.meanVelocity = d.velocityDeviation = 0.0f;
        for (int c = 0; c < 4; ++c) {
            d.classCount[c] = 0;
            d.classMean[c] = 0.0f;
        }
        d.strengthGrade = 20;
        d.commissionDate = d.startDate = d.reportDate = i == 0 ? before : after;
        expected[i] = d.bytes();
    }
    ASSERT_EQ(stored.size(), CQevComInfo::StoredSize);
    EXPECT_TRUE(stored == expected[0] || stored == expected[1]);
}

TEST(ProjectInfo, LoadTakesEveryFieldFromItsOffset)
{
    ComInfoImage img;
    // The image's default count is 0 and its reserved text is empty, which a new record could hold
    // anyway. Other values prove that these two fields were really read.
    img.entryCount = 9;
    img.reserved = "rsv";
    const CQevComInfo r = loadInfo(img.bytes());

    EXPECT_EQ(text(r.m_szMagic), img.magic);
    EXPECT_EQ(text(r.m_szProjectName), img.projectName);
    // The pointers lose the array width, so the loop below passes the 100 bytes itself instead of
    // using text().
    const char* parties[10] = {r.m_szProjectAddress, r.m_szDesignUnit, r.m_szConstructionUnit,
                               r.m_szBuildingUnit, r.m_szProspectingUnit, r.m_szContractor,
                               r.m_szSupervisionUnit, r.m_szMonitoringUnit, r.m_szCommissioningUnit,
                               r.m_szTestingUnit};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(std::string(parties[i], strnlen(parties[i], 100)), img.parties[i]) << i;
    EXPECT_EQ(text(r.m_szQualificationNo), img.qualificationNo);
    EXPECT_EQ(text(r.m_szUnitAddress), img.unitAddress);
    EXPECT_EQ(text(r.m_szContact), img.contact);
    EXPECT_EQ(text(r.m_szTelephone), img.telephone);
    EXPECT_EQ(text(r.m_szZipCode), img.zipCode);
    EXPECT_EQ(text(r.m_szCommissionDate), img.commissionDate);
    EXPECT_EQ(text(r.m_szStructureType), img.structureType);
    EXPECT_EQ(r.m_nStoreys, img.storeys);
    EXPECT_EQ(r.m_fBuildingArea, img.buildingArea);
    EXPECT_EQ(text(r.m_szStartDate), img.startDate);
    EXPECT_EQ(r.m_nPileType, img.pileType);
    EXPECT_EQ(text(r.m_szOtherPileType), img.otherPileType);
    EXPECT_EQ(r.m_fDiameter, img.diameter);
    EXPECT_EQ(r.m_fBearingValue, img.bearingValue);
    EXPECT_EQ(r.m_nStrengthGrade, img.strengthGrade);
    EXPECT_EQ(r.m_nTotalPiles, img.totalPiles);
    EXPECT_EQ(r.m_nEntryCount, 9);
    EXPECT_EQ(r.m_fDesignLength, img.designLength);
    EXPECT_EQ(text(r.m_szBearingStratum), img.bearingStratum);
    EXPECT_EQ(text(r.m_szReportNo), img.reportNo);
    EXPECT_EQ(text(r.m_szReportDate), img.reportDate);
    EXPECT_EQ(text(r.m_szInstrumentModel), img.instrumentModel);
    EXPECT_EQ(text(r.m_szInstrumentNo), img.instrumentNo);
    EXPECT_EQ(text(r.m_szVerificationNo), img.verificationNo);
    EXPECT_EQ(text(r.m_szTester), img.tester);
    EXPECT_EQ(text(r.m_szTesterCertNo), img.testerCertNo);
    EXPECT_EQ(r.m_nPilesCounted, img.pilesCounted);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.m_nClassCount[c], img.classCount[c]);
        EXPECT_EQ(r.m_fClassMeanVelocity[c], img.classMean[c]);
    }
    EXPECT_EQ(r.m_fMeanVelocity, img.meanVelocity);
    EXPECT_EQ(r.m_fVelocityDeviation, img.velocityDeviation);
    EXPECT_EQ(r.m_nMinVelocity, img.minVelocity);
    EXPECT_EQ(text(r.m_szMinVelocityPiles), img.minPiles);
    EXPECT_EQ(r.m_nMaxVelocity, img.maxVelocity);
    EXPECT_EQ(text(r.m_szMaxVelocityPiles), img.maxPiles);
    EXPECT_EQ(text(r.m_szTestBasis), img.testBasis);
    EXPECT_EQ(text(r.m_Reserved), "rsv");
}

TEST(ProjectInfo, StoreAndRawWriteGiveBackTheLoadedBytes)
{
    ComInfoImage img;
    img.entryCount = 3;
    const QByteArray bytes = img.bytes();
    CQevComInfo r = loadInfo(bytes);
    // The image carries the record's own magic and valid dates, so neither the load nor the store
    // has anything to replace and the bytes must match exactly.
    EXPECT_EQ(storeInfo(r), bytes);
    EXPECT_EQ(storeToBytes([&r](Archive& ar) { r.WriteRaw(ar); }), bytes);
}

TEST(ProjectInfo, InvalidDatesBecomeTodayOnLoadButRawReadKeepsThem)
{
    // Sixteen digits fill the whole date field and leave no room for a NUL, so the date check must
    // not run past the field's end.
    std::string noNul(16, '7');
    const struct {
        // Valid cases include 29 February of the leap year 2020; the same day in 2019 is refused,
        // as are 31 April and month 13. The years 1999 and 2132 are refused although the dates
        // exist, while 2032 is accepted.
        std::string date;
        bool valid;
    } cases[] = {
        {dateText(2010, 5, 6), true},   {dateText(2020, 2, 29), true},  {dateText(2032, 6, 1), true},
        {dateText(2132, 6, 1), false},  {dateText(1999, 12, 31), false}, {dateText(2010, 4, 31), false},
        {dateText(2019, 2, 29), false}, {dateText(2010, 13, 1), false},  {noNul, false},
        {"", false},
    };
    for (const auto& c : cases) {
        ComInfoImage img;
        img.commissionDate = img.startDate = img.reportDate = c.date;
        const QByteArray bytes = img.bytes();
        const std::string before = todayText();
        const CQevComInfo loaded = loadInfo(bytes);
        const std::string after = todayText();
        for (const char* f : {loaded.m_szCommissionDate, loaded.m_szStartDate, loaded.m_szReportDate}) {
            const std::string got(f, strnlen(f, 16));
            if (c.valid)
                EXPECT_EQ(got, c.date);
            else
                EXPECT_TRUE(got == before || got == after) << c.date;
        }
        // The same bytes go through ReadRaw, which must return even an impossible date unchanged.
        CQevComInfo raw;
        loadFromBytes(bytes, [&raw](Archive& ar) { raw.ReadRaw(ar); });
        EXPECT_EQ(std::string(raw.m_szCommissionDate, strnlen(raw.m_szCommissionDate, 16)),
                  c.date.substr(0, 16));
        EXPECT_EQ(std::string(raw.m_szReportDate, strnlen(raw.m_szReportDate, 16)), c.date.substr(0, 16));
    }
}

TEST(ProjectInfo, AnyMagicLoadsAndTheNextStoreWritesTheOwnAgain)
{
    ComInfoImage img;
    img.magic = "SOMETHING ELSE";
    CQevComInfo r = loadInfo(img.bytes());
    EXPECT_EQ(text(r.m_szMagic), "SOMETHING ELSE");
    EXPECT_EQ(text(r.m_szProjectName), img.projectName);
    const QByteArray stored = storeInfo(r);
    // The magic is 16 characters in a 20-byte field. The explicit length keeps the four NULs in
    // the comparison, so leftovers of the longer-lived loaded text would show.
    EXPECT_EQ(stored.left(20), QByteArray("KVN-K460DLXV1.00\0\0\0\0", 20));
    EXPECT_EQ(text(r.m_szMagic), "KVN-K460DLXV1.00");
}

TEST(ProjectInfo, CopyKeepsStatisticsAndFullWidthTexts)
{
    CQevComInfo src;
    const int16_t counts[4] = {3, 5, 1, 0};
    const float means[4] = {3800.0f, 3600.0f, 3300.0f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        src.m_nClassCount[c] = counts[c];
        src.m_fClassMeanVelocity[c] = means[c];
    }
    // Together with the memcmp over 100 bytes below, this catches a copy that treats the field as
    // a C string and cuts or overruns it.
    std::memset(src.m_szDesignUnit, 'D', sizeof src.m_szDesignUnit);  // no NUL at all
    CQevComInfo copy(src);
    CQevComInfo assigned;
    assigned = src;
    for (const CQevComInfo* r : {&copy, &assigned}) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(r->m_nClassCount[c], counts[c]);
            EXPECT_EQ(r->m_fClassMeanVelocity[c], means[c]);
        }
        EXPECT_EQ(std::memcmp(r->m_szDesignUnit, src.m_szDesignUnit, 100), 0);
    }
}

TEST(ProjectInfo, ClearStatisticsKeepsThePilesCounted)
{
    ComInfoImage img;
    img.pilesCounted = 12;
    CQevComInfo r = loadInfo(img.bytes());
    r.ClearStatistics();
    EXPECT_EQ(r.m_nPilesCounted, 12);
    const QByteArray stored = storeInfo(r);
    // The cleared range starts behind the two-byte pile count at 1604 and ends where the test
    // basis begins. Its 236 bytes include the two pile-list texts, which must be zero over their
    // full width and not just at the first character.
    EXPECT_EQ(stored.mid(1606, 1842 - 1606), QByteArray(1842 - 1606, '\0'));
    // Everything outside the statistics block is untouched.
    const QByteArray bytes = img.bytes();
    EXPECT_EQ(stored.left(1606), bytes.left(1606));
    EXPECT_EQ(stored.mid(1842), bytes.mid(1842));
}

TEST(ProjectInfo, TruncatedRecordFailsAndLeavesTheRecordAsItWas)
{
    const QByteArray bytes = ComInfoImage().bytes();
    // The cuts fall before the first byte, inside the magic, between the two bytes of the storeys
    // at 1306, inside the test basis, and one byte short of the end.
    for (int cut : {0, 10, 1307, 1850, 1891}) {
        CQevComInfo r;
        // Marks the record with values the image does not have, so a load that copied some fields
        // before failing would change the stored bytes compared below.
        std::memcpy(r.m_szProjectName, "kept", 5);
        r.m_nTotalPiles = 77;
        const QByteArray before = storeInfo(r);
        EXPECT_THROW(loadFromBytes(bytes.left(cut), [&r](Archive& ar) { r.Load(ar); }), ArchiveError) << cut;
        EXPECT_EQ(storeInfo(r), before) << cut;
    }
}

TEST(ProjectInfo, RawReadOfAShortBlockKeepsTheFieldsBeyondItsEnd)
{
    ComInfoImage img;
    // Stored low byte first, as 02 01. The cut at 1307 leaves only the 02, and with 0x7F7F in the
    // field beforehand the result 0x7F02 shows which byte was replaced.
    img.storeys = 0x0102;
    const QByteArray bytes = img.bytes();
    CQevComInfo r;
    r.m_nStoreys = int16_t(0x7F7F);
    r.m_nTotalPiles = 55;
    loadFromBytes(bytes.left(1307), [&r](Archive& ar) { r.ReadRaw(ar); });
    EXPECT_EQ(text(r.m_szStructureType), img.structureType);
    EXPECT_EQ(r.m_nStoreys, 0x7F02);  // the one byte there replaced the first byte
    EXPECT_EQ(r.m_nTotalPiles, 55);
}
