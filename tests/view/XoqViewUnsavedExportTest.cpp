// Every export of a pile sampled on the simulated board and never saved: where each one's
// files land and what they are called when the pile has no file (without a project, and in a
// new project that has no folder yet). They land where the program's own pile-file dialogs
// open, whatever folder the profile keeps for projects, and never in the working folder.
#include "WaitUntil.h"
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
#include "platform/QtPrompt.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <optional>

using namespace xoq;
using xoqtest::waitUntil;

namespace {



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

// Questions as the script answers them, the file dialogs the program's own.
class RealFileDialogs : public ScriptedPrompt {
public:
    QString chooseOpenFile(const QString& c, const QString& d, const QString& f, const QString& e) override
    {
        return m_qt.chooseOpenFile(c, d, f, e);
    }
    QStringList chooseOpenFiles(const QString& c, const QString& d, const QString& f, const QString& e) override
    {
        return m_qt.chooseOpenFiles(c, d, f, e);
    }
    QString chooseSaveFile(const QString& c, const QString& p, const QString& f, const QString& e) override
    {
        return m_qt.chooseSaveFile(c, p, f, e);
    }

private:
    QtPrompt m_qt;
};

void emptyFolder(const QString& root)
{
    for (const QFileInfo& e : QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively() : QFile::remove(e.filePath());
}

struct UnsavedPileExports : xoqtest::SimBoardFirst, xoqtest::ViewFixture {
    // The working folder, the profile's folder of pile files, the home folder and the folder
    // the export commands' folder chooser is answered with; and the profile's folder of
    // projects, where a project was opened before.
    QTemporaryDir cwd, piles, home, chosen, projects;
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
        ASSERT_TRUE(cwd.isValid() && piles.isValid() && home.isValid() && chosen.isValid() && projects.isValid());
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
        view->show();
        view->OnInitialUpdate();
        {
            auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
            ASSERT_TRUE(doc->OnNewPile());
        }
        takeABlow();
    }
    void takeABlow()
    {
        doc->m_Settings.m_nAcceptMode = 1;
        doc->m_Settings.m_nSampleMethod = 0;  // one blow per Start
        CQevPileInfo& h = doc->m_PileFile.m_Header;
        h.m_nChannelMode = 0;
        h.m_nSamples = 1024;
        h.m_nDelayPoints = -100;
        CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("东/7"));
        ASSERT_TRUE(view->RunCommand(ID_START_SAMPLING));
        ASSERT_TRUE(board->WaitUntilReading(10000));
        board->QueueBlow(halfSineBlow(), {});
        ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
        ASSERT_EQ(doc->m_nPileState, PileAcquired);
        ASSERT_TRUE(doc->PileFile().isEmpty());
        ASSERT_TRUE(doc->GetTitle().isEmpty());
        scripted.clear();
    }

    static void setProfile(const QString& pileFolder, const QString& projectFolder)
    {
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), pileFolder);
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), projectFolder);
    }

    // The sample project in the project folder, opened as the program opens a project given
    // on its command line: shown without a pile, its folder the profile's folder of projects.
    void openTheSampleAsOnTheCommandLine()
    {
        emptyFolder(projects.path());
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        for (const QString& f : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), projects.filePath(f))) << qPrintable(f);
        const QString prj = projects.filePath(QStringLiteral("Sample.DLX"));
        ASSERT_TRUE(doc->OnOpenDocument(prj));
        doc->SetPathName(prj);
        doc->SetTitle(prj);
        ASSERT_EQ(GetProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir")), projects.path());
    }

    // New Project named name with no file chosen, started empty for sampling; its New Pile
    // takes a blow. The pile sampled before is given up.
    void newProjectFilledBySampling(const QString& name)
    {
        scripted.files.clear();
        scripted.answers = {Prompt::Answer::No, Prompt::Answer::Yes};
        {
            std::optional<xoqtest::ModalAnswer> settings;
            auto info = xoqtest::whenModal([&](QWidget* w) {
                auto* edit = findControlAs<QLineEdit>(w, 1041);
                ASSERT_TRUE(edit);
                edit->setText(name);
                settings.emplace(xoqtest::whenModal([](QWidget* d) { static_cast<QDialog*>(d)->accept(); }));
                static_cast<QDialog*>(w)->accept();
            });
            doc->OnNewProject();
        }
        ASSERT_EQ(doc->m_nProjectState, ProjectNew);
        ASSERT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName), name);
        ASSERT_EQ(doc->m_nPileState, PileAcquired);
        takeABlow();
    }

    // The folder the program's own file dialog opens in when command shows it; the dialog is
    // cancelled, and the questions before it are answered No.
    QString offeredBy(const std::function<void()>& command)
    {
        RealFileDialogs real;
        PromptGuard dialogs(&real);
        QString folder = QStringLiteral("(no file dialog)");
        auto answered = xoqtest::whenModal([&folder](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dlg) << w->metaObject()->className();
            folder = dlg->directory().absolutePath();
            dlg->reject();
        });
        command();
        return folder;
    }

    QStringList roots() const { return {cwd.path(), piles.path(), home.path(), chosen.path()}; }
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

