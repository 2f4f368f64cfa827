// Export Text Files from the waveform view and through the document: the dialog's remembered
// choices, the enabling, and the text files of the current pile and of every pile of a copy of
// the sample project, compared with the pile file's own text writer.
#include "TextExportTestSupport.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "common/Helpers.h"
#include "output/export/TxtDlg.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace xoq;
using xoqtest::ViewFixture;

namespace {

using xoqtest::fileBytes;
using xoqtest::referenceText;

// What the dialog showed when it opened, and what the test then did with it.
struct DialogAnswer {
    bool ok = true;
    int range = -1;  // radio to click; -1 leaves it
    int test = -1, result = -1, all = -1;  // box states to set; -1 leaves them
    // Seen when the dialog opened.
    bool opened = false;
    int shownRange = -1;
    bool shownTest = false, shownResult = false, shownAll = false, allPilesEnabled = false;
};

struct XoqViewExport : ViewFixture {
    QTemporaryDir projectDir;
    QTemporaryDir target;

    // Answers the next Export Text File dialog as a says.
    xoqtest::ModalAnswer answer(DialogAnswer& a)
    {
        return xoqtest::whenModal([&a](QWidget* w) {
            auto button = [w](int id) { return findControlAs<QAbstractButton>(w, id); };
            a.opened = true;
            a.shownRange = button(CTxtDlg::IDC_CURRENT_PILE)->isChecked() ? 0
                         : button(CTxtDlg::IDC_ALL_PILES)->isChecked()   ? 1
                                                                           : -1;
            a.shownTest = button(CTxtDlg::IDC_TEST_DATA)->isChecked();
            a.shownResult = button(CTxtDlg::IDC_RESULT_DATA)->isChecked();
            a.shownAll = button(CTxtDlg::IDC_ALL_CHANNELS)->isChecked();
            a.allPilesEnabled = button(CTxtDlg::IDC_ALL_PILES)->isEnabled();
            if (a.range >= 0)
                button(a.range == 0 ? CTxtDlg::IDC_CURRENT_PILE : CTxtDlg::IDC_ALL_PILES)->click();
            const auto set = [&](int id, int state) {
                if (state >= 0 && button(id)->isChecked() != (state != 0))
                    button(id)->click();
            };
            set(CTxtDlg::IDC_TEST_DATA, a.test);
            set(CTxtDlg::IDC_RESULT_DATA, a.result);
            set(CTxtDlg::IDC_ALL_CHANNELS, a.all);
            button(a.ok ? 1 : 2)->click();
        });
    }
    void openSample()
    {
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        for (const QString& name : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), QDir(projectDir.path()).filePath(name)));
        ASSERT_TRUE(doc->OpenProjectPath(QDir(projectDir.path()).filePath(QStringLiteral("Sample.DLX"))));
        ASSERT_EQ(doc->m_nPileState, PileOnDisk);
        ASSERT_EQ(doc->m_Project.GetSelectedCount(), 4);
        settle();
        scripted.clear();
    }
    QString projectFolder() const
    {
        return QDir(target.path()).filePath(CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName).trimmed());
    }
    QStringList filesIn(const QString& folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    bool enabled(CommandId id) { return view->ViewRouter().IsEnabled(id); }
};

}

// The view leaves the enabling to the document, which wants a pile read from a file.
TEST_F(XoqViewExport, TheDocumentEnablesExportForAPileReadFromAFile)
{
    EXPECT_FALSE(view->HasUpdateHandler(ID_EXPORT_TEXT_FILES));
    for (int state : {NoPile, PileOnDisk, PileAcquired}) {
        loadWaves(2);
        doc->m_nPileState = state;
        EXPECT_EQ(enabled(ID_EXPORT_TEXT_FILES), state == PileOnDisk) << "pile state " << state;
    }
}

// The dialog opens with the remembered choices (0, 1, 1, 0 for a new view); Cancel keeps them
// and asks for no folder; OK keeps the new ones even when the folder chooser is cancelled,
// and the next run shows them.
TEST_F(XoqViewExport, TheDialogsChoicesAreRemembered)
{
    loadWaves(2);
    doc->m_nProjectState = ProjectOnDisk;
    DialogAnswer cancel;
    cancel.ok = false;
    cancel.range = 1;
    cancel.test = 0;
    auto answered = answer(cancel);
    view->ExportTextFiles();
    ASSERT_TRUE(cancel.opened);
    EXPECT_EQ(cancel.shownRange, 0);
    EXPECT_TRUE(cancel.shownTest);
    EXPECT_TRUE(cancel.shownResult);
    EXPECT_FALSE(cancel.shownAll);
    EXPECT_EQ(std::vector<int>(view->m_nTextExportChoice, view->m_nTextExportChoice + 4), std::vector<int>({0, 1, 1, 0}));
    EXPECT_TRUE(scripted.captions.empty());

    DialogAnswer change;
    change.range = 1;
    change.test = 0;
    change.all = 1;
    answered = answer(change);
    view->ExportTextFiles();
    EXPECT_EQ(std::vector<int>(view->m_nTextExportChoice, view->m_nTextExportChoice + 4), std::vector<int>({1, 0, 1, 1}));
    EXPECT_EQ(scripted.captions, std::vector<QString>({QStringLiteral("Choose the target folder")}));
    EXPECT_TRUE(QDir(target.path()).isEmpty());

    DialogAnswer again;
    again.ok = false;
    answered = answer(again);
    view->ExportTextFiles();
    EXPECT_EQ(again.shownRange, 1);
    EXPECT_FALSE(again.shownTest);
    EXPECT_TRUE(again.shownResult);
    EXPECT_TRUE(again.shownAll);
    EXPECT_TRUE(again.allPilesEnabled);
}

