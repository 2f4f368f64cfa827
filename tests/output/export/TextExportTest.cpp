// Export Text Files: the dialog of its choices, and the text files, compared with the pile
// file's own text writer on the same pile with the flags the boxes stand for.
#include "PrintTestSupport.h"
#include "TextExportTestSupport.h"
#include "output/export/TextExport.h"
#include "output/export/TxtDlg.h"
#include "common/TextConvert.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>

using namespace xoq;

namespace {

using xoqtest::fileBytes;
using xoqtest::referenceText;

// The section titles in the code page of the file.
const QByteArray kProcessedTitle = CStringToAnsiText(QStringLiteral("处理后的波形数据"));
const QByteArray kRawTitle = CStringToAnsiText(QStringLiteral("原始波形数据"));

struct TextExportFixture : xoqtest::PrintFixture {
    QTemporaryDir target;
    TextExportChoice choice = {0, 1, 1, 0};

    // A pile whose processed and raw waves differ, so the sections can be told apart.
    static CQevFile twoKindsPile(const QString& pileNo, int waves)
    {
        CQevFile pile = xoqtest::namedPile(pileNo, waves, 16);
        for (CPileData& w : pile.m_arrRaw)
            for (float& v : w.m_arrSamples)
                v = v / 2 + 1;
        pile.m_Header.m_nCurWave = int16_t(waves > 1 ? 1 : 0);
        return pile;
    }
    QString out(const QString& folder, const QString& name) const { return QDir(target.path()).filePath(folder + u'/' + name); }
    TextExportResult run(CQevFile* current = nullptr)
    {
        return WriteTextFiles(doc, current ? current : &doc.m_PileFile, &doc.m_Project, choice, target.path());
    }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(QDir(target.path()).filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                                                     QDir::Name);
    }
};

}

// The remembered choices go into the controls; "All Piles" can be chosen only with a project,
// and a remembered "All Piles" without one shows as the current pile.
TEST(TxtDlg, ShowsTheChoicesItWasGiven)
{
    struct Case {
        int range, project, test, result, all;
        bool currentChecked, allChecked, allEnabled;
    };
    for (const Case& c : {Case{0, 1, 1, 1, 0, true, false, true}, Case{1, 1, 0, 0, 1, false, true, true},
                          Case{0, 0, 1, 0, 1, true, false, false}, Case{1, 0, 0, 1, 0, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " project " << c.project);
        CTxtDlg dlg(QString::fromLatin1(xoqtest::kEnglishTable));
        dlg.m_nRange = c.range;
        dlg.m_nProject = c.project;
        dlg.m_bTestData = c.test;
        dlg.m_bResultData = c.result;
        dlg.m_bAllChannels = c.all;
        dlg.InitDialog();
        auto* current = findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_CURRENT_PILE);
        auto* all = findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_ALL_PILES);
        ASSERT_TRUE(current && all);
        EXPECT_EQ(current->isChecked(), c.currentChecked);
        EXPECT_EQ(all->isChecked(), c.allChecked);
        EXPECT_EQ(all->isEnabled(), c.allEnabled);
        EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_TEST_DATA)->isChecked(), c.test != 0);
        EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_RESULT_DATA)->isChecked(), c.result != 0);
        EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_ALL_CHANNELS)->isChecked(), c.all != 0);
    }
}

TEST(TxtDlg, TakesItsTextsFromTheLanguageTable)
{
    CTxtDlg dlg(QString::fromLatin1(xoqtest::kChineseTable));
    dlg.m_nRange = 0;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("导出文本文件"));
    EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 65535)->title(), QStringLiteral("导出范围"));
    EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_TEST_DATA)->text(), QStringLiteral("原始数据"));
    EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_RESULT_DATA)->text(), QStringLiteral("结果数据"));
    EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_ALL_PILES)->text(), QStringLiteral("所有桩"));
}