TEST_F(UnsavedPileExports, EveryExportLandsWhereThePileFileDialogsOpen)
{
    const QString gone = piles.filePath(QStringLiteral("gone"));
    const struct World {
        const char* what;
        // Leaves the sampled pile unsaved in the world: the profile's folders, the project.
        std::function<void(UnsavedPileExports&)> make;
        const char* offered;      // "piles" or "home": the folder the pile-file dialogs open in
        const char* projectName;  // empty without a project
    } worlds[] = {
        {"no project, the folders of piles and of projects apart",
         [](UnsavedPileExports& t) { t.setProfile(t.piles.path(), t.projects.path()); }, "piles", ""},
        {"no project, no folder of piles yet",
         [](UnsavedPileExports& t) { t.setProfile(QString(), t.projects.path()); }, "home", ""},
        {"no project, the folder of piles gone",
         [&gone](UnsavedPileExports& t) { t.setProfile(gone, t.projects.path()); }, "home", ""},
        {"a new project without a folder, the folders of piles and of projects apart",
         [](UnsavedPileExports& t) {
             t.setProfile(t.piles.path(), t.projects.path());
             t.doc->m_nProjectState = ProjectNew;
             CQevPileInfo::SetField(t.doc->m_Project.m_Info.m_szProjectName, QStringLiteral("Site"));
         },
         "piles", "Site"},
        // As found: a project opened before from its folder, then New Project with no file
        // chosen and a pile sampled into it.
        {"a project opened before, a new project filled by sampling, no folder of piles yet",
         [](UnsavedPileExports& t) {
             t.setProfile(QString(), QString());
             t.openTheSampleAsOnTheCommandLine();
             t.newProjectFilledBySampling(QStringLiteral("Site5"));
         },
         "home", "Site5"},
        {"a project opened before, a new project filled by sampling, a folder of piles from before",
         [](UnsavedPileExports& t) {
             t.setProfile(t.piles.path(), QString());
             t.openTheSampleAsOnTheCommandLine();
             t.newProjectFilledBySampling(QStringLiteral("Site5"));
         },
         "piles", "Site5"},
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
        SCOPED_TRACE(world.what);
        doc->m_nProjectState = NoProject;
        doc->m_strProjectDir.clear();
        doc->m_strProjectPath.clear();
        CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QString());
        world.make(*this);
        if (HasFatalFailure())
            return;
        scripted.clear();
        ASSERT_EQ(doc->m_nPileState, PileAcquired);
        ASSERT_TRUE(doc->PileFile().isEmpty());
        const QString folder = QString::fromUtf8(world.offered) == u"piles" ? piles.path() : home.path();
        // Where the user would look for the pile: its save dialog, and the pile-file dialog.
        EXPECT_EQ(offeredBy([this] { doc->OnSaveFileAs(); }), folder) << "Save File As";
        EXPECT_EQ(offeredBy([this] { doc->OnOpenFile(); }), folder) << "Open File";
        ASSERT_EQ(doc->m_nPileState, PileAcquired);

        const QString project = QString::fromUtf8(world.projectName);
        const QStringList projectFolder = filesBelow(projects.path());
        for (const Export& e : exports) {
            SCOPED_TRACE(e.what);
            scripted.clear();
            scripted.files.clear();
            scripted.answers.clear();
            e.run(*this);
            settle();
            Where where;
            where.jobBase = folder + u'/' + (project.isEmpty() ? QStringLiteral("东_7") : project);
            where.chosen = chosen.path();
            where.subfolder = project.isEmpty() ? QString() : u'/' + project;
            where.textFolder = u'/' + (project.isEmpty() ? QStringLiteral("project") : project);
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
            EXPECT_EQ(filesBelow(projects.path()), projectFolder) << "nothing in the folder of projects";
            for (const QString& r : roots())
                emptyFolder(r);
            for (const QString& f : filesBelow(projects.path()))
                if (!projectFolder.contains(f))
                    QFile::remove(f);
        }
    }
}
