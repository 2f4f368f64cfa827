// Every export of a pile sampled on the simulated board and never saved: where each one's
// files land and what they are called when the pile has no file (without a project, and in a
// new project that has no folder yet), and that nothing lands in the working folder.
#include "ModalAnswer.h"
#include "XoqViewFixture.h"
#include "acquisition/BoardProbe.h"
#include "acquisition/SimBoard.h"
#include "SimBoardFirst.h"
#include "app/CommandIds.h"
#include "app/Profile.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "output/OutputCommands.h"
#include "output/export/BmpToWordDialog.h"
#include "output/office/WordRoutines.h"
#include "output/print/PrintSequence.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

using namespace xoq;

namespace {

bool waitUntil(const std::function<bool()>& cond)
{
    // A guard against a hang, not a measure of speed.
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}


class NoToWord : public CBmpToWordQuestion {
public:
    bool Ask(QWidget*) override { return false; }
};

// A print dialog that takes what it proposes.
class ProposedFile : public CPrintDialogs {
public:
    bool Print(QPrinter&, CPrintInfo& info, QWidget*) override
    {
        info.m_nFromPage = info.m_nToPage = 0;
        return true;
    }
    void Preview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*) override {}
};

// Every file below root.
QStringList filesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

void emptyFolder(const QString& root)
{
    for (const QFileInfo& e : QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath());
}

struct UnsavedPileExports : xoqtest::SimBoardFirst, xoqtest::ViewFixture {
    // The working folder, the folder the pile chooser offers, the home folder and the folder
    // the export commands' folder chooser is answered with.
    QTemporaryDir cwd, chooser, home, chosen;
    QString oldCwd = QDir::currentPath();
    QByteArray oldHome = qgetenv("HOME");
    QString oldPiles = GetProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"));
    QString oldProjects = GetProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"));
    NoToWord noToWord;
    CBmpToWordQuestion* oldQuestion = nullptr;
    ProposedFile proposedFile;
    CPrintDialogs* oldDialogs = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(board) << "XOQ_BOARD=sim chooses the simulated board";
        ViewFixture::SetUp();
        ASSERT_TRUE(cwd.isValid() && chooser.isValid() && home.isValid() && chosen.isValid());
        ASSERT_TRUE(QDir::setCurrent(cwd.path()));
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        oldQuestion = setBmpToWordQuestion(&noToWord);
        oldDialogs = setPrintDialogs(&proposedFile);
        RegisterOutputCommands();
        CPrnPara& p = doc->m_Settings.m_PrnPara;
        p.m_bWaveform = 1;
        p.m_bSummaryTable = 0;
        p.m_bSelectedOnly = 0;
        p.m_bSpectrum = 0;
        sampleAPile();
    }
    void TearDown() override
    {
        setPrintDialogs(oldDialogs);
        setBmpToWordQuestion(oldQuestion);
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), oldPiles);
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), oldProjects);
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldCwd);
        ViewFixture::TearDown();
    }

    // New Pile, then one blow on channel 1, stored and not saved; the pile number holds a
    // separator and code-page text.
    void sampleAPile()
    {
        doc->m_nProjectState = ProjectNew;
        doc->m_Settings.m_nAcceptMode = 1;
        doc->m_Settings.m_nSampleMethod = 0;  // one blow per Start
        view->show();
        view->OnInitialUpdate();
        {
            auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
            ASSERT_TRUE(doc->OnNewPile());
        }
        CQevPileInfo& h = doc->m_PileFile.m_Header;
        h.m_nChannelMode = 0;
        h.m_nSamples = 1024;
        h.m_nDelayPoints = -100;
        CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("东/7"));
        ASSERT_TRUE(view->RunCommand(ID_START_SAMPLING));
        ASSERT_TRUE(board->WaitUntilReading(10000));
        std::vector<float> blow(1280, 0.0f);
        for (int i = 0; i < 120; ++i)
            blow[size_t(356 + i)] = 1000.0f * float(std::sin(M_PI * i / 120));
        board->QueueBlow(blow, {});
        ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
        ASSERT_EQ(doc->m_nPileState, PileAcquired);
        ASSERT_TRUE(doc->PileFile().isEmpty());
        ASSERT_TRUE(doc->GetTitle().isEmpty());
        scripted.clear();
    }

    QStringList roots() const { return {cwd.path(), chooser.path(), home.path(), chosen.path()}; }
    QStringList written() const
    {
        QStringList all;
        for (const QString& r : roots())
            all << filesBelow(r);
        all.sort();
        return all;
    }
};

}

