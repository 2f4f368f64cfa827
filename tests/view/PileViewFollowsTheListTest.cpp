// The pile list shows the list the document holds after every command, told by the document
// whichever command changed it, and a row's command acts on the entry the row shows.
#include "PileViewFixture.h"

using namespace xoq;
using xoqtest::PileViewFixture;
using A = Prompt::Answer;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LeftOutCase {
    bool fileGone;  // else a file of that name in the new folder, kept on No
    const char* reason;
};

struct PileViewFollowsFixture : PileViewFixture {
    // The sample's four piles listed as 1-1 to 1-4, 1-1 shown; 1-2 cannot go into the new
    // folder; Save Project As into it.
    void copyLeavingOutTheSecond(const LeftOutCase& c, const QString& dst)
    {
        makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV", "1-4.QEV"}, {}, true);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        ASSERT_TRUE(QDir().mkpath(dst));
        if (c.fileGone) {
            ASSERT_TRUE(QFile::remove(path(QStringLiteral("1-2.QEV"))));
        } else {
            ASSERT_TRUE(QFile::copy(path(QStringLiteral("1-4.QEV")), dst + QStringLiteral("/1-2.QEV")));
        }
        scripted.clear();
        scripted.files.assign({dst + QStringLiteral("/Test.DLX")});
        scripted.answers.assign({A::No});
        ASSERT_TRUE(doc->OnSaveProjectAs());
        settle();
    }
    void actOnEachRowAfterLeavingOut(const LeftOutCase& c);
};

}

void PileViewFollowsFixture::actOnEachRowAfterLeavingOut(const LeftOutCase& c)
{
    const QString dst = path(QStringLiteral("copy"));
    copyLeavingOutTheSecond(c, dst);
    const QStringList rows{"1-1.QEV", "1-3.QEV", "1-4.QEV"};
    EXPECT_EQ(entries(), rows);
    EXPECT_EQ(column(1), rows) << "the list shows the rows the document holds";
    EXPECT_TRUE(scripted.texts().contains(QStringLiteral("These piles are left out of the project in the new folder:\n1-2.QEV: ") +
                                          QString::fromLatin1(c.reason)))
        << qPrintable(scripted.texts().join(u'|'));
    EXPECT_TRUE(view->IsItemSelected(0)) << "the pile shown's row is highlighted";

    // A double click on each row shows that row's pile, highlighted.
    for (int r = 0; r < rows.size(); ++r) {
        select({r});
        view->OnDblClick(QPoint());
        settle();
        EXPECT_EQ(doc->PileFile(), dst + u'/' + rows[r]) << r;
        EXPECT_EQ(doc->m_nCurProjectIndex, r);
        EXPECT_TRUE(view->IsItemSelected(r)) << r;
        EXPECT_EQ(view->GetNextSelected(0), r) << "only the row shown is highlighted";
    }

    // A rename of each row that is not shown moves that row's file, and no other.
    for (int r = 0; r + 1 < rows.size(); ++r) {
        const QString from = dst + u'/' + rows[r];
        const QByteArray held = bytesOf(from);
        const QString to = QStringLiteral("R%1.QEV").arg(r);
        rename(r, QStringLiteral("R%1").arg(r));
        EXPECT_FALSE(QFile::exists(from)) << r;
        EXPECT_EQ(bytesOf(dst + u'/' + to), held) << r;
        EXPECT_EQ(view->GetItemText(r, 1), to);
    }
    EXPECT_EQ(entries(), (QStringList{"R0.QEV", "R1.QEV", "1-4.QEV"}));
    EXPECT_EQ(column(1), entries());
    EXPECT_TRUE(QFile::exists(dst + QStringLiteral("/1-4.QEV")));
    if (!c.fileGone) {
        EXPECT_EQ(bytesOf(dst + QStringLiteral("/1-2.QEV")), bytesOf(path(QStringLiteral("1-4.QEV")))) << "the file kept";
    }
}

TEST_F(PileViewFollowsFixture, AfterARowWhoseFileIsGoneIsLeftOutOfACopiedProjectEachRowActsOnItsOwnPile)
{
    actOnEachRowAfterLeavingOut({true, "its file is gone"});
}

TEST_F(PileViewFollowsFixture, AfterARowWhoseFileThereIsKeptIsLeftOutOfACopiedProjectEachRowActsOnItsOwnPile)
{
    actOnEachRowAfterLeavingOut({false, "the file of this name there was kept"});
}

// A row that shows another entry than the document now holds there opens, ticks and renames
// nothing: it shows the list again.
TEST_F(PileViewFixture, ARowThatShowsAnotherEntryActsOnNone)
{
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {1, 1, 1}, true);
    ASSERT_TRUE(doc->OpenProjectFile(0));
    settle();
    const auto dropSecondUntold = [this] {
        doc->m_Project.RemoveEntry(1);
        doc->m_Project.m_Info.m_nEntryCount = doc->m_Project.m_nEntries;
    };
    const QStringList left{"1-1.QEV", "1-3.QEV"};

    dropSecondUntold();
    select({1});
    view->OnDblClick(QPoint());
    settle();
    EXPECT_EQ(doc->PileFile(), path(QStringLiteral("1-1.QEV"))) << "the row 1-2.QEV opened nothing";
    EXPECT_EQ(column(1), left) << "and the list shows the document's rows again";

    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {1, 1, 1}, false);
    dropSecondUntold();
    select({1});
    view->OnToggleValidity();
    EXPECT_EQ(flags(), (std::vector<int>{1, 1})) << "no entry ticked by the row 1-2.QEV";

    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {1, 1, 1}, false);
    dropSecondUntold();
    select({1});
    EXPECT_FALSE(view->EditLabel(1, cellCentre(1, 1))) << "the row 1-2.QEV is no entry's to rename";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("1-3.QEV"))));
    EXPECT_EQ(entries(), left);
}
