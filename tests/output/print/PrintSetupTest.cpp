// The Print Setup command: the sheet it opens on the document, the settings file that OK
// writes and Cancel does not, and the band texts the pages print.
#include "ModalAnswer.h"
#include "PrintSetSheetFixture.h"
#include "PrintTestSupport.h"
#include "TestEnv.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/print/PrintSetup.h"
#include "records/IniData.h"
#include "render/DrawDC.h"

#include <QFile>
#include <QPainter>
#include <functional>

using namespace xoq;
using namespace xoqtest;

namespace {

// Runs the real command with the modal sheet answered by a callback. Members are destroyed in
// reverse order, so guard goes before the scripted prompt whose address it was given.
class PrintSetupCommand : public ::testing::Test {
protected:
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CXoqApp app;
    CXoqDoc doc;
    QString path;

    // Removing the file before each test as well as after it means that a file found later was
    // written by the command, not left by an interrupted run.
    void SetUp() override
    {
        app.m_strExeFolder = xoqtest::testHome() + QStringLiteral("/");
        app.m_strLanguageIni = kEnglish;
        app.m_nLanguageFlag = 1;
        path = CXoqDoc::SettingsPath();
        QFile::remove(path);
    }
    void TearDown() override { QFile::remove(path); }

    // Runs the command; close gets the modal sheet and ends it (the sheet is cancelled when
    // close leaves it open, a failed assertion in it too).
    bool run(std::function<void(CPrintSetSheet&)> close)
    {
        // If the command returned without opening a sheet, close would not run and its
        // expectations would be skipped silently; seen turns that into a failure.
        bool seen = false;
        // Armed before the command starts, because the modal sheet holds RunPrintSetup until it is
        // closed. The ASSERT inside leaves only the lambda, not run().
        auto answered = whenModal([&](QWidget* w) {
            auto* s = qobject_cast<CPrintSetSheet*>(w);
            ASSERT_TRUE(s) << "the modal window is a " << w->metaObject()->className();
            seen = true;
            close(*s);
        });
        const bool result = RunPrintSetup(doc, nullptr);
        EXPECT_TRUE(seen);
        return result;
    }
};

TEST_F(PrintSetupCommand, OkWritesTheWholeSettingsAndCancelWritesNothing)
{
    EXPECT_FALSE(run([](CPrintSetSheet& s) { s.reject(); }));
    EXPECT_FALSE(QFile::exists(path));

    // Not a print parameter: reading 150 back shows that OK saves the whole settings record.
    doc.m_Settings.m_nTraceHeight = 150;
    EXPECT_TRUE(run([](CPrintSetSheet& s) {
        findControlAs<QLineEdit>(s.m_pGeneralPage, 1209)->setText(QStringLiteral("31"));
        s.SetActivePage(2);
        // Clearing first makes the result independent of the items the page opened with; adding
        // all then gives the 25 checked below.
        s.m_pTableHeadPage->OnClear();
        s.m_pTableHeadPage->OnAddAll();
        s.accept();
    }));
    EXPECT_EQ(doc.m_Settings.m_PrnPara.m_nMarginTop, 31);
    ASSERT_TRUE(QFile::exists(path));
    CIniData back;
    back.Read(path);
    EXPECT_EQ(back.m_bFirstUse, 0);
    EXPECT_EQ(back.m_nTraceHeight, 150);
    EXPECT_EQ(bytesOf(back.m_PrnPara), bytesOf(doc.m_Settings.m_PrnPara));
    EXPECT_EQ(back.m_PrnPara.m_nItemCount, 25);
    EXPECT_EQ(back.m_PrnPara.m_nMarginTop, 31);

    // A cancelled sheet leaves the file as the last OK wrote it.
    const QByteArray written = [&] {
        // This QFile closes when the lambda returns, so the file is not held open while the
        // command runs again.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(run([](CPrintSetSheet& s) {
        findControlAs<QLineEdit>(s.m_pGeneralPage, 1209)->setText(QStringLiteral("40"));
        s.reject();
    }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

TEST_F(PrintSetupCommand, TheSheetGetsTheProjectAndTheItems)
{
    doc.m_nProjectState = ProjectOnDisk;
    std::strcpy(doc.m_Project.m_Info.m_szProjectName, "Bridge 7");
    std::strcpy(doc.m_Project.m_Info.m_szTestingUnit, "Test Lab");
    // Of the four entries the one at index 2 is marked not valid, so the General page must be told
    // 3. The vector's size and m_nEntries are kept equal.
    doc.m_Project.m_arrEntries.resize(4);
    for (int i = 0; i < 4; ++i)
        doc.m_Project.m_arrEntries[size_t(i)].m_nValid = i == 2 ? 0 : 1;
    doc.m_Project.m_nEntries = 4;
    run([](CPrintSetSheet& s) {
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Print Settings"));
        EXPECT_EQ(s.m_pGeneralPage->m_nProjectState, ProjectOnDisk);
        EXPECT_EQ(s.m_pGeneralPage->m_nValidPiles, 3);
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultHeader, QStringLiteral("Bridge 7     Test Lab"));
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultFooter,
                  QStringLiteral("Tester:       Approver:       Calculater:        Date:\t"));
        const auto& items = s.m_pTableHeadPage->m_arrItems;
        EXPECT_EQ(items.size(), 25u);
        // An item's id is its position, 0 to 24. Records store these ids, so a shift in the list
        // would change what a saved selection means.
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].m_nValue, int(i));
        EXPECT_EQ(items[11].m_strText, QStringLiteral("Pouring Date"));
        EXPECT_EQ(items[24].m_strText, QStringLiteral("Other 6"));
        s.reject();
    });
}

