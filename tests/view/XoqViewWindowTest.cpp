// The waveform view inside the program's window, on a copy of the bundled sample project:
// the readout in the status bar and the marks reached through the accelerator table.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "render/Fonts.h"
#include "RegisterViews.h"
#include "TestEnv.h"
#include "XoqView.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "records/IniData.h"
#include "XoqViewFixture.h"
#include "WindowFixture.h"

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
using xoqtest::XoqViewWindow;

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
