// The waveform view inside the program's window, on a copy of the bundled sample project:
// the readout in the status bar and the marks reached through the accelerator table.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "Fonts.h"
#include "RegisterViews.h"
#include "TestEnv.h"
#include "XoqView.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "records/IniData.h"
#include "XoqViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace xoq;

namespace {

QString sampleDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../examples/sample"));
}

struct XoqViewWindow : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    std::unique_ptr<CXoqApp> app;
    CMainFrame* frame = nullptr;
    CXoqDoc* doc = nullptr;
    CXoqView* view = nullptr;

    void SetUp() override
    {
        SetDisplayDpiY(96);
        RegisterViews();
        const QDir sample(sampleDir());
        ASSERT_TRUE(sample.exists()) << qPrintable(sample.path());
        for (const QString& f : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), dir.path() + u'/' + f)) << qPrintable(f);
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                    QStringLiteral("xoq"));
        s.remove(QStringLiteral("SplitterWnd"));
        QFile::remove(xoqtest::testHome() + QStringLiteral("/qevpar.ini"));
        app = std::make_unique<CXoqApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("xoq"), dir.path() + QStringLiteral("/Sample.DLX")}));
        frame = app->MainFrame();
        doc = app->Document();
        view = dynamic_cast<CXoqView*>(frame->WaveView());
        ASSERT_TRUE(view);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        settle();
    }
    void TearDown() override
    {
        app.reset();
        SetDisplayDpiY(0);
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    int bandY(int i) const { return view->m_rcWave.top + i * view->m_nRowHeight + view->m_nRowHeight / 2; }
};

}

TEST_F(XoqViewWindow, AClickShowsTheReadoutInTheStatusBar)
{
    ASSERT_GT(doc->m_PileFile.m_nWaves, 0);
    ASSERT_EQ(doc->m_PileFile.m_Header.m_nSensorType, 1);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, bandY(0)));
    const QString text = frame->statusBar()->currentMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral(" T="))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("cm/s"))) << qPrintable(text);
    EXPECT_EQ(text, view->CursorReadoutText(0));
    EXPECT_EQ(frame->GetActiveView(), view);
}

TEST_F(XoqViewWindow, CtrlTSetsThePileHeadAtTheCursorOfTheActiveView)
{
    doc->m_Settings.m_bAutoIdentify = 0;  // the engine would find its own head again
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, bandY(0)));
    ASSERT_EQ(frame->GetActiveView(), view);
    const int before = doc->m_pUndo->Count();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QApplication::sendEvent(view, &press);
    const float expected = float(60 - view->m_rcWave.left) * view->PixelScale(view->m_rcWave, view->m_pCurWave, 0)
        * doc->m_PileFile.m_Header.m_fInterval / 1000.0f;
    EXPECT_EQ(doc->m_pUndo->Count(), before + 1);
    EXPECT_FLOAT_EQ(doc->m_PileFile.m_Header.m_fHeadTime, expected);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_UNDO));
}

TEST_F(XoqViewWindow, TheMarkCommandsWorkOnlyWhileTheWaveformViewIsActive)
{
    frame->SetActiveView(frame->PileView());
    EXPECT_FALSE(frame->Router().IsEnabled(ID_PILE_HEAD));
    EXPECT_FALSE(frame->Router().IsEnabled(ID_DEFECTS));
    frame->SetActiveView(view);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_PILE_HEAD));
    EXPECT_TRUE(frame->Router().IsEnabled(ID_CLEAR_MARKS));
}

