// The information area inside the program's window, on a copy of the bundled sample project:
// it shows the open pile, Enter reaches it before the accelerator table, and the document's
// undo takes its edits back.
#include "InfoView.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"
#include "platform/CtrlId.h"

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
