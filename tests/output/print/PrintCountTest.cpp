// The list of waves and the page count of a print job, with what counting changes in the
// print parameters and the project.
#include "PrintTestSupport.h"
#include "SoftAssertRecorder.h"

#include <QFile>

using namespace xoq;
using namespace xoqtest;

namespace {

using PrintCount = PrintFixture;

std::vector<std::pair<int, int>> listOf(const CPrintJob& job)
{
    std::vector<std::pair<int, int>> out;
    for (const CWaveId& id : job.m_arrPrintWaves)
        out.emplace_back(id.m_nFile, id.m_nWave);
    EXPECT_EQ(job.m_nPrintWaves, int(out.size()));
    return out;
}

using List = std::vector<std::pair<int, int>>;

}

TEST_F(PrintCount, WaveformPagesHoldLinesTimesColumnsWaves)
{
    struct Case {
        int waves, lines, columns, pages;
    };
    const Case cases[] = {{7, 2, 2, 2}, {8, 2, 2, 2}, {9, 2, 2, 3}, {1, 5, 1, 1}, {3, 5, 1, 1}, {11, 5, 2, 2}, {10, 10, 1, 1}};
    A4Device dev;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waves << " waves on " << c.lines << " x " << c.columns);
        setCurrentPile(namedPile("P1", c.waves));
        para().m_bSelectedOnly = 0;
        para().m_nRows = c.lines;
        para().m_nColumns = c.columns;
        ASSERT_TRUE(job.CreatePrintFonts(dev, false));
        EXPECT_EQ(job.m_nPrintWaves, c.waves);
        EXPECT_EQ(job.m_nWavePages, c.pages);
        EXPECT_EQ(job.m_nSummaryPages, 0);
        EXPECT_EQ(job.m_nTotalPages, c.pages);
    }
}

// Without a project only the current pile prints, never a summary, and the parameters say so
// afterwards.
TEST_F(PrintCount, WithoutAProjectTheCurrentPilePrintsAndTheParametersSaySo)
{
    setCurrentPile(namedPile("P1", 2));
    para().m_nRange = 0;
    para().m_bSummaryTable = 1;
    para().m_bSelectedOnly = 0;
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(para().m_nRange, 1);
    EXPECT_EQ(para().m_bSummaryTable, 0);
    EXPECT_EQ(job.m_nSummaryPages, 0);
    EXPECT_EQ(listOf(job), (List{{-1, 0}, {-1, 1}}));
}

// One valid pile is no project summary: the summary table is switched off for good.
TEST_F(PrintCount, OneValidPileSwitchesTheSummaryOff)
{
    setProject(piles(3), {0, 1, 0});
    para().m_bSummaryTable = 1;
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(para().m_bSummaryTable, 0);
    EXPECT_EQ(para().m_nRange, 0);
    EXPECT_EQ(job.m_nSummaryPages, 0);
    EXPECT_EQ(listOf(job), (List{{1, 0}}));
    EXPECT_EQ(job.m_nTotalPages, 1);
}

// Every valid file of the project is read, in list order; counting refreshes the project's
// headers, which marks it modified.
TEST_F(PrintCount, TheProjectListReadsEveryValidFileInOrder)
{
    setProject(piles(4, 2), {1, 0, 1, 1});
    para().m_bSelectedOnly = 0;
    doc.m_bProjectModified = 0;
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{0, 0}, {0, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}));
    EXPECT_EQ(job.m_nWavePages, 2);  // 6 waves on 5 x 1
    EXPECT_EQ(doc.m_Project.m_Info.m_nPilesCounted, 3);
    EXPECT_EQ(doc.m_Project.m_arrPileInfo.size(), 3u);
    EXPECT_EQ(doc.m_bProjectModified, 1);
}

// Only marked waves: the marked ones, or the pile's current wave when none is marked.
TEST_F(PrintCount, OnlyMarkedWavesFallBackToTheCurrentWave)
{
    CQevFile pile = namedPile("P1", 3);
    pile.m_Header.m_nCurWave = 2;
    setCurrentPile(pile);
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{-1, 2}}));
    doc.m_PileFile.m_arrProcessed[0].m_nSelected = 1;
    doc.m_PileFile.m_arrProcessed[2].m_nSelected = 1;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{-1, 0}, {-1, 2}}));
    para().m_bSelectedOnly = 0;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{-1, 0}, {-1, 1}, {-1, 2}}));
}

// Nothing switched on counts no page; starting such a job tells so and prints nothing.
TEST_F(PrintCount, NeitherWaveformsNorSummaryCountNoPage)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bWaveform = 0;
    para().m_bSummaryTable = 0;
    A4Device dev;
    CPrintInfo info;
    job.OnBeginPrinting(&dev, &info);
    EXPECT_EQ(job.m_nTotalPages, 0);
    EXPECT_FALSE(info.m_bContinuePrinting);
    EXPECT_EQ(job.TakeJobReport(), QStringList{QStringLiteral("There's no summary table or waveform for printing!")});
}

// The list is made again for every job: a job without the project lists none of its waves,
// also with the waveforms switched off.
TEST_F(PrintCount, TheListIsMadeAgainForEveryJob)
{
    setProject(piles(3), {1, 1, 1});
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.m_nPrintWaves, 3);
    doc.m_nProjectState = NoProject;
    setCurrentPile(namedPile("Other", 2));
    para().m_bWaveform = 0;
    para().m_bSelectedOnly = 0;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{-1, 0}, {-1, 1}}));
    EXPECT_EQ(job.m_nWavePages, 0);
}

// A pile file that cannot be read is left out of the list and told once, with its path.
TEST_F(PrintCount, AnUnreadablePileFileIsLeftOutAndToldOnce)
{
    setProject(piles(3), {1, 1, 1});
    QFile damaged(path(QStringLiteral("P2.QEV")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("K4WV3.00\0\0", 10);
    damaged.close();
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(listOf(job), (List{{0, 0}, {2, 0}}));
    EXPECT_EQ(job.TakeJobReport(), QStringList{path(QStringLiteral("P2.QEV")) + QStringLiteral(" can't be opened!")});
    EXPECT_EQ(doc.m_Project.m_Info.m_nPilesCounted, 2);
    EXPECT_TRUE(scripted.texts().isEmpty());  // nothing shown while counting
}

// A job its owner did not bind to a document is a fault of the owner: it starts nothing, tells
// the user nothing, and the fault is logged.
TEST_F(PrintCount, AJobWithoutADocumentStartsNothingAndTheFaultIsSeen)
{
    setCurrentPile(namedPile("P1", 2));
    job.m_pDoc = nullptr;
    SoftAssertRecorder seen;
    A4Device dev;
    CPrintInfo info;
    job.OnBeginPrinting(&dev, &info);
    EXPECT_FALSE(info.m_bContinuePrinting);
    EXPECT_EQ(info.GetMaxPage(), 0u);
    EXPECT_FALSE(job.m_bPrintFont);
    EXPECT_TRUE(job.TakeJobReport().isEmpty());
    EXPECT_TRUE(scripted.texts().isEmpty());
    ASSERT_EQ(seen.failures.size(), 1u);
    EXPECT_EQ(seen.failures[0].condition, "m_pDoc");
    EXPECT_NE(seen.failures[0].file.find("PrintJob.cpp"), std::string::npos);
}