TEST_F(XoqViewWindow, AStepKeyWorksThroughTheDocumentWhileThePileListIsActive)
{
    frame->SetActiveView(frame->PileView());
    ASSERT_EQ(frame->AcceleratorCommand(Qt::Key_F5, Qt::NoModifier), ID_AMP_INCREASE);
    CQevPileInfo& h = doc->m_PileFile.m_Header;
    h.m_nAmpType = 0;
    h.m_fAmpFactor = 2.0f;
    const int undo = doc->m_pUndo->Count();
    doc->m_bPileModified = 0;
    ASSERT_TRUE(frame->ExecuteCommand(ID_AMP_INCREASE));
    EXPECT_FLOAT_EQ(h.m_fAmpFactor, 3.0f);
    EXPECT_EQ(doc->m_pUndo->Count(), undo + 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // Parameter Recovery belongs to the waveform view alone.
    EXPECT_FALSE(frame->Router().IsEnabled(ID_PARAMETER_RECOVERY));
    frame->SetActiveView(view);
    ASSERT_TRUE(frame->ExecuteCommand(ID_PARAMETER_RECOVERY));
    EXPECT_FLOAT_EQ(h.m_fAmpFactor, 1.0f);
}

TEST_F(XoqViewWindow, OptionsSwitchingNonPitModeOnChangesTheCommandSetAtOnce)
{
    app->m_nLanguageFlag = 0;  // the switch is offered in the Chinese interface
    ASSERT_EQ(frame->CurrentMenuSet(), 155);
    ASSERT_EQ(doc->m_Settings.m_bAllChannels, 1);
    const int undo = doc->m_pUndo->Count();
    doc->m_bPileModified = 0;
    xoqtest::whenModal([](QWidget* dlg) {
        findControlAs<QAbstractButton>(dlg, 1087)->click();
        findControlAs<QAbstractButton>(dlg, 1034)->click();  // current channel only
        findControlAs<QAbstractButton>(dlg, 1)->click();
    });
    frame->SetActiveView(frame->PileView());
    ASSERT_TRUE(frame->ExecuteCommand(ID_OPTIONS));
    EXPECT_EQ(frame->CurrentMenuSet(), 128);
    EXPECT_EQ(frame->AcceleratorCommand(Qt::Key_F5, Qt::NoModifier), ID_MAGNIFY);
    EXPECT_EQ(view->m_bNonPitMode, 1);
    EXPECT_EQ(doc->m_bNonPitMode, 1);
    CIniData stored;
    stored.Read(xoqtest::testHome() + QStringLiteral("/qevpar.ini"));
    EXPECT_EQ(stored.m_bFirstUse, 0);
    EXPECT_EQ(stored.m_bNonPitMode, 1);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(doc->m_Settings.m_bAllChannels, 0) << "the binding no longer forces all channels";
    EXPECT_EQ(doc->m_pUndo->Count(), undo);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

namespace {

QString storedPileNumber(const QString& path)
{
    CQevFile pile;
    CXoqDoc reader;
    EXPECT_TRUE(reader.LoadObject(path, pile, false)) << qPrintable(path);
    return CQevPileInfo::FieldText(pile.m_Header.m_szPileNo);
}

const QStringList kSampleNames{"1-1", "1-2", "1-3", "1-4"};

// Every sample pile file gets the pile number "old".
void storeOldPileNumbers(const QTemporaryDir& dir)
{
    CXoqDoc io;
    for (const QString& n : kSampleNames) {
        CQevFile pile;
        ASSERT_TRUE(io.LoadObject(dir.filePath(n + ".QEV"), pile, false));
        CQevPileInfo::SetField(pile.m_Header.m_szPileNo, QStringLiteral("old"));
        ASSERT_TRUE(io.SaveObject(dir.filePath(n + ".QEV"), pile));
    }
}

}

TEST_F(XoqViewWindow, FileNamesBecomePileNumbersInEveryPileFileOfTheProject)
{
    storeOldPileNumbers(dir);
    ASSERT_TRUE(doc->OpenProjectFile(0));
    frame->SetActiveView(frame->PileView());
    ASSERT_TRUE(frame->Router().IsEnabled(ID_FILE_NAMES_AS_PILE_NUMBERS));

    scripted.answers.push_back(Prompt::Answer::No);
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NAMES_AS_PILE_NUMBERS));
    EXPECT_EQ(scripted.texts().last(), QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"));
    EXPECT_EQ(storedPileNumber(dir.filePath("1-3.QEV")), QStringLiteral("old")) << "No changes nothing";

    scripted.answers.push_back(Prompt::Answer::Yes);
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NAMES_AS_PILE_NUMBERS));
    for (const QString& n : kSampleNames)
        EXPECT_EQ(storedPileNumber(dir.filePath(n + ".QEV")), n);
    // The open pile was read again from its file.
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), QStringLiteral("1-1"));
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(XoqViewWindow, FileNamesAsPileNumbersOffersToSaveTheOpenPileFirst)
{
    for (Prompt::Answer save : {Prompt::Answer::Yes, Prompt::Answer::No}) {
        SCOPED_TRACE(save == Prompt::Answer::Yes ? "saved" : "not saved");
        storeOldPileNumbers(dir);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        const float edited = save == Prompt::Answer::Yes ? 7.0f : 9.0f;
        doc->m_PileFile.m_Header.m_fAmpFactor = edited;
        doc->m_PileFile.m_Header.m_nAmpType = 0;
        doc->m_bPileModified = 1;
        scripted.answers.push_back(Prompt::Answer::Yes);
        scripted.answers.push_back(save);
        view->PileNumbersFromFileNames();
        EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), QStringLiteral("1-1"));
        EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor == edited, save == Prompt::Answer::Yes);
        EXPECT_EQ(storedPileNumber(dir.filePath("1-1.QEV")), QStringLiteral("1-1"));
    }
}
