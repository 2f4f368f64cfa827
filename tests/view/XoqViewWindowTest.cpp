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
#include <cmath>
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
    auto answered = xoqtest::whenModal([](QWidget* dlg) {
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

// Pile Toe and Pile Head change what the readout at the cursor describes (the velocity, the
// time from the head): the status bar shows the new values at once, as a click there would.
TEST_F(XoqViewWindow, TheMarksAtTheCursorRefreshTheReadout)
{
    CQevPileInfo& h = doc->m_PileFile.m_Header;
    doc->m_Settings.m_bAskToeType = 0;
    doc->m_Settings.m_bVelocityToTens = 0;
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_nLastEdited = 0;  // the length stays; the toe gives the velocity
    h.m_fLength = 12.0f;
    h.m_nFlawCount = 0;
    h.m_Flaws.clear();
    const QPoint at(view->m_rcWave.left + (view->m_rcWave.right - view->m_rcWave.left) * 2 / 3, bandY(0));
    auto status = [&] { return frame->statusBar()->currentMessage(); };
    auto number = [](const QString& text, const QString& key) {
        const qsizetype from = text.indexOf(key) + key.size();
        return text.mid(from, text.indexOf(u'm', from) - from).toDouble();
    };
    auto clickThere = [&] {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        return status();
    };

    const QString before = clickThere();
    ASSERT_GT(number(before, ",DT="), 0.0);
    ASSERT_GT(std::abs(number(before, ",L=") - 12.0), 0.1) << qPrintable(before);
    QKeyEvent toe(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(view, &toe);
    ASSERT_EQ(doc->m_bPileModified, 1);
    const QString afterToe = status();
    // The toe is at the cursor and the length is 12 m: so is the cursor's depth.
    EXPECT_NEAR(number(afterToe, ",L="), 12.0, 0.01) << qPrintable(afterToe);
    EXPECT_EQ(afterToe, clickThere());

    QKeyEvent head(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    doc->m_PileFile.m_arrProcessed[0].m_fToeTime = 1000.0f;  // out of the way of the head
    QApplication::sendEvent(view, &head);
    const QString afterHead = status();
    EXPECT_TRUE(afterHead.contains(",DT=0.000ms,L=0.00m,")) << qPrintable(afterHead);
    EXPECT_EQ(afterHead, clickThere());
}
