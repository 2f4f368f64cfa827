// Print to Bitmaps and Generate Bitmaps through the waveform view, on a copy of the sample
// project: the files each writes and where, the messages and the question, the quiet mode the
// Chinese report uses, the save before Generate Bitmaps, a cancelled folder chooser, and the
// bitmaps going into a word-processor document.
#include "PileFixture.h"
#include "tests/output/RecordingWordApp.h"
#include "WindowFixture.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "output/export/BmpToWordDialog.h"
#include "output/export/PageBitmaps.h"
#include "output/office/WordRoutines.h"
#include "platform/CtrlId.h"
#include "platform/FileIo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace xoq;
using xoqtest::XoqViewWindow;

namespace {

const QString kEnglish = QStringLiteral(":/lang/1033/Language_Eng.ini");

QString msg(int n) { return LoadLangString(n, kEnglish); }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AnsweringQuestion : public CBmpToWordQuestion {
public:
    bool yes = false;
    int asked = 0;
    bool Ask(QWidget*) override
    {
        ++asked;
        return yes;
    }
};

class QuestionGuard {
public:
    explicit QuestionGuard(CBmpToWordQuestion* q) : m_prev(setBmpToWordQuestion(q)) {}
    ~QuestionGuard() { setBmpToWordQuestion(m_prev); }

private:
    CBmpToWordQuestion* m_prev;
};

class KeptWordApp : public xoqtest::RecordingWordApp {
public:
    explicit KeptWordApp(QStringList& out) : m_out(out) {}
    ~KeptWordApp() override { m_out = calls; }

private:
    QStringList& m_out;
};

struct WordFactoryGuard {
    ~WordFactoryGuard() { office::SetWordAppFactory({}); }
};

QStringList bmpFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

struct XoqViewBitmaps : XoqViewWindow {
    AnsweringQuestion question;
    QuestionGuard questionGuard{&question};
    QTemporaryDir out;

    void SetUp() override
    {
        XoqViewWindow::SetUp();
        if (HasFatalFailure())
            return;
        app->m_strLanguageIni = kEnglish;
        CPrnPara& p = doc->m_Settings.m_PrnPara;
        p.m_bWaveform = 1;
        p.m_bSummaryTable = 0;
        p.m_nRange = 0;
        p.m_bSelectedOnly = 0;
        p.m_nRows = 2;
        p.m_nColumns = 1;
    }
    QString projectName() const { return CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName).trimmed(); }
    // The bitmaps Generate Bitmaps writes for the print list, in its order.
    QStringList waveNames(const QString& folder)
    {
        QStringList names;
        for (const CWaveId& id : view->m_PrintJob.m_arrPrintWaves) {
            const QString pile = id.m_nFile < 0 ? doc->GetTitle()
                                                : doc->m_Project.GetPileFilePath(doc->m_strProjectDir, id.m_nFile);
            names << WaveBitmapName(folder, pile, id.m_nWave);
        }
        return names;
    }
};

}

// Through the document's forwarder: one file per page in the project folder, message 212
// with the count and the base, then the question; No leaves the files only.
TEST_F(XoqViewBitmaps, PrintToBitmapsWritesEveryPage)
{
    ASSERT_FALSE(projectName().isEmpty());
    ASSERT_TRUE(doc->OnCmdMsg(ID_PRINT_TO_BITMAPS, nullptr));
    const int pages = view->m_PrintJob.m_nTotalPages;
    ASSERT_GE(pages, 2);
    QStringList expected;
    for (int k = 1; k <= pages; ++k)
        expected << QStringLiteral("%1-P%2.bmp").arg(projectName()).arg(k);
    EXPECT_EQ(bmpFiles(dir.path()), expected);
    const QString base = dir.path() + u'/' + projectName();
    EXPECT_EQ(scripted.texts(), QStringList({FormatLang(msg(212), {pages, base})}));
    EXPECT_EQ(question.asked, 1);
    EXPECT_TRUE(view->m_arrBitmapNames.isEmpty());
    const QImage first(dir.filePath(expected[0]));
    EXPECT_FALSE(first.isNull());
}

// Yes puts the pages into a new document in page order.
TEST_F(XoqViewBitmaps, PrintToBitmapsIntoWord)
{
    WordFactoryGuard restore;
    QStringList calls;
    office::SetWordAppFactory([&calls] { return std::make_unique<KeptWordApp>(calls); });
    question.yes = true;
    view->PrintToBitmaps();
    const int pages = view->m_PrintJob.m_nTotalPages;
    ASSERT_GE(pages, 2);
    QStringList pictures;
    for (int k = pages; k >= 1; --k)
        pictures << QStringLiteral("Picture %1/%2-P%3.bmp").arg(dir.path(), projectName()).arg(k);
    ASSERT_EQ(calls.size(), pages + 3);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("Add ")));
    EXPECT_EQ(calls.mid(1, pages), pictures);
    EXPECT_EQ(calls[pages + 1], QStringLiteral("Save ") + dir.filePath(QStringLiteral("Bitmaps.docx")));
    EXPECT_EQ(calls[pages + 2], QStringLiteral("Visible 1"));
}