TEST_F(UnsavedPileExports, EveryExportLandsInItsFolderWithAReadableName)
{
    const struct World {
        const char* what;
        int projectState;
        const char* projectName;
        bool chooserOffered;  // the pile chooser's last folder is there
    } worlds[] = {
        {"no project, the pile chooser's folder", NoProject, "", true},
        {"no project, no folder offered", NoProject, "", false},
        {"a new project without a folder", ProjectNew, "Site", true},
    };
    // Where the command puts its files, given the job's base (folder and name) and the
    // folder named after the project inside the chosen folder (empty without a project).
    struct Where {
        QString jobBase;      // folder/name of the print pages, the PDF and the reports
        QString chosen;       // the chosen folder
        QString subfolder;    // Generate Bitmaps' folder inside it, "" without a project
        QString textFolder;   // Export Text's folder inside it
        int pages;            // pages of the print job
    };
    const struct Export {
        const char* what;
        std::function<void(UnsavedPileExports&)> run;
        std::function<QStringList(const Where&)> files;
    } exports[] = {
        {"Print to Bitmaps", [](UnsavedPileExports& t) { t.view->PrintToBitmaps(); },
         [](const Where& w) {
             QStringList f;
             for (int k = 1; k <= w.pages; ++k)
                 f << w.jobBase + QStringLiteral("-P%1.bmp").arg(k);
             return f;
         }},
        {"Generate Bitmaps",
         [](UnsavedPileExports& t) {
             t.scripted.files.push_back(t.chosen.path());
             t.view->GenerateBitmaps();
         },
         [](const Where& w) { return QStringList{w.chosen + w.subfolder + QStringLiteral("/东_7-1.bmp")}; }},
        {"Export Text",
         [](UnsavedPileExports& t) {
             t.scripted.files.push_back(t.chosen.path());
             auto answered = xoqtest::whenModal([](QWidget* w) { findControlAs<QAbstractButton>(w, 1)->click(); });
             t.view->ExportTextFiles();
         },
         [](const Where& w) { return QStringList{w.chosen + w.textFolder + QStringLiteral("/东_7.txt")}; }},
        {"Print to PDF",
         [](UnsavedPileExports& t) {
             // The printer has no file of the user's choosing yet.
             QPrinter& printer = ApplicationPrinter();
             printer.setOutputFileName(QString());
             printer.setOutputFormat(QPrinter::PdfFormat);
             t.view->FilePrint();
         },
         [](const Where& w) { return QStringList{w.jobBase + QStringLiteral(".pdf")}; }},
        {"English Word report", [](UnsavedPileExports& t) { t.view->ExportWordFiles(); },
         [](const Where& w) { return QStringList{w.jobBase + QStringLiteral(" Report.docx")}; }},
        {"Chinese Word report", [](UnsavedPileExports& t) { t.view->OutputToWord(); },
         [](const Where& w) { return QStringList{w.jobBase + QStringLiteral(" 检测报告.docx")}; }},
        // The sampled pile has no file to convert yet.
        {".SSS files", [](UnsavedPileExports& t) { t.doc->OnCmdMsg(ID_DATA_CONVERSION_1, nullptr); },
         [](const Where&) { return QStringList(); }},
        {".PRT files", [](UnsavedPileExports& t) { t.doc->OnCmdMsg(ID_DATA_CONVERSION_2, nullptr); },
         [](const Where&) { return QStringList(); }},
    };

    for (const World& world : worlds) {
        doc->m_nProjectState = world.projectState;
        doc->m_strProjectDir.clear();
        doc->m_strProjectPath.clear();
        CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QString::fromUtf8(world.projectName));
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), world.chooserOffered ? chooser.path() : QString());
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), QString());
        const QString folder = world.chooserOffered ? chooser.path() : home.path();
        const bool project = world.projectState != NoProject;
        for (const Export& e : exports) {
            SCOPED_TRACE(testing::Message() << world.what << ": " << e.what);
            scripted.clear();
            scripted.files.clear();
            scripted.answers.clear();
            e.run(*this);
            settle();
            Where where;
            where.jobBase = folder + u'/' + (project ? QString::fromUtf8(world.projectName) : QStringLiteral("东_7"));
            where.chosen = chosen.path();
            where.subfolder = project ? u'/' + QString::fromUtf8(world.projectName) : QString();
            where.textFolder = u'/' + (project ? QString::fromUtf8(world.projectName) : QStringLiteral("project"));
            where.pages = view->m_PrintJob.m_nTotalPages;
            QStringList expected = e.files(where);
            expected.sort();
            const QStringList got = written();
            EXPECT_EQ(got, expected) << scripted.texts().join(u'|').toStdString();
            for (const QString& f : got) {
                const QString name = QFileInfo(f).fileName();
                EXPECT_FALSE(name.startsWith(u'-')) << qPrintable(f);
                EXPECT_FALSE(name.startsWith(u'.')) << qPrintable(f);
            }
            EXPECT_TRUE(filesBelow(cwd.path()).isEmpty()) << "nothing in the working folder";
            for (const QString& r : roots())
                emptyFolder(r);
        }
    }
}