// OK stores what the controls show; a repaint follows the project member for "All Piles" and
// does not take back a click.
TEST(TxtDlg, OkStoresTheControlsAndPaintingKeepsClicks)
{
    CTxtDlg dlg(QString::fromLatin1(xoqtest::kEnglishTable));
    dlg.m_nRange = 0;
    dlg.m_nProject = 1;
    dlg.m_bTestData = 1;
    dlg.show();
    QApplication::processEvents();
    auto* all = findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_ALL_PILES);
    all->click();
    findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_TEST_DATA)->click();
    findControlAs<QAbstractButton>(&dlg, CTxtDlg::IDC_ALL_CHANNELS)->click();
    dlg.repaint();
    QApplication::processEvents();
    EXPECT_TRUE(all->isChecked());
    EXPECT_TRUE(all->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.m_nRange, 1);
    EXPECT_EQ(dlg.m_bTestData, 0);
    EXPECT_EQ(dlg.m_bResultData, 0);
    EXPECT_EQ(dlg.m_bAllChannels, 1);

    CTxtDlg again(QString::fromLatin1(xoqtest::kEnglishTable));
    again.m_nRange = 0;
    again.m_nProject = 1;
    again.show();
    QApplication::processEvents();
    again.m_nProject = 0;
    again.repaint();
    QApplication::processEvents();
    EXPECT_FALSE(findControlAs<QAbstractButton>(&again, CTxtDlg::IDC_ALL_PILES)->isEnabled());
}

// The current pile with each combination of the boxes: "Test data" selects the processed
// waves, "Result data" the unprocessed ones, "All channels" every wave with its heading.
TEST_F(TextExportFixture, TheCurrentPileIsWrittenByItsOwnWriter)
{
    struct Case {
        int test, result, all;
        bool processedSection, rawSection;
    };
    setCurrentPile(twoKindsPile(QStringLiteral("P7"), 3), QStringLiteral("P7.QEV"));
    for (const Case& c : {Case{1, 0, 0, true, false}, Case{0, 1, 0, false, true}, Case{1, 1, 1, true, true},
                          Case{0, 0, 0, false, false}, Case{0, 1, 1, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.test << c.result << c.all);
        choice[kTextProcessed] = c.test;
        choice[kTextRaw] = c.result;
        choice[kTextAllChannels] = c.all;
        const TextExportResult r = run();
        const QString file = out(QStringLiteral("project"), QStringLiteral("P7.txt"));
        EXPECT_EQ(r.written, QStringList({file}));
        const QByteArray text = fileBytes(file);
        EXPECT_EQ(text, referenceText(doc.m_PileFile, c.all, c.test, c.result));
        EXPECT_EQ(text.contains(kProcessedTitle), c.processedSection);
        EXPECT_EQ(text.contains(kRawTitle), c.rawSection);
        // The channel headings come only with all channels: 第1道 in the code page.
        EXPECT_EQ(text.contains(CStringToAnsiText(QStringLiteral("第1道"))), c.all != 0 && (c.test || c.result));
        // The current pile keeps the flags last set.
        EXPECT_EQ(doc.m_PileFile.m_bExportProcessed, c.test);
        EXPECT_EQ(doc.m_PileFile.m_bExportRaw, c.result);
        EXPECT_EQ(doc.m_PileFile.m_bExportAllWaves, c.all);
    }
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// The file is named after the pile file up to its last dot, inside the project's folder.
TEST_F(TextExportFixture, NamesFollowThePileFileAndTheProject)
{
    setCurrentPile(twoKindsPile(QStringLiteral("P1"), 1), QStringLiteral("P1.ABC.QEV"));
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QStringLiteral("Bridge"));
    EXPECT_EQ(run().written, QStringList({out(QStringLiteral("Bridge"), QStringLiteral("P1.ABC.txt"))}));
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QString());
    EXPECT_EQ(run().written, QStringList({out(QStringLiteral("project"), QStringLiteral("P1.ABC.txt"))}));
    EXPECT_EQ(TextFileName(QStringLiteral("/t"), QStringLiteral("C:\\data\\Q.QEV")), QStringLiteral("/t/Q.txt"));
}