// Without a project "All Piles" cannot be chosen; the text goes into the folder "project".
TEST_F(XoqViewExport, WithoutAProjectOnlyTheCurrentPile)
{
    loadWaves(3);
    doc->SetTitle(QDir(target.path()).filePath(QStringLiteral("P1.ABC.QEV")));
    view->m_nTextExportChoice[0] = 1;
    scripted.files.push_back(target.path());
    DialogAnswer a;
    auto answered = answer(a);
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXPORT_TEXT_FILES, nullptr));
    EXPECT_FALSE(a.allPilesEnabled);
    EXPECT_EQ(a.shownRange, 0);
    const QString file = QDir(target.path()).filePath(QStringLiteral("project/P1.ABC.txt"));
    EXPECT_EQ(fileBytes(file), referenceText(doc->m_PileFile, 0, 1, 1));
    EXPECT_EQ(view->m_nTextExportChoice[0], 0);
}

// The sample project: All Piles writes one file per valid pile, each what the pile's writer
// makes of the file on disk; Current Pile writes the open pile from memory only.
TEST_F(XoqViewExport, AllPilesAndTheCurrentPileOfTheSampleProject)
{
    openSample();
    scripted.files.push_back(target.path());
    DialogAnswer all;
    all.range = 1;
    all.all = 1;
    auto answered = answer(all);
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXPORT_TEXT_FILES, nullptr));
    ASSERT_TRUE(all.allPilesEnabled);
    const QString folder = projectFolder();
    EXPECT_EQ(filesIn(folder), QStringList({QStringLiteral("1-1.txt"), QStringLiteral("1-2.txt"), QStringLiteral("1-3.txt"),
                                            QStringLiteral("1-4.txt")}));
    for (int i = 0; i < doc->m_Project.m_nEntries; ++i) {
        const QString pilePath = doc->m_Project.GetPileFilePath(doc->m_strProjectDir, i);
        CQevFile pile;
        ASSERT_TRUE(doc->LoadObject(pilePath, pile, false));
        EXPECT_EQ(fileBytes(QDir(folder).filePath(GetFileTitleOnly(pilePath) + QStringLiteral(".txt"))),
                  referenceText(pile, 1, 1, 1))
            << i;
    }
    EXPECT_TRUE(scripted.texts().isEmpty());

    QDir(folder).removeRecursively();
    // The open pile, changed in memory, is written as it is now.
    const int16_t cur = std::max<int16_t>(doc->m_PileFile.m_Header.m_nCurWave, 0);
    doc->m_PileFile.m_arrProcessed[size_t(cur)].m_arrSamples[0] = 4321.0f;
    scripted.files.push_back(target.path());
    DialogAnswer current;
    current.range = 0;
    current.result = 0;
    current.all = 0;
    answered = answer(current);
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXPORT_TEXT_FILES, nullptr));
    const QString name = GetFileTitleOnly(doc->GetTitle()) + QStringLiteral(".txt");
    EXPECT_EQ(filesIn(folder), QStringList({name}));
    const QByteArray text = fileBytes(QDir(folder).filePath(name));
    EXPECT_EQ(text, referenceText(doc->m_PileFile, 0, 1, 0));
    EXPECT_TRUE(text.contains("4321.00000"));
}

// A pile of the project that cannot be read gets no text file and is named once at the end;
// an output folder that cannot be written to shows MSG_248 and leaves nothing.
TEST_F(XoqViewExport, UnreadablePileAndUnwritableFolder)
{
    openSample();
    const QString second = doc->m_Project.GetPileFilePath(doc->m_strProjectDir, 1);
    QFile bad(second);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(QByteArray(40, 'x'));
    bad.close();
    scripted.files.push_back(target.path());
    DialogAnswer all;
    all.range = 1;
    auto answered = answer(all);
    view->ExportTextFiles();
    EXPECT_EQ(filesIn(projectFolder()), QStringList({QStringLiteral("1-1.txt"), QStringLiteral("1-3.txt"),
                                                     QStringLiteral("1-4.txt")}));
    EXPECT_EQ(scripted.texts(), QStringList({GetFileName(second) + QStringLiteral(" can't be opened!")}));

    // The project's folder is taken by a file.
    QDir(projectFolder()).removeRecursively();
    QFile blocker(projectFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    scripted.clear();
    scripted.files.push_back(target.path());
    DialogAnswer current;
    current.range = 0;
    answered = answer(current);
    view->ExportTextFiles();
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Fail to write the text file!")}));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}
