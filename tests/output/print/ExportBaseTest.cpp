// Where exports go and what they are called before their suffix: the pile's file, the
// project's folder and name, the pile number in the folder the pile chooser offers (never the
// folder of projects), the home folder; names made one plain component; and the print dialog's print to file proposing the
// job's file instead of one in the working folder.
#include "ModalAnswer.h"
#include "QtPrinters.h"
#include "app/Profile.h"
#include "app/XoqDoc.h"
#include "output/print/ExportBase.h"
#include "output/print/PrintSequence.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// The chooser folders of the profile and the home folder, set for one test and put back.
struct ExportWorld {
    QTemporaryDir piles, projects, home;
    QString oldPiles = GetProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"));
    QString oldProjects = GetProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"));
    QByteArray oldHome = qgetenv("HOME");

    ExportWorld() { qputenv("HOME", QFile::encodeName(home.path())); }
    ~ExportWorld()
    {
        setChoosers(oldPiles, oldProjects);
        qputenv("HOME", oldHome);
    }
    static void setChoosers(const QString& piles, const QString& projects)
    {
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), piles);
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), projects);
    }
};

}

TEST(ExportFileName, OnePlainComponent)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"1-1", "1-1"},          {"A12", "A12"},         {"a/b\\c", "a_b_c"}, {"-3", "3"},
        {"--", ""},              {".hidden", "hidden"},  {"..", ""},          {"../x", "_x"},
        {" 东 7 ", "东 7"},      {"a\tb\nc\x7f", "abc"}, {"", ""},            {"x.y", "x.y"},
        {"- .-桩", "桩"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

TEST(ExportBaseOfFile, BesideThePileFileNamedUpToItsLastDot)
{
    const struct {
        const char* file;
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/d/P1.ABC.QEV", "/d", "P1.ABC", "/d/P1.ABC"},
        {"/d.x/P1", "/d.x", "P1", "/d.x/P1"},
        {"C:\\data\\Q.QEV", "C:\\data", "Q", "C:\\data/Q"},
        {"/A.QEV", "/", "A", "/A"},
        {"P1.QEV", "", "P1", "P1"},
        {"/d/.QEV", "/d", "pile", "/d/pile"},
        {"/d/-3.QEV", "/d", "3", "/d/3"},
    };
    for (const auto& c : cases) {
        const ExportBase b = ExportBaseOfFile(QString::fromUtf8(c.file));
        EXPECT_EQ(b.folder, QString::fromUtf8(c.folder)) << c.file;
        EXPECT_EQ(b.name, QString::fromUtf8(c.name)) << c.file;
        EXPECT_EQ(b.Path(), QString::fromUtf8(c.path)) << c.file;
    }
}

// Every way a document can hold its pile and project, for both kinds of export. Folders
// named "<piles>", "<projects>" and "<home>" are the world's; "<gone>" is a chooser folder
// that no longer exists.
TEST(ExportBaseOf, FromTheFilesAndNamesTheDocumentHolds)
{
    ExportWorld world;
    const QString gone = world.piles.filePath(QStringLiteral("gone"));
    const auto folder = [&](const char* f) {
        const QString s = QString::fromUtf8(f);
        if (s == u"<piles>")
            return world.piles.path();
        if (s == u"<projects>")
            return world.projects.path();
        if (s == u"<home>")
            return world.home.path();
        if (s == u"<gone>")
            return gone;
        return s;
    };
    enum Pile { Loaded, Sampled, ForeignRead, NoneShown };
    const struct Case {
        const char* what;
        Pile pile;
        const char* file;  // the pile's file, or the title it was given
        const char* pileNo;
        int projectState;
        const char* projectDir;
        const char* projectName;
        const char* pileChooser;
        const char* projectChooser;
        const char* pileFolder, *pileName;        // Pile scope
        const char* projectFolder, *projectBase;  // Project scope
    } cases[] = {
        {"pile file, no project", Loaded, "/data/A12.QEV", "B3", NoProject, "", "", "<piles>", "",
         "/data", "A12", "/data", "A12"},
        {"pile file in a project", Loaded, "/prj/A12.QEV", "B3", ProjectOnDisk, "/prj", "Bridge", "<piles>", "",
         "/prj", "A12", "/prj", "Bridge"},
        {"project without a name", Loaded, "/prj/A12.QEV", "B3", ProjectOnDisk, "/prj", " ", "", "",
         "/prj", "A12", "/prj", "project"},
        {"pile file outside the project", Loaded, "/data/A12.QEV", "B3", ProjectOnDisk, "/prj", "Bridge", "", "",
         "/data", "A12", "/prj", "Bridge"},
        {"read from a foreign file", ForeignRead, "/data/X.PTE", "B3", NoProject, "", "", "", "",
         "/data", "X", "/data", "X"},
        {"sampled, no project", Sampled, "", "东/7", NoProject, "", "", "<piles>", "<projects>",
         "<piles>", "东_7", "<piles>", "东_7"},
        {"sampled, no pile number", Sampled, "", "", NoProject, "", "", "<piles>", "",
         "<piles>", "pile", "<piles>", "pile"},
        {"sampled, pile number an option", Sampled, "", "-v", NoProject, "", "", "<piles>", "",
         "<piles>", "v", "<piles>", "v"},
        {"sampled, a title left from before", Sampled, "/old/B.QEV", "7", NoProject, "", "", "<piles>", "",
         "<piles>", "7", "<piles>", "7"},
        // The pile-file dialogs never open in the folder of projects.
        {"sampled, only the project chooser", Sampled, "", "7", NoProject, "", "", "", "<projects>",
         "<home>", "7", "<home>", "7"},
        {"sampled, pile chooser gone", Sampled, "", "7", NoProject, "", "", "<gone>", "<projects>",
         "<home>", "7", "<home>", "7"},
        // A closed project's folder is no business of the pile.
        {"sampled, a closed project's folder left", Sampled, "", "7", NoProject, "/prj", "Bridge", "<piles>", "<projects>",
         "<piles>", "7", "<piles>", "7"},
        {"sampled, chooser relative", Sampled, "", "7", NoProject, "", "", "piles", "",
         "<home>", "7", "<home>", "7"},
        {"sampled, no chooser", Sampled, "", "7", NoProject, "", "", "", "",
         "<home>", "7", "<home>", "7"},
        {"sampled into a project", Sampled, "", "7", ProjectOnDisk, "/prj", "Bridge", "<piles>", "",
         "/prj", "7", "/prj", "Bridge"},
        {"sampled into a new project without a folder", Sampled, "", "7", ProjectNew, "", "Site", "<piles>", "<projects>",
         "<piles>", "7", "<piles>", "Site"},
        {"sampled into a new project, no number", Sampled, "", "", ProjectNew, "", "Site", "<piles>", "",
         "<piles>", "Site", "<piles>", "Site"},
        {"nothing shown", NoneShown, "", "", NoProject, "", "", "<piles>", "",
         "<piles>", "pile", "<piles>", "pile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportWorld::setChoosers(folder(c.pileChooser), folder(c.projectChooser));
        CXoqDoc doc;
        const QString file = QString::fromUtf8(c.file);
        switch (c.pile) {
        case Loaded: doc.BindPile(CXoqDoc::PileBinding::FileRead, file); break;
        case ForeignRead: doc.BindPile(CXoqDoc::PileBinding::ForeignRead, file); break;
        case Sampled:
            doc.SetTitle(file);
            doc.BindPile(CXoqDoc::PileBinding::Acquired);
            // Whatever the title says, a sampled pile has no file.
            doc.SetTitle(file);
            break;
        case NoneShown: doc.BindPile(CXoqDoc::PileBinding::None); break;
        }
        CQevPileInfo::SetField(doc.m_PileFile.m_Header.m_szPileNo, QString::fromUtf8(c.pileNo));
        doc.m_nProjectState = c.projectState;
        doc.m_strProjectDir = QString::fromUtf8(c.projectDir);
        CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QString::fromUtf8(c.projectName));

        const ExportBase pile = ExportBaseOf(doc, ExportScope::Pile);
        EXPECT_EQ(pile.folder, folder(c.pileFolder));
        EXPECT_EQ(pile.name, QString::fromUtf8(c.pileName));
        const ExportBase job = ExportBaseOf(doc, ExportScope::Project);
        EXPECT_EQ(job.folder, folder(c.projectFolder));
        EXPECT_EQ(job.name, QString::fromUtf8(c.projectBase));
        EXPECT_EQ(job.Path(), folder(c.projectFolder) + u'/' + QString::fromUtf8(c.projectBase));
    }
}

// A printer without a file of its own: Qt's print dialog would propose one in the working
// folder for a print to file; it proposes the job's file instead, and with a file of the
// printer's own, that one.
TEST(PrintToFile, TheDialogProposesTheJobsFile)
{
    const struct {
        const char* printerFile;
        const char* proposed;
        const char* shown;
    } cases[] = {
        {"", "/piles/7.pdf", "/piles/7.pdf"},
        {"/chosen/earlier.pdf", "/piles/7.pdf", "/chosen/earlier.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printerFile);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(c.printerFile));
        CPrintInfo info;
        info.m_pPrinter = &printer;
        info.m_strProposedFile = QString::fromUtf8(c.proposed);
        QString shown = QStringLiteral("(no file field)");
        auto answered = xoqtest::whenModal([&shown](QWidget* w) {
            if (auto* file = w->findChild<QLineEdit*>(QStringLiteral("filename")))
                shown = file->text();
            static_cast<QDialog*>(w)->reject();
        });
        CPrintDialogs qtDialogs;
        EXPECT_FALSE(qtDialogs.Print(printer, info, nullptr));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
}