// All piles: only the valid entries, in list order, each read from its file.
TEST_F(TextExportFixture, AllPilesWritesTheValidEntriesInListOrder)
{
    std::vector<CQevFile> list;
    for (int i = 0; i < 5; ++i)
        list.push_back(twoKindsPile(QStringLiteral("P%1").arg(i + 1), i + 1));
    setProject(list, {1, 0, 1, 0, 1});
    setCurrentPile(list[1], QStringLiteral("P2.QEV"));
    choice[kTextRange] = 1;
    choice[kTextAllChannels] = 1;
    const TextExportResult r = run();
    EXPECT_EQ(r.written, QStringList({out(QStringLiteral("Bridge"), QStringLiteral("P1.txt")),
                                      out(QStringLiteral("Bridge"), QStringLiteral("P3.txt")),
                                      out(QStringLiteral("Bridge"), QStringLiteral("P5.txt"))}));
    for (int i : {0, 2, 4})
        EXPECT_EQ(fileBytes(out(QStringLiteral("Bridge"), QStringLiteral("P%1.txt").arg(i + 1))),
                  referenceText(list[size_t(i)], 1, 1, 1))
            << i;
    EXPECT_EQ(filesIn(QStringLiteral("Bridge")).size(), 3);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// A pile file that cannot be read gets no text file (never the previous pile's text), and
// the unreadable ones are named in one message at the end.
TEST_F(TextExportFixture, UnreadablePilesGetNoTextAndOneMessage)
{
    setProject({twoKindsPile(QStringLiteral("P1"), 2), twoKindsPile(QStringLiteral("P2"), 1),
                twoKindsPile(QStringLiteral("P3"), 1), twoKindsPile(QStringLiteral("P4"), 2)},
               {1, 1, 1, 1});
    QFile bad(path(QStringLiteral("P2.QEV")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("garbage");
    bad.close();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("P3.QEV"))));
    choice[kTextRange] = 1;
    const TextExportResult r = run();
    EXPECT_EQ(r.unreadable.size(), 2);
    EXPECT_EQ(filesIn(QStringLiteral("Bridge")), QStringList({QStringLiteral("P1.txt"), QStringLiteral("P4.txt")}));
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("P2.QEV, P3.QEV can't be opened!")}));
    CQevFile p4;
    ASSERT_TRUE(doc.LoadObject(path(QStringLiteral("P4.QEV")), p4, false));
    EXPECT_EQ(fileBytes(out(QStringLiteral("Bridge"), QStringLiteral("P4.txt"))), referenceText(p4, 0, 1, 1));
}

// A text file that cannot be written: MSG_248 once, the command ends there, the files before
// stay and no part of a file is left.
TEST_F(TextExportFixture, AnUnwritableTargetEndsTheCommand)
{
    setProject({twoKindsPile(QStringLiteral("P1"), 1), twoKindsPile(QStringLiteral("P2"), 1),
                twoKindsPile(QStringLiteral("P3"), 1)},
               {1, 1, 1});
    choice[kTextRange] = 1;
    ASSERT_TRUE(QDir(target.path()).mkpath(QStringLiteral("Bridge/P2.txt")));
    TextExportResult r = run();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.written, QStringList({out(QStringLiteral("Bridge"), QStringLiteral("P1.txt"))}));
    EXPECT_EQ(filesIn(QStringLiteral("Bridge")), QStringList({QStringLiteral("P1.txt")}));
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Fail to write the text file!")}));

    // The project's folder cannot be made: a file stands in its place.
    scripted.clear();
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QStringLiteral("Blocked"));
    QFile blocker(QDir(target.path()).filePath(QStringLiteral("Blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    r = run();
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.written.isEmpty());
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Fail to write the text file!")}));
    EXPECT_EQ(fileBytes(blocker.fileName()), QByteArray());
}

// Cancelling the folder chooser writes nothing; the chooser's title is MSG_278.
TEST_F(TextExportFixture, CancellingTheFolderWritesNothing)
{
    setCurrentPile(twoKindsPile(QStringLiteral("P1"), 1), QStringLiteral("P1.QEV"));
    const TextExportResult r = ExportTextFiles(doc, &doc.m_PileFile, &doc.m_Project, choice, nullptr);
    EXPECT_FALSE(r.chosen);
    EXPECT_TRUE(r.written.isEmpty());
    EXPECT_EQ(scripted.captions, std::vector<QString>({QStringLiteral("Choose the target folder")}));
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
