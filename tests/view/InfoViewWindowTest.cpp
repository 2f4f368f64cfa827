// The information area inside the program's window, on a copy of the bundled sample project:
// it shows the open pile, Enter reaches it before the accelerator table, and the document's
// undo takes its edits back.
#include "InfoView.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"
#include "platform/CtrlId.h"
#include "records/IniData.h"

#include <QLineEdit>
#include <QTest>

using namespace xoq;
using xoqtest::XoqViewWindow;

TEST_F(XoqViewWindow, TheInformationAreaShowsTheOpenPile)
{
    auto* info = dynamic_cast<CInfoView*>(frame->InfoView());
    ASSERT_TRUE(info);
    const CQevPileInfo& h = doc->m_PileFile.m_Header;
    EXPECT_EQ(info->m_pHeader, &h);
    EXPECT_EQ(findControlAs<QLineEdit>(info->Form(), 1007)->text(), CQevPileInfo::FieldText(h.m_szPileNo));
    EXPECT_EQ(findControlAs<QLineEdit>(info->Form(), 1009)->text(), QString::number(h.m_nVelocity));
}

TEST_F(XoqViewWindow, EnterInTheVelocityFieldStoresItAndUndoTakesItBack)
{
    auto* info = dynamic_cast<CInfoView*>(frame->InfoView());
    ASSERT_TRUE(info);
    auto* velocity = findControlAs<QLineEdit>(info->Form(), 1009);
    ASSERT_TRUE(velocity);
    const int16_t before = doc->m_PileFile.m_Header.m_nVelocity;
    const int16_t typed = int16_t(before == 3500 ? 3600 : 3500);
    frame->activateWindow();
    velocity->setFocus();
    settle();
    velocity->setText(QString::number(typed));
    QTest::keyClick(velocity, Qt::Key_Return);
    settle();
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, typed);
    EXPECT_EQ(doc->m_bPileModified, 1);
    ASSERT_TRUE(frame->ExecuteCommand(ID_UNDO));
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, before);
    EXPECT_EQ(velocity->text(), QString::number(before));
}

// Recover Waveform sets the header's amplification factor to 1 (and, for all channels, clears
// the steps): the area shows the header's values at once, not those it showed before.
TEST_F(XoqViewWindow, AfterRecoverWaveformTheAreaShowsTheHeadersParameters)
{
    auto* info = dynamic_cast<CInfoView*>(frame->InfoView());
    ASSERT_TRUE(info);
    for (int16_t all : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(all ? "all channels" : "current channel");
        CIniData& s = doc->m_Settings;
        s.m_bNonPitMode = 1;
        doc->m_bNonPitMode = 1;
        s.m_bAllChannels = all;
        CQevPileInfo& h = doc->m_PileFile.m_Header;
        h.m_nAmpType = 0;
        h.m_fAmpFactor = 3.0f;
        h.m_nSmoothPoints = 9;
        doc->UpdateAllViews(nullptr);
        ASSERT_EQ(findControlAs<QLineEdit>(info->Form(), 1041)->text(), QStringLiteral("3"));
        frame->SetActiveView(view);
        ASSERT_TRUE(frame->Router().IsEnabled(ID_RECOVER_WAVEFORM));
        ASSERT_TRUE(frame->ExecuteCommand(ID_RECOVER_WAVEFORM));
        ASSERT_FLOAT_EQ(h.m_fAmpFactor, 1.0f);
        EXPECT_EQ(findControlAs<QLineEdit>(info->Form(), 1041)->text(), QStringLiteral("1"));
        EXPECT_EQ(findControlAs<QLineEdit>(info->Form(), 1032)->text(), all ? QStringLiteral("0") : QStringLiteral("9"));
    }
}