// The Chinese report's quiet run: the pages are written and their names kept for it; no
// message, no question.
TEST_F(XoqViewBitmaps, QuietModeKeepsTheNames)
{
    view->m_PrintJob.m_bInteractiveBitmaps = 0;
    view->PrintToBitmaps();
    view->m_PrintJob.m_bInteractiveBitmaps = 1;
    const int pages = view->m_PrintJob.m_nTotalPages;
    ASSERT_GE(pages, 1);
    ASSERT_EQ(view->m_arrBitmapNames.size(), pages);
    for (int k = 1; k <= pages; ++k) {
        const QString name = QStringLiteral("%1/%2-P%3.bmp").arg(dir.path(), projectName()).arg(k);
        EXPECT_EQ(view->m_arrBitmapNames[k - 1], name);
        EXPECT_TRUE(QFile::exists(name));
    }
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_EQ(question.asked, 0);
    EXPECT_TRUE(view->TakeJobReport().isEmpty());
}

// Generate Bitmaps asks about unsaved edits of the pile and the project first (Yes saves them),
// asks for a folder and writes one bitmap per wave of the print list into the sub-folder
// named after the project.
TEST_F(XoqViewBitmaps, GenerateBitmapsIntoTheProjectFolder)
{
    doc->m_PileFile.m_Header.m_nVelocity = 3210;
    doc->m_bPileModified = 1;
    CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectAddress, QStringLiteral("North Bank"));
    doc->m_bProjectModified = 1;
    scripted.files.push_back(out.path());
    scripted.answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    ASSERT_TRUE(doc->OnCmdMsg(ID_GENERATE_BITMAPS, nullptr));
    EXPECT_EQ(scripted.texts(), (QStringList{msg(198), msg(187)})) << "and nothing else";
    ASSERT_EQ(scripted.captions.size(), 1u);
    EXPECT_EQ(scripted.captions[0], QStringLiteral("Choose the target folder"));
    CQevFile saved;
    ASSERT_TRUE(doc->LoadObject(doc->GetTitle(), saved, false));
    EXPECT_EQ(saved.m_Header.m_nVelocity, 3210);
    EXPECT_EQ(doc->m_bPileModified, 0);
    CDlxFile project;
    ASSERT_TRUE(loadWithArchive(doc->m_strProjectPath, [&project](Archive& ar) { project.Serialize(ar); }));
    EXPECT_EQ(CQevPileInfo::FieldText(project.m_Info.m_szProjectAddress), QStringLiteral("North Bank"));

    const QString folder = out.path() + u'/' + projectName() + u'/';
    EXPECT_EQ(view->m_strOutputDir, folder);
    const QStringList names = waveNames(folder);
    ASSERT_GE(names.size(), 4);
    for (const QString& n : names)
        EXPECT_TRUE(QFile::exists(n)) << qPrintable(n);
    EXPECT_EQ(bmpFiles(folder).size(), names.size());
    EXPECT_TRUE(names.contains(folder + QStringLiteral("1-1-1.bmp")));
    EXPECT_EQ(question.asked, 1);
    EXPECT_TRUE(view->m_arrBitmapNames.isEmpty());
    const QImage img(names[0]);
    EXPECT_EQ(img.size(), QSize(1044, 340));
}

// A project without a name: the folder is called project.
TEST_F(XoqViewBitmaps, GenerateBitmapsWithoutAProjectName)
{
    CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QString());
    scripted.files.push_back(out.path());
    view->GenerateBitmaps();
    const QString folder = out.path() + QStringLiteral("/project/");
    EXPECT_FALSE(bmpFiles(folder).isEmpty());
    EXPECT_EQ(bmpFiles(folder).size(), waveNames(folder).size());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"project"}));
}

// No to the pile's question and a cancelled folder chooser write nothing; the edits stay.
TEST_F(XoqViewBitmaps, CancelledFolderWritesNothing)
{
    const QByteArray before = readFile(doc->GetTitle());
    doc->m_bPileModified = 1;
    doc->m_bProjectModified = 0;
    scripted.answers = {Prompt::Answer::No};
    view->GenerateBitmaps();
    EXPECT_EQ(scripted.texts(), QStringList{msg(198)});
    EXPECT_EQ(scripted.captions.size(), 1u);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_EQ(readFile(doc->GetTitle()), before);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(bmpFiles(dir.path()).isEmpty());
    EXPECT_EQ(question.asked, 0);
}

