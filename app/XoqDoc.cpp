#include "XoqDoc.h"

#include "DocCommand.h"
#include "MainFrame.h"
#include "Profile.h"
#include "WaveViewEntry.h"
#include "XoqApp.h"
#include "common/Helpers.h"
#include "common/LangTable.h"
#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

namespace xoq {

namespace {
// The framework's standard reports of a failed open or save.
const char* const kFailedToOpen = "Failed to open document.";
const char* const kBadFormat = "Unexpected file format.";
}

CXoqDoc::CXoqDoc() : m_pUndo(std::make_unique<CUndoStack>())
{
    RegisterCommands();
    RegisterForwarders();
    RegisterSamplingCommands();
}

CXoqDoc::~CXoqDoc()
{
    m_pUndo.reset();
    ClearOverlap();
}

QString CXoqDoc::SettingsPath()
{
    if (CXoqApp* app = AfxGetApp())
        return app->ProgramFile(QLatin1String(CIniData::FileName));
    return programFile(QLatin1String(CIniData::FileName));
}

QString CXoqDoc::Msg(int n)
{
    return LoadLangString(n, ActiveLanguageIni());
}

int16_t CXoqDoc::GetFileKind(const QString& path)
{
    const QString ext = GetFileExt(GetFileName(path)).toLower();
    if (ext == u"dlx")
        return KindProject;
    if (ext == u"qev")
        return KindPileFile;
    if (ext == u"pte")
        return KindPteFile;
    return -1;
}

bool CXoqDoc::OnNewDocument()
{
    DeleteContents();
    SetPathName(QString(), false);
    LoadRecentFiles();
    m_Settings.Read(SettingsPath());
    UpdateAllViews(nullptr);
    return true;
}

bool CXoqDoc::ReadDocumentFile(const QString& path, FileContent& read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompt().message(QLatin1String(kFailedToOpen), Prompt::Icon::Warning);
        return false;
    }
    // An empty file holds no project and no pile: reading nothing would show the old pile
    // under the new name.
    const bool empty = file.size() == 0;
    file.close();
    if (empty) {
        prompt().message(Msg(204), Prompt::Icon::Warning);
        return false;
    }
    const PileFileKind oldKind = m_PileFile.m_nKind;
    // The records read into fresh objects and take them over only when the whole read
    // succeeded, so a failure leaves the document as it was.
    const FileStatus st = loadWithArchive(path, [this](Archive& ar) { Serialize(ar); }, &read);
    if (!st) {
        m_PileFile.m_nKind = oldKind;
        prompt().message(QLatin1String(st.code == FileStatus::CannotOpen ? kFailedToOpen : kBadFormat), Prompt::Icon::Warning);
        return false;
    }
    return true;
}

bool CXoqDoc::OnOpenDocument(const QString& path)
{
    const int16_t kind = GetFileKind(path);
    if (kind < 0) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
    CDocCommand command(*this);
    DeleteContents();
    FileContent read;
    if (!ReadDocumentFile(path, read))
        return false;

    LoadRecentFiles();
    if (kind == KindProject) {
        m_nProjectState = ProjectOnDisk;
        m_pProjectInfo = &m_Project.m_Info;
        ++m_nProjectSerial;
        m_strProjectPath = path;
        m_strProjectDir = GetFileDir(path);
        m_ProjectSeen = read;
        ForgetEntryIds();
        // The pile still shown is an entry of this project only when its list names its file.
        FindOpenEntry();
        UpdateAllViews(nullptr);
        VerifyProjectFiles();
        OfferNewFiles(m_strProjectDir);
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), m_strProjectDir);
        m_Mru.AddProject(path);
    } else {
        m_nCurChannel = 0;
        const bool reprocess = m_PileFile.CompactWaves() > 0 || kind == KindPteFile;
        if (reprocess)
            ReprocessPile();
        BindPile(kind == KindPteFile ? PileBinding::ForeignRead : PileBinding::FileRead, path, reprocess ? 1 : 0, read);
        UpdateAllViews(nullptr);
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), GetFileDir(path));
        m_Mru.AddFile(path);
    }
    m_Settings.Read(SettingsPath());
    m_bNonPitMode = m_Settings.m_bNonPitMode;
    return true;
}

void CXoqDoc::Serialize(Archive& ar)
{
    const auto* file = qobject_cast<const QFileDevice*>(ar.device());
    const int16_t kind = GetFileKind(file ? file->fileName() : QString());
    if (kind == KindProject) {
        m_Project.Serialize(ar);
    } else if (kind == KindPileFile || kind == KindPteFile) {
        m_PileFile.m_nKind = PileFileKind(kind);
        m_PileFile.Serialize(ar);
    } else {
        prompt().message(Msg(292), Prompt::Icon::Warning);
    }
}

void CXoqDoc::ReprocessPile()
{
    ReprocessFile(m_PileFile);
    m_bPileModified = 1;
}

