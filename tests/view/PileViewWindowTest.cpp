// The pile list inside the program's window, on a copy of the bundled sample project: the
// rows, opening by double click, the keys through the window's key handling, and the column
// widths kept when the window goes.
#include "PileView.h"
#include "WindowFixture.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "app/Profile.h"
#include "platform/CtrlId.h"
#include "platform/QtPrompt.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

using namespace xoq;
using xoqtest::XoqViewWindow;

namespace {

// Drives the pile list with synthetic mouse and key events in a real program window and checks the
// effect on the list, the document, the command router and the stored profile. The fixture takes
// the list from the frame once the base fixture has built the window, and its helpers turn rows
// and columns into click points and read the rows back as text. Mouse events go to the list
// control's viewport, key events to the control itself. Tests that use keys or commands first make
// the list the active view, by a click or directly.
struct PileListWindow : XoqViewWindow {
    CPileView* list = nullptr;

    void SetUp() override
    {
        XoqViewWindow::SetUp();
        list = dynamic_cast<CPileView*>(frame->PileView());
        ASSERT_TRUE(list);
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 1);
        return out;
    }
    QPoint cell(int row, int column) const
    {
        // The x comes from the header, so it follows the current column widths and horizontal
        // scrolling; the y comes from the row's rectangle. Both are meant as viewport coordinates.
        QHeaderView* h = list->GetListCtrl().header();
        return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, list->GetItemRect(row).center().y());
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        // sendEvent delivers synchronously and takes no ownership, so the events can live on the
        // stack and the key's handler has run when the call returns.
        QApplication::sendEvent(&list->GetListCtrl(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(&list->GetListCtrl(), &release);
    }
};

TEST_F(PileListWindow, TheListShowsTheSampleProjectAndOpensARowByDoubleClick)
{
    EXPECT_EQ(names(), QStringList({"1-1.QEV", "1-2.QEV", "1-3.QEV", "1-4.QEV"}));
    EXPECT_EQ(list->GetColumnCount(), 3);
    QWidget* viewport = list->GetListCtrl().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(2, 1));
    EXPECT_EQ(frame->GetActiveView(), list);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(2, 1));
    settle();
    // Rows count from 0, so row 2 is the third name, 1-3.QEV.
    EXPECT_EQ(doc->m_nCurProjectIndex, 2);
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-3.QEV"));
    EXPECT_TRUE(list->IsItemSelected(2));
}

TEST_F(PileListWindow, SpaceAndShiftDeleteWorkWhileTheListIsActive)
{
    QWidget* viewport = list->GetListCtrl().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(1, 1));
    ASSERT_EQ(frame->GetActiveView(), list);
    // Taken before the key, since the check is only that Space changes the flag, whichever value
    // it held.
    const int16_t before = doc->m_Project.m_arrEntries[1].m_nValid;
    key(Qt::Key_Space);
    EXPECT_NE(doc->m_Project.m_arrEntries[1].m_nValid, before);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_REMOVE_FILES));

    // The click above left row 1 selected; without this the removal could take it along with row
    // 3.
    list->GetListCtrl().clearSelection();
    list->SetItemSelected(3, true);
    // Set up before the key is sent, because the question is answered while key() is still
    // running.
    auto answered = xoqtest::whenModal([](QWidget* dlg) {
        if (auto* ok = findControlAs<QAbstractButton>(dlg, 1))
            ok->click();
    });
    key(Qt::Key_Delete, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(names(), QStringList({"1-1.QEV", "1-2.QEV", "1-3.QEV"}));
    // Removal takes the row out of the project only; the pile's file stays on disk.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/1-4.QEV")));
}

TEST_F(PileListWindow, TheCommandsOfTheListAreOffOnlyWhileAnotherPaneIsActive)
{
    frame->SetActiveView(view);
    EXPECT_FALSE(frame->Router().IsEnabled(ID_REMOVE_FILES));
    EXPECT_FALSE(frame->Router().IsEnabled(ID_VALIDITY));
    EXPECT_TRUE(frame->Router().IsEnabled(ID_ADD_FILES));  // the document has it too
    frame->SetActiveView(list);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_REMOVE_FILES));
    EXPECT_TRUE(frame->Router().IsEnabled(ID_VALIDITY));
}

TEST_F(PileListWindow, TheColumnWidthsAreKeptWhenTheWindowCloses)
{
    list->SetColumnWidth(1, 150);
    list->SetColumnWidth(2, 70);
    // The widths are read back only after the window is gone, as its closing is what stores them.
    app.reset();
    const QStringList widths =
        GetProfileString(QStringLiteral("ColumnWidths"), QStringLiteral("PILEVIEW")).split(u',');
    ASSERT_EQ(widths.size(), 3);
    // Column 0 was never resized here, so it keeps its initial width.
    EXPECT_EQ(widths[0], QStringLiteral("50"));
    EXPECT_EQ(widths[1], QStringLiteral("150"));
    EXPECT_EQ(widths[2], QStringLiteral("70"));
}

}

// A switch that fails (the file cannot be read) keeps the pile before on screen; the row the
// user chose stays highlighted, as any click leaves it, and a click then selects its row as
// any click does. The message is a real box, which takes the mouse's release.
TEST_F(PileListWindow, AFailedSwitchLeavesTheHighlightOnTheRowTheUserChose)
{
    {
        // The inner scope closes the file, so the 18 bytes are flushed before the switch tries to
        // read it.
        QFile damaged(dir.path() + "/1-3.QEV");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("K4WV3.00 cut short");
    }
    QtPrompt boxes(frame);
    // Declared after the prompt it points to, so it is destroyed first.
    PromptGuard real(&boxes);
    QWidget* viewport = list->GetListCtrl().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(2, 1));
    {
        auto answered = xoqtest::whenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(2, 1));
        settle();
    }
    // Still the pile that was open before the failed switch.
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    EXPECT_TRUE(list->IsItemSelected(2));
    EXPECT_EQ(list->GetSelectedCount(), 1);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell(3, 1));
    settle();
    EXPECT_TRUE(list->IsItemSelected(3));
    // A count of 1 shows that the click moved the selection from row 2 rather than extending it.
    EXPECT_EQ(list->GetSelectedCount(), 1);
}
