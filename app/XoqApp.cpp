#include "XoqApp.h"

#include "AboutDlg.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "XoqDoc.h"
#include "common/LangTable.h"
#include "common/Registry.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/QtPrompt.h"
#include "platform/SoftAssert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace xoq {

namespace {
CXoqApp* g_pApp = nullptr;

const QString kLanguageKey = QStringLiteral("XOQ_LANGUAGE");
const QString kLanguageValue = QStringLiteral("LanguageFlag");
}

CXoqApp* AfxGetApp()
{
    return g_pApp;
}

CMainFrame* AfxGetMainFrame()
{
    return g_pApp ? g_pApp->MainFrame() : nullptr;
}

QString ActiveLanguageIni()
{
    if (g_pApp && !g_pApp->m_strLanguageIni.isEmpty())
        return g_pApp->m_strLanguageIni;
    return programFile(QStringLiteral("Language_Eng.ini"));
}

QString FileDialogTitle(FileDialogKind kind)
{
    const bool chinese = g_pApp && g_pApp->m_nLanguageFlag == 0;
    if (kind == FileDialogKind::Save)
        return chinese ? QStringLiteral("另存为") : QStringLiteral("Save As");
    return chinese ? QStringLiteral("打开") : QStringLiteral("Open");
}

QString PileChooserFolder()
{
    const QString last = GetProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"));
    if (QDir::isAbsolutePath(last) && QFileInfo(last).isDir())
        return QDir::cleanPath(last);
    const QString home = QDir::homePath();
    return QDir::isAbsolutePath(home) ? home : QDir::rootPath();
}

CXoqApp::CXoqApp()
{
    if (!g_pApp)
        g_pApp = this;
    // The global object is built before Qt starts; start-up sets the folder then.
    if (QCoreApplication::instance())
        m_strExeFolder = programFolder() + u'/';
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

CXoqApp::~CXoqApp()
{
    ExitInstance();
    if (g_pApp == this)
        g_pApp = nullptr;
}

// The file of the table, or the table inside the program when the file beside it could not
// be written: a message is never blank.
QString CXoqApp::LanguageFilePath(int32_t flag) const
{
    const QString name = flag != 0 ? QStringLiteral("Language_Eng.ini") : QStringLiteral("Language_Ch.ini");
    const QString file = ProgramFile(name);
    if (IsFileOpenable(file))
        return file;
    return QStringLiteral(":/lang/%1/%2").arg(uiLanguageId()).arg(name);
}

void CXoqApp::SplitCommandLineFile(const QString& arg, QString* file, QString* handOver)
{
    const qsizetype p = arg.indexOf(QStringLiteral("##"));
    if (p < 0) {
        *file = arg;
        handOver->clear();
        return;
    }
    *file = arg.left(p);
    *handOver = arg.mid(p + 2);
}

QString CXoqApp::CommandLineFileArgument(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(u'-') && !args[i].isEmpty())
            return args[i];
    return QString();
}