void CXoqDoc::CollectProjectPileInfo()
{
    if (m_nProjectState == NoProject)
        return;
    const int32_t n = m_Project.BuildSelectedList();
    m_Project.m_nValidCount = n;
    m_Project.m_Info.m_nPilesCounted = int16_t(n);
    if (n <= 1) {
        m_Project.m_Info.ClearStatistics();
        return;
    }
    // Only headers that were read take part in the statistics: a pile file that cannot be
    // read is left out instead of counting as a default header.
    m_Project.m_arrPileInfo.clear();
    m_Project.m_arrPileInfo.shrink_to_fit();
    m_Project.m_arrPileInfo.reserve(size_t(n));
    for (int32_t index : m_Project.m_arrValid) {
        const QString path = m_Project.GetPileFilePath(m_strProjectDir, index);
        if (path.isEmpty())
            continue;
        CQevFile pile;
        if (LoadObject(path, pile, false))
            m_Project.m_arrPileInfo.push_back(pile.m_Header);
    }
    m_Project.UpdateStatistics();
    m_bProjectModified = 1;
}

void CXoqDoc::LoadRecentFiles()
{
    CXoqApp* app = AfxGetApp();
    m_Mru.SetIniPath((app ? app->m_strExeFolder : programFolder() + u'/') + QStringLiteral("MruFile.ini"));
    m_Mru.LoadProjects();
    m_Mru.LoadFiles();
}

void CXoqDoc::OnClearRecentPiles()
{
    m_Mru.ClearFiles();
}

void CXoqDoc::OnClearRecentProjects()
{
    m_Mru.ClearProjects();
}

bool CXoqDoc::CheckUploadParams(int16_t mode) const
{
    const CXoqApp* app = AfxGetApp();
    if (!app)
        return false;
    const CUploadParams& p = app->m_UploadParams;
    const QString& file = app->m_strCommandLineFile;
    if (mode == 1)
        return !p.m_FID.isEmpty() && !file.isEmpty();
    if (mode == 0)
        return !p.m_Username.isEmpty() && !p.m_FID.isEmpty() && !file.isEmpty() && !p.m_Port.isEmpty() &&
               !p.m_IP.isEmpty() && p.m_Authority.toUpper() != u"R";
    return false;
}

QString CXoqDoc::PileSavePath(const QString& path)
{
    // Names are case-sensitive here: "P1.QEV" and "P1.qev" are two files.
    return GetFileKind(path) == KindPileFile ? path : RemoveFileExt(path) + QStringLiteral(".qev");
}

QString CXoqDoc::HandOverPilePath()
{
    const CXoqApp* app = AfxGetApp();
    return app ? PileSavePath(app->m_strCommandLineFile) : QString();
}

bool CXoqDoc::IsCommandLinePile() const
{
    const QString title = GetTitle();
    const QString handed = HandOverPilePath();
    // A pile without a file of its own ("Untitled", just acquired) is never the handed-over one.
    if (title.isEmpty() || handed.isEmpty() || QFileInfo(title).isRelative() || QFileInfo(handed).isRelative())
        return false;
    // Compared as files: names alone miss a hard link, and another letter case on a file
    // system that ignores case.
    return isSameFile(title, handed);
}

QString CXoqDoc::HandOverUploadName()
{
    const CXoqApp* app = AfxGetApp();
    if (!app || app->m_strCommandLineFile.isEmpty())
        return QString();
    return RemoveFileExt(GetFileName(app->m_strCommandLineFile)) + QStringLiteral(".qev");
}

void CXoqDoc::UploadPileFile()
{
    // The server takes the file as the revised one of its file id: only that file is sent.
    if (IsCommandLinePile())
        UploadCommandLinePile();
}

void CXoqDoc::UploadCommandLinePile()
{
    if (!CheckUploadParams(0))
        return;
    const CXoqApp* app = AfxGetApp();
    const CUploadParams& p = app->m_UploadParams;
    if (p.m_Authority.compare(QLatin1String("W"), Qt::CaseInsensitive) != 0) {
        prompt().message(QStringLiteral("您没有修改数据的权限，不能回传"), Prompt::Icon::Warning);
        return;
    }
    auto job = std::make_unique<CUploadInfo>();
    // The bytes of the file as saved; the name the server may rely on.
    job->m_strFilePath = HandOverPilePath();
    job->m_Params = p;
    job->m_Params.m_Filename = HandOverUploadName();
    StartUpload(std::move(job), AfxGetMainFrame());
}

void CXoqDoc::ForEachWaveView(const std::function<void(IWaveViewEntry&)>& fn)
{
    const std::vector<CDocView*> views = Views();
    for (CDocView* v : views)
        if (auto* w = dynamic_cast<IWaveViewEntry*>(v))
            fn(*w);
}

bool CXoqDoc::RunOwnCommand(CommandId id)
{
    return OnCmdMsg(id, nullptr);
}

}