// Before the sheet was ever confirmed the record's band texts are empty: the pages print the
// texts the sheet shows for them, with a project and without.
TEST_F(PrintSetupCommand, ThePagesPrintTheBandTextsTheSheetShows)
{
    CDrawQevWave drawer;
    CPrintJob job(drawer);
    job.m_pDoc = &doc;
    doc.m_nPileState = PileOnDisk;
    for (bool project : {false, true}) {
        SCOPED_TRACE(project ? "with a project" : "without a project");
        doc.m_nProjectState = project ? ProjectOnDisk : NoProject;
        // The names are filled in on both passes, so the empty header of the first pass follows
        // from NoProject and not from blank names.
        std::strcpy(doc.m_Project.m_Info.m_szProjectName, "Bridge 7");
        std::strcpy(doc.m_Project.m_Info.m_szTestingUnit, "Test Lab");
        QString header, footer;
        // Cancelled on purpose: the record keeps its empty band texts, and the drawing below must
        // arrive at the same texts without them.
        EXPECT_FALSE(run([&](CPrintSetSheet& s) {
            s.SetActivePage(1);
            header = findControlAs<QLineEdit>(s.m_pHeaderPage, 1244)->text();
            footer = findControlAs<QLineEdit>(s.m_pHeaderPage, 1249)->text();
            s.reject();
        }));
        EXPECT_EQ(header.isEmpty(), !project);
        EXPECT_FALSE(footer.isEmpty());
        xoqtest::A4Device dev;
        ASSERT_TRUE(job.CreatePrintFonts(dev, false));
        xoqtest::RecordingDevice rec(2048, 3200);
        {
            // The inner scope ends the painter before the fonts are deleted and the recorded texts
            // are read.
            QPainter painter(&rec);
            CDrawDC dc(painter);
            job.m_Bands.DrawHeaderBand(dc, CDrawRect(0, 0, 2048, job.m_nHeaderHeight), QString());
            job.m_Bands.DrawFooterBand(dc, CDrawRect(0, 3000, 2048, 3000 + job.m_nFooterHeight), QString());
        }
        job.DeletePrintFont();
        std::vector<QString> shown;
        // Header before footer, as they were drawn. An empty text must leave no drawn entry, so
        // without a project the list holds the footer alone.
        for (const QString& t : {header, footer})
            if (!t.isEmpty())
                shown.push_back(QString(t).replace(u'\t', u' '));  // a tab is laid out as a blank
        EXPECT_EQ(rec.textList(), shown);
    }
}

// The document is used as constructed. The header must be truly empty, not the run of blanks that
// would otherwise separate two empty names.
TEST_F(PrintSetupCommand, WithoutAProjectTheDefaultHeaderIsEmpty)
{
    run([](CPrintSetSheet& s) {
        EXPECT_EQ(s.m_pGeneralPage->m_nProjectState, NoProject);
        EXPECT_EQ(s.m_pGeneralPage->m_nValidPiles, 0);
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultHeader, QString());
        s.reject();
    });
}

}