bool CXoqApp::InitInstance(const QStringList& args)
{
    // The program folder; files beside the program are built from it.
    m_strExeFolder = programFolder() + u'/';

    // The framework's profile and its own recent-file list.
    m_RecentFiles.ReadList();

    // Both language files are written at every start; then English is chosen, whatever the
    // registry holds.
    ExtractIniResource(kChineseIniResource, ProgramFile(QStringLiteral("Language_Ch.ini")));
    ExtractIniResource(kEnglishIniResource, ProgramFile(QStringLiteral("Language_Eng.ini")));
    m_nLanguageFlag = 1;
    m_strLanguageIni = LanguageFilePath(1);

    // The document, the main window with its panes and views.
    // Message boxes, unless a prompt of its own was installed before (the tests' scripted one).
    m_pPrompt = std::make_unique<QtPrompt>();
    if (Prompt* installed = setPrompt(m_pPrompt.get())) {
        setPrompt(installed);
        m_pPrompt.reset();
    }
    m_pDoc = std::make_unique<CXoqDoc>();
    m_pMainWnd = std::make_unique<CMainFrame>(m_pDoc.get());
    if (!m_pMainWnd->Create()) {
        ExitInstance();
        return false;
    }
    if (m_pPrompt)
        m_pPrompt->setParent(m_pMainWnd.get());

    // The desktop association of both file types.
    if (qEnvironmentVariableIsEmpty("XOQ_NO_DESKTOP_INTEGRATION")) {
        RegisterFileType(QStringLiteral(".DLX"), QStringLiteral("Xoq.Document"), QStringLiteral("Xoq Document"));
        RegisterFileType(QStringLiteral(".qev"), QStringLiteral("qevfile"), QStringLiteral("Qev Pile File"));
        // Once for both: two updates at the same time trip over each other's files.
        UpdateMimeDatabase();
    }

    // The command line: "file##hand-over file".
    QString file, handOver;
    SplitCommandLineFile(CommandLineFileArgument(args), &file, &handOver);
    // Paths as typed in the start folder: Save File and the upload need them whole.
    if (!file.isEmpty())
        file = QFileInfo(file).absoluteFilePath();
    if (!handOver.isEmpty())
        handOver = QFileInfo(handOver).absoluteFilePath();
    // The hand-over file holds the user, the server and the authority: it is deleted once
    // read, as the program that wrote it expects. Only a file read as one is deleted, and a
    // pile, project or foreign file never is, whatever it holds: a wrong name must not cost
    // the user a file.
    if (!handOver.isEmpty()) {
        CUploadParams read;
        if (CXoqDoc::GetFileKind(handOver) < 0 && CUploadParams::LoadIni(handOver, read)) {
            m_UploadParams = read;
            QFile::remove(handOver);
        } else {
            m_UploadParams = CUploadParams();
            prompt().message(QStringLiteral("%1 is not a hand-over file or could not be read. Nothing will be uploaded.")
                                 .arg(shownName(handOver)),
                             Prompt::Icon::Warning);
        }
    }

    // A new empty document, or the named file.
    if (file.isEmpty())
        m_pDoc->SetTitle(QStringLiteral("Untitled"));
    const bool opened = file.isEmpty() ? m_pDoc->OnNewDocument() : OpenDocumentFile(file);
    if (!opened) {
        ExitInstance();
        return false;
    }
    for (CDocView* v : m_pDoc->Views())
        v->OnInitialUpdate();
    m_pMainWnd->ActivateFrame();

    m_strCommandLineFile = file;

    m_pMainWnd->showMaximized();
    m_pMainWnd->setAcceptDrops(true);
    return true;
}

int CXoqApp::ExitInstance()
{
    if (m_pMainWnd) {
        // Taken out first: while the window and its views go, the application has none.
        std::unique_ptr<CMainFrame> frame = std::move(m_pMainWnd);
        if (m_pPrompt)
            m_pPrompt->setParent(nullptr);
        frame.reset();
        m_RecentFiles.WriteList();
    }
    m_pDoc.reset();
    if (m_pPrompt) {
        if (&prompt() == m_pPrompt.get())
            setPrompt(nullptr);
        m_pPrompt.reset();
    }
    return 0;
}

bool CXoqApp::OpenDocumentFile(const QString& path)
{
    XOQ_ASSERT(m_pDoc, return false);
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!m_pDoc->OnOpenDocument(full))
        return false;
    // The title keeps the whole path: Save File writes to it. A project keeps its own; a pile
    // is saved where the other ways of opening it save it.
    const QString name = CXoqDoc::GetFileKind(full) == KindProject ? full : CXoqDoc::PileSavePath(full);
    m_pDoc->SetPathName(name);
    m_pDoc->SetTitle(name);
    return true;
}

void CXoqApp::AddToRecentFileList(const QString& path)
{
    m_RecentFiles.Add(path);
}

