#include "XoqDoc.h"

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
#include "processing/PileAnalyze.h"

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

bool CXoqDoc::ReadDocumentFile(const QString& path)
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
    const FileStatus st = loadWithArchive(path, [this](Archive& ar) { Serialize(ar); });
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
    DeleteContents();
    if (!ReadDocumentFile(path))
        return false;

    LoadRecentFiles();
    if (kind == KindProject) {
        m_nProjectState = ProjectOnDisk;
        m_pProjectInfo = &m_Project.m_Info;
        ++m_nProjectSerial;
        m_nCurProjectIndex = -1;  // an index into the list before
        UpdateAllViews(nullptr);
        m_strProjectPath = path;
        m_strProjectDir = GetFileDir(path);
        VerifyProjectFiles();
        // The pile still shown is an entry of this project only when its list names it.
        m_nCurProjectIndex = m_nPileState == PileOnDisk ? EntryOfFile(GetTitle()) : -1;
        OfferNewFiles(m_strProjectDir);
        WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), m_strProjectDir);
        m_Mru.AddProject(path);
    } else {
        m_bPileJustOpened = 1;
        m_nPileState = PileOnDisk;
        m_bNothingShown = 0;
        m_nSpectrumKind = 0;
        m_nCurChannel = 0;
        if (m_PileFile.CompactWaves() > 0 || kind == KindPteFile)
            ReprocessPile();
        // A pile of the open project's list is its entry; any other is none.
        m_nCurProjectIndex = EntryOfFile(PileSavePath(path));
        ++m_nPileShownSerial;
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

bool CXoqDoc::OnSaveDocument(const QString& path)
{
    // Nothing would be written for another extension: the file must not be emptied.
    if (GetFileKind(path) < 0) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
    if (m_bPileModified == 1)
        OnSaveFile();
    // The counts and velocities stored are those of the entries and files as they are now.
    if (GetFileKind(path) == KindProject)
        CollectProjectPileInfo();
    // Each flag is cleared only by its own successful write: the pile's by Save File, the
    // project's here.
    const FileStatus st = storeWithArchive(path, [this](Archive& ar) { Serialize(ar); });
    if (!st) {
        prompt().message(QStringLiteral("Failed to save document."), Prompt::Icon::Warning);
        return false;
    }
    if (GetFileKind(path) == KindProject)
        m_bProjectModified = 0;
    return true;
}

bool CXoqDoc::CanCloseFrame()
{
    if (!AskSaveProject())
        return false;
    m_bProjectModified = 0;
    if (!AskSavePileFile())
        return false;
    m_bPileModified = 0;
    return true;
}

void CXoqDoc::ReprocessPile()
{
    CPileAnalyze engine;
    engine.m_pPile = &m_PileFile;
    engine.m_pHeader = &m_PileFile.m_Header;
    // The engine relies on a current wave inside the pile.
    engine.m_nCurWave = (m_nCurChannel >= 0 && m_nCurChannel < m_PileFile.m_nWaves) ? m_nCurChannel : 0;
    engine.m_bAllWaves = m_Settings.m_bAllChannels;
    engine.m_bAutoIdentify = m_Settings.m_bAutoIdentify;
    engine.ReprocessAll();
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