// The question is dialog 177 when no test answers it, answered here by keys: Enter takes Yes,
// the default button, which starts the word processor (here it cannot start); No, reached by
// Tab and pressed by Enter, and Esc leave the bitmaps out of any document.
TEST_F(XoqViewBitmaps, TheDialogAsksWhenNothingElseAnswers)
{
    QuestionGuard dialog(nullptr);
    WordFactoryGuard restore;
    int starts = 0;
    office::SetWordAppFactory([&starts] {
        ++starts;
        return std::unique_ptr<office::IWordApp>();
    });
    const struct {
        const char* keys;
        bool toNo;
        Qt::Key key;
        bool word;
    } answers[] = {
        {"Enter", false, Qt::Key_Return, true},
        {"Tab to No, Enter", true, Qt::Key_Return, false},
        {"Esc", false, Qt::Key_Escape, false},
    };
    for (const auto& a : answers) {
        starts = 0;
        scripted.clear();
        // The statistics the run before gathered are no change to ask about here.
        doc->m_bProjectModified = 0;
        QString caption;
        auto answered = xoqtest::whenModal([&caption, &a](QWidget* w) {
            caption = w->windowTitle();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << a.keys;
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->isAncestorOf(QApplication::focusWidget()); })) << a.keys;
            if (a.toNo) {
                QWidget* no = findControl(w, 2);
                ASSERT_TRUE(no) << a.keys;
                for (int tabs = 0; QApplication::focusWidget() != no && tabs < 4; ++tabs)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), no) << a.keys;
            }
            QTest::keyClick(QApplication::focusWidget(), a.key);
        });
        scripted.files.push_back(out.path());
        view->GenerateBitmaps();
        EXPECT_EQ(caption, QStringLiteral("Insert Bitmaps to Word")) << a.keys;
        EXPECT_EQ(starts > 0, a.word) << a.keys;
        EXPECT_EQ(scripted.texts(), a.word ? QStringList({QStringLiteral("Fail to create ms_word sevice!")}) : QStringList())
            << a.keys;
    }
}

namespace {

struct XoqViewBitmapsNoProject : xoqtest::ViewFixture {
    AnsweringQuestion question;
    QuestionGuard questionGuard{&question};
    QTemporaryDir data, out;
};

}

// Without a project the bitmaps go straight into the chosen folder, named after the pile file
// with the wave index + 1; Print to Bitmaps names its pages after the pile file.
TEST_F(XoqViewBitmapsNoProject, NamedAfterThePileFile)
{
    loadWaves(3);
    doc->SetTitle(data.filePath(QStringLiteral("A12.QEV")));
    doc->m_Settings.m_PrnPara.m_bSelectedOnly = 0;
    doc->m_Settings.m_PrnPara.m_nRows = 1;
    scripted.files.push_back(out.path());
    view->GenerateBitmaps();
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("A12.QEV")))) << "nothing changed: nothing saved";
    EXPECT_EQ(bmpFiles(out.path()), QStringList({"A12-1.bmp", "A12-2.bmp", "A12-3.bmp"}));

    view->PrintToBitmaps();
    EXPECT_EQ(bmpFiles(data.path()), QStringList({"A12-P1.bmp", "A12-P2.bmp", "A12-P3.bmp"}));
    EXPECT_EQ(scripted.texts().last(), FormatLang(msg(212), {3, data.filePath(QStringLiteral("A12"))}));
    EXPECT_EQ(question.asked, 2);
}

// With the package writer behind the word processor: the pages end up as pictures of a new
// document beside them.
TEST_F(XoqViewBitmaps, PagesIntoARealDocument)
{
    qputenv("XOQ_NO_DESKTOP_OPEN", "1");
    question.yes = true;
    view->PrintToBitmaps();
    const int pages = view->m_PrintJob.m_nTotalPages;
    ASSERT_GE(pages, 2);
    QFile docx(dir.filePath(QStringLiteral("Bitmaps.docx")));
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly)) << qPrintable(scripted.texts().join(u'\n'));
    const QByteArray bytes = docx.readAll();
    for (int i = 1; i <= pages; ++i)
        EXPECT_TRUE(bytes.contains(QStringLiteral("word/media/image%1.png").arg(i).toLatin1())) << i;
    EXPECT_FALSE(bytes.contains(QStringLiteral("word/media/image%1.png").arg(pages + 1).toLatin1()));
    EXPECT_EQ(scripted.texts().size(), 1);  // message 212 only
}
