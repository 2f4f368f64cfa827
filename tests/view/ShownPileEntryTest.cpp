// In the program's window on the sample project: a pile shown that is no entry of the list
// (just acquired, or opened from another folder) is never taken for the entry that was open
// before, by the list's Remove, the marks, Batch or File Names as Pile Numbers.
#include "ModalAnswer.h"
#include "PileView.h"
#include "StoredPile.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"
#include "app/SamplingEntry.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <cstring>

using namespace xoq;
using xoqtest::XoqViewWindow;
using xoqtest::storedPile;

namespace {

const QStringList kSampleNames{"1-1", "1-2", "1-3", "1-4"};

struct ShownPile : XoqViewWindow {
    QString file(const QString& name) const { return dir.filePath(name + ".QEV"); }
    CPileView* list() const { return dynamic_cast<CPileView*>(frame->PileView()); }
    bool asked(const QString& text) const { return scripted.texts().contains(text); }

    // New Pile with a board there, its sampling settings closed, and a blow taken.
    void acquire()
    {
        SetBoardProbe([] { return true; });
        auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        ASSERT_TRUE(doc->OnCmdMsg(ID_NEW_PILE, nullptr));
        SetBoardProbe({});
        ASSERT_EQ(doc->m_nPileState, PileAcquired);
        doc->m_bPileModified = 1;
    }
    // A pile from outside the project's folder opened from the recent list, its velocity
    // edited and not saved.
    QString openFromElsewhere()
    {
        QDir(dir.path()).mkdir(QStringLiteral("away"));
        const QString away = dir.filePath(QStringLiteral("away/9-9.QEV"));
        EXPECT_TRUE(QFile::copy(file("1-3"), away));
        doc->m_Mru.AddFile(away);
        doc->OpenRecentPile(0);
        EXPECT_EQ(doc->GetTitle(), away);
        doc->m_PileFile.m_Header.m_nVelocity = 3210;
        doc->m_bPileModified = 1;
        settle();
        return away;
    }
    // The list's Remove on the first row: "Delete for ever", OK, and Yes to the question.
    void deleteFirstEntry()
    {
        list()->GetListCtrl().clearSelection();
        list()->SetItemSelected(0, true);
        scripted.answers.push_back(Prompt::Answer::Yes);
        auto answered = xoqtest::whenModal([](QWidget* dlg) {
            findControlAs<QAbstractButton>(dlg, 1314)->click();
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        list()->OnRemovePiles();
        settle();
    }
};

}

TEST_F(ShownPile, DeletingTheEntryOpenBeforeLeavesAnAcquiredPileAsItIs)
{
    acquire();
    scripted.clear();
    deleteFirstEntry();
    EXPECT_FALSE(QFile::exists(file("1-1")));
    EXPECT_EQ(doc->m_Project.m_nEntries, 3);
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(doc->GetTitle().isEmpty());
    EXPECT_FALSE(asked(QStringLiteral("Save changes to the pile file?")));
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
}

TEST_F(ShownPile, DeletingTheEntryOpenBeforeLeavesAPileFromElsewhereAsItIs)
{
    const QString away = openFromElsewhere();
    scripted.clear();
    deleteFirstEntry();
    EXPECT_FALSE(QFile::exists(file("1-1")));
    EXPECT_EQ(doc->GetTitle(), away);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, 3210);
    EXPECT_FALSE(asked(QStringLiteral("Save changes to the pile file?")));
}

// A mark on a pile that is no entry makes no entry valid.
TEST_F(ShownPile, AMarkOnAPileFromElsewhereMarksNoEntry)
{
    doc->m_Project.m_arrEntries[0].m_nValid = 0;
    doc->m_bProjectModified = 0;
    openFromElsewhere();
    for (CPileData& w : doc->m_PileFile.m_arrProcessed)
        w.m_nSelected = 0;  // so that the command sets the print mark
    frame->SetActiveView(view);
    ASSERT_TRUE(frame->Router().IsEnabled(ID_PRINT_MARK));
    ASSERT_TRUE(frame->ExecuteCommand(ID_PRINT_MARK));
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[0].m_nSelected, 1);
    EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 0);
    EXPECT_EQ(doc->m_bProjectModified, 0);
}

// Batch copies the shown pile's groups to every entry when the shown pile is none of them, and
// the project's statistics follow the velocities written.
TEST_F(ShownPile, BatchFromAPileFromElsewhereReachesEveryEntryAndTheStatisticsFollow)
{
    openFromElsewhere();
    std::memset(doc->m_Settings.m_BatchFlags, 0, sizeof doc->m_Settings.m_BatchFlags);
    doc->m_Settings.m_BatchFlags[6] = 1;  // the wave velocity
    doc->m_Settings.m_bLockLengthVelocity = 0;
    doc->m_bProjectModified = 0;
    auto answered = xoqtest::whenModal([](QWidget* dlg) { findControlAs<QAbstractButton>(dlg, 1)->click(); });
    frame->SetActiveView(frame->PileView());
    ASSERT_TRUE(frame->ExecuteCommand(ID_BATCH));
    for (const QString& n : kSampleNames)
        EXPECT_EQ(storedPile(file(n)).m_Header.m_nVelocity, 3210) << qPrintable(n);
    EXPECT_EQ(doc->m_Project.m_nValidCount, 4);
    EXPECT_FLOAT_EQ(doc->m_Project.m_Info.m_fMeanVelocity, 3210.0f);
    EXPECT_EQ(doc->m_bProjectModified, 1);
}

// File Names as Pile Numbers reads the pile shown again only when it is an entry: an acquired
// pile is neither asked about nor replaced.
TEST_F(ShownPile, FileNamesAsPileNumbersKeepsAnAcquiredPile)
{
    acquire();
    scripted.clear();
    scripted.answers.push_back(Prompt::Answer::Yes);
    view->PileNumbersFromFileNames();
    for (const QString& n : kSampleNames)
        EXPECT_EQ(CQevPileInfo::FieldText(storedPile(file(n)).m_Header.m_szPileNo), n);
    EXPECT_FALSE(asked(QStringLiteral("Save changes to the pile file?")));
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(doc->GetTitle().isEmpty());
}