void CXoqApp::SetLanguage(int32_t flag)
{
    CRegistry reg(HKEY_CURRENT_USER);
    if (!reg.Open(HKEY_CURRENT_USER))
        return;
    if (!reg.CreateKey(HKEY_CURRENT_USER, kLanguageKey))
        return;
    if (!reg.WriteDWORD(kLanguageValue, uint32_t(flag)))
        return;
    m_nLanguageFlag = flag;
    UpdateLanguageIniPath();
}

void CXoqApp::ReadLanguageFlag()
{
    CRegistry reg(HKEY_CURRENT_USER);
    if (!reg.Open(HKEY_CURRENT_USER))
        return;
    if (!reg.VerifyKey(HKEY_CURRENT_USER, kLanguageKey)) {
        if (!reg.CreateKey(HKEY_CURRENT_USER, kLanguageKey))
            return;
        if (!reg.WriteDWORD(kLanguageValue, uint32_t(m_nLanguageFlag)))
            return;
    }
    int32_t v = m_nLanguageFlag;
    if (reg.ReadDWORD(kLanguageValue, v))
        m_nLanguageFlag = v;
}

void CXoqApp::UpdateLanguageIniPath()
{
    m_strLanguageIni = LanguageFilePath(m_nLanguageFlag != 0 ? 1 : 0);
}

void CXoqApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}

void CXoqApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CXoqApp::OnFileNew()
{
    XOQ_ASSERT(m_pDoc, return);
    m_pDoc->SetTitle(QStringLiteral("Untitled"));
    m_pDoc->OnNewDocument();
}

void CXoqApp::OnFileOpen()
{
    const QString path = prompt().chooseOpenFile(FileDialogTitle(FileDialogKind::Open), QString(),
                                                 QStringLiteral("Xoq File (*.DLX)|*.DLX||"), kProjectExtension);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

// The desktop's form of the shell association: a shared-MIME-info package and a desktop
// entry in the user's data folder.
bool RegisterFileType(const QString& extension, const QString& typeName, const QString& description)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    QString slug = typeName.toLower();
    slug.replace(u'.', u'-');
    const QString mimeType = QStringLiteral("application/x-xoq-") + slug;
    const QString pattern = u'*' + extension.toLower();

    const QString mimeDir = data + QStringLiteral("/mime/packages");
    if (!QDir().mkpath(mimeDir))
        return false;
    QFile mime(mimeDir + QStringLiteral("/xoq-") + slug + QStringLiteral(".xml"));
    if (!mime.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString xml = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"%1\">\n"
                            "    <comment>%2</comment>\n"
                            "    <glob pattern=\"%3\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n")
                            .arg(mimeType, description.toHtmlEscaped(), pattern);
    if (mime.write(xml.toUtf8()) < 0)
        return false;
    mime.close();

    const QString appDir = data + QStringLiteral("/applications");
    if (!QDir().mkpath(appDir))
        return false;
    QFile entry(appDir + QStringLiteral("/xoq-") + slug + QStringLiteral(".desktop"));
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The program path is quoted so that a path with blanks opens the right file; the
    // placeholder stands outside the quotes, as desktop entries require.
    QString program = QCoreApplication::applicationFilePath();
    program.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    const QString desktop = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=xoq\n"
                                "Comment=%1\n"
                                "Exec=\"%2\" %f\n"
                                "MimeType=%3;\n"
                                "NoDisplay=true\n"
                                "Terminal=false\n")
                                .arg(description, program, mimeType);
    if (entry.write(desktop.toUtf8()) < 0)
        return false;
    entry.close();

    return true;
}

void UpdateMimeDatabase()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!data.isEmpty() && !update.isEmpty() && qEnvironmentVariableIsEmpty("XOQ_NO_DESKTOP_INTEGRATION"))
        QProcess::startDetached(update, {data + QStringLiteral("/mime")});
}

}
