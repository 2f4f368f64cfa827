#pragma once
// The program's one document: it owns the open project, the current pile file, the settings,
// the recent lists and the undo history, keeps the project and pile states with their
// modified flags, opens and saves projects and pile files, and routes the waveform commands
// to the waveform view whatever pane is active.
#include "Document.h"
#include "MruFile.h"
#include "UndoStack.h"
#include "records/DlxFile.h"
#include "records/IniData.h"
#include "records/QevFile.h"

#include "platform/FileIdentity.h"
#include "platform/FileIo.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace xoq {

class ISamplingEntry;
class IWaveViewEntry;
struct AcquiredSavePlan;

// The values of CXoqDoc::m_nProjectState.
enum ProjectState : int32_t {
    NoProject = 0,
    ProjectOnDisk = 1,  // read from its file or saved
    ProjectNew = 2,     // new, not yet saved
};

// The values of CXoqDoc::m_nPileState.
enum PileState : int32_t {
    NoPile = 0,
    PileOnDisk = 1,    // loaded from a file or saved
    PileAcquired = 2,  // acquired from the instrument, not yet saved
};

class CXoqDoc : public CDocument {
public:
    CXoqDoc();
    ~CXoqDoc() override;

    // --- Members, read and written directly by the views, printing and acquisition.
    std::unique_ptr<CUndoStack> m_pUndo;
    CQevFile m_PileFile;
    CQevComInfo* m_pProjectInfo = nullptr;  // set once a project was opened or made; never reset
    CDlxFile m_Project;
    CIniData m_Settings;
    QString m_strProjectPath;
    QString m_strProjectDir;  // without a trailing separator
    CMruFile m_Mru;
    int32_t m_nProjectState = NoProject;  // a ProjectState
    int32_t m_bProjectModified = 0;
    int32_t m_nPileState = NoPile;  // a PileState
    int32_t m_bPileModified = 0;
    int32_t m_bPileJustOpened = 0;
    int32_t m_bNothingShown = 1;
    int32_t m_nLastEdited = 0;  // 0 pile length, 1 wave velocity
    int32_t m_nCurChannel = 0;
    int32_t m_bNonPitMode = 0;
    int32_t m_nSpectrumKind = 0;  // 0 waveform, 1 amplitude spectrum, 2 auto-power spectrum
    // The project entry of the pile shown, or -1 while the pile shown is no entry (acquired
    // and not saved yet, opened from outside the list, read from a foreign file and not saved
    // yet, or no pile). Found by the pile's file among the entries, never set by hand.
    int32_t m_nCurProjectIndex = -1;
    int32_t m_nSamplingSetups = 0;
    int32_t m_bSampling = 0;
    int16_t m_nOverlapCount = 0;
    std::vector<CPileData> m_arrOverlapRaw;
    std::vector<CPileData> m_arrOverlapProcessed;
    int16_t m_bForceSpectrum = 0;
    uint8_t m_bZoomArea = 0;
    uint8_t m_bAlignPileHeads = 1;

    // Every command of the document runs as one command of the rules on its files.
    bool OnCmdMsg(CommandId id, CCmdUI* ui) override;
    // A command of any target on the document's chain: the views hear of what it changed of
    // the document's files once, when the outermost command ends.
    void BeginCommand() override;
    void EndCommand() override;

    // --- Framework operations.
    bool OnNewDocument();
    // Opens a project or a pile file by its extension. The file is read into temporaries that
    // replace the document's records only when the whole read succeeded.
    bool OnOpenDocument(const QString& path);
    // Reads or writes the project or the pile file, chosen by the archive file's extension.
    void Serialize(Archive& ar);
    bool OnSaveDocument(const QString& path);
    void OnCloseDocument() {}
    void DeleteContents() override {}
    // Asks to save the project and the pile; false keeps the window open (a save that was
    // asked for failed).
    bool CanCloseFrame();
    // 0 project, 1 pile file, 2 foreign tagged file, -1 any other extension.
    static int16_t GetFileKind(const QString& path);
    void ReprocessPile();
    void CollectProjectPileInfo();

    // --- Recent lists.
    void LoadRecentFiles();
    void OnClearRecentPiles();
    void OnClearRecentProjects();

    // --- Project and pile files: what opening, saving and closing rest on.
    // Reads a pile file of the given kind into pile (left as it was on failure). With report,
    // a file that cannot be opened shows message 199 and a damaged one the standard report.
    // read, when given, gets the bytes this read read.
    bool LoadObject(const QString& path, CQevFile& pile, bool report, FileContent* read = nullptr);
    // The writes of a pile and of the project to a path. Each replaces an existing file only
    // for a reason the command gave (see WriteReason); a new file replaces nothing.
    // read: the bytes the command read of path before it changed the pile; someone else's
    // save since then is asked about before it is replaced.
    bool SaveObject(const QString& path, CQevFile& pile, const std::optional<FileContent>& read = std::nullopt);
    bool SavePileFile(const QString& path);
    bool SaveProjectFile(const QString& path);
    // The save questions; false when the user asked for a save that did not succeed.
    bool AskSavePileFile();
    bool AskSaveProject();
    // Save File, with the upload; true when the pile was written.
    bool OnSaveFile();
    // A project name as one component of a path (the project's folder and file name).
    static QString ProjectFileStem(const QString& projectName);
    bool OnSaveProject();
    bool OnSaveProjectAs();
    // False when a save that was asked for failed: the project then stays open.
    bool OnCloseProject();
    // New Project: the project-information dialog, then the pile files of the project.
    void OnNewProject();
    void OnOpenProject();
    void OpenRecentProject(int i);
    void OpenRecentPile(int i);
    void OnOpenFile();
    bool OnSaveFileAs();
    // Asks for pile files and adds them, or every pile file of their folder.
    bool AddFilesToProject();
    void OnProjectInfo();
    void OnStatistics();
    // The check at opening: entries whose files are missing or empty go (the files stay),
    // entries that name one file become one.
    void VerifyProjectFiles();
    void OfferNewFiles(const QString& folder);
    static int16_t ListPileFiles(const QString& folder, QStringList& list);
    void AddFilesToProjectList(const QStringList& paths);
    // The entry whose file path is, found by the file's identity (another name of a listed
    // file is that entry); -1 when none is.
    int32_t EntryOfFile(const QString& path) const;
    // Whether an entry's 100-byte field holds name whole, as a plain file name; the check
    // with its message, for every place where a file name becomes an entry.
    static bool EntryCanHold(const QString& name);
    static bool CheckEntryName(const QString& name);
    static QString InvalidPathText(const QString& name);
    // The file path names where that is one file whatever the letter case: path when it is
    // there or nothing of its name is, else the file of its folder whose name differs in
    // letter case only (none for which taken says true).
    static QString FileOfName(const QString& path, const std::function<bool(const QString&)>& taken = {});
    // A name refused as an entry's because the program reads it as another kind of file.
    static QString NotAPileFileText(const QString& name);
    // A name the program reads as a foreign file or a project wherever it meets it.
    static bool NamesAnotherKind(const QString& name);
    // A write refused because path's folder is not there.
    static QString MissingFolderText(const QString& path);
    void AddFileToProject(const QString& path);
    static bool FindProjectFile(const QString& folder);
    // Copies every listed file to its target (CopyTargets); per entry, where its file now is
    // (copied, or there already), or an empty text when it is not there; why, when given,
    // gets per entry the reason it is not there (empty where it is).
    QStringList CopyProjectFiles(const QString& source, const QStringList& targets, QStringList* why = nullptr);
    static bool IsFileReadable(const QString& path);
    // Copies source over target; an existing target only after a Yes to the question naming it.
    bool CopyFileWithPrompt(const QString& source, const QString& target);
    enum class CopyOutcome { Copied, SameFile, Kept, Failed };
    CopyOutcome CopyWithPrompt(const QString& source, const QString& target);
    // Loads entry i of the project as the current pile; an index outside the list is refused.
    bool OpenProjectFile(int i);
    // Open Project and Open File after their file dialogs (also the files dropped on the window).
    bool OpenProjectPath(const QString& path);
    bool OpenPilePath(const QString& path);
    // A dropped file: a project as Open Project, a pile file as Open File.
    bool OpenDroppedFile(const QString& path);

    // --- The pile shown. BindPile is the one way another pile (or none) comes to be shown or
    // the pile shown gets another file: title, pile state, modified flag and open entry change
    // together.
    enum class PileBinding {
        FileRead,     // read from file as a pile file
        ForeignRead,  // read from a foreign file: saved as the pile file beside it
        FileWritten,  // the pile shown, now held by file (written or copied there)
        Unfiled,      // the pile shown, whose own file is gone: saved as a new pile, under file
        Acquired,     // new from the board, no file yet
        None,         // nothing shown
    };
    // seen: the bytes the document last read or wrote of file, as the read or write gave them.
    void BindPile(PileBinding how, const QString& file = QString(), int32_t modified = 0,
                  const std::optional<FileContent>& seen = std::nullopt);
    // The file the pile shown was read from or last written to; empty while it has none (no
    // pile, acquired, or read from a foreign file and not saved yet).
    const QString& PileFile() const { return m_strPileFile; }
    // The folder the save dialog offers a pile that has no file yet, and so where that pile's
    // exports go: the open project's folder, where its piles are kept, else the pile-file
    // dialogs' own (PileChooserFolder). A new project without files has no folder yet, and a
    // closed project's is no business of the pile.
    QString UnsavedPileFolder() const;
    // Counted up whenever another pile (or none) comes to be shown.
    uint32_t PileShownSerial() const { return m_nPileShownSerial; }
    // Counts the projects opened, made, closed and saved as another project file (Save
    // Project As): the project the user works on is then another one.
    uint32_t ProjectSerial() const { return m_nProjectSerial; }
    // An edit of the pile shown, or of the project's list or information.
    void MarkPileEdited() { m_bPileModified = 1; }
    void MarkProjectEdited() { m_bProjectModified = 1; }
    // A blow stored into the acquired pile: field data that Undo must never take out again.
    void BlowStored();

    // --- The project's entries. Every change of them is one of these: each keeps both entry
    // counts and the total of piles, one entry per file, marks the project modified and finds
    // the open entry again.
    // Appends an entry for name, or gives the one that already names that file.
    int32_t AppendProjectEntry(const QString& name, int16_t valid);
    // Removes these entries; true when the open entry was one of them.
    bool RemoveProjectEntries(std::vector<int32_t> indices);
    // The pile list's Remove: the entries go, and with deleteForEver (after its question)
    // their files, each only when no remaining entry names it. False when nothing changed.
    bool RemoveFilesFromProject(std::vector<int32_t> entries, bool deleteForEver);
    // The pile list's rename of entry's file to the typed name; the file moves first.
    bool RenameProjectEntry(int32_t entry, const QString& typed);
    // Entry i's key, which stays with the entry through every change of the list (its place,
    // name and validity); 0 outside the entries. An entry read again from the project file,
    // or made anew, has another.
    uint64_t EntryKey(int32_t i) const;
    // The entries in a new order: order[k] is the index of the entry that goes to place k.
    bool ReorderProjectEntries(const std::vector<int32_t>& order);
    void ToggleEntriesValid(const std::vector<int32_t>& entries);
    void SetEntryValid(int32_t entry, int16_t valid);
    void SetAllEntriesValid(int16_t valid);
    // A mark on the pile shown makes its entry valid.
    void MarkShownEntryValid();
    // Batch: the header groups of the pile shown copied into every other entry's file.
    void BatchFiles(const uint8_t* flags, bool lockLengthVelocity, bool velocityToTens, bool reprocess);
    // File Names as Pile Numbers, after its question.
    void PileNumbersFromFileNames();
    // What works from the files (statistics, the summary workbook, bitmaps) asks about unsaved
    // edits first: Yes saves; No writes nothing and the edits stay. False when a save failed.
    bool SaveEditsFirst();
    // Every channel of pile processed again from its raw wave, as the pile shown is.
    void ReprocessFile(CQevFile& pile);

    // What is broken of the document's own rules on its files: each entry names an existing
    // file of the project's folder, no two entries one file, the counts and the total match
    // the entries, the open entry is the entry of the pile's file. Empty when all hold. For
    // the tests; nothing on the program's paths calls it.
    QStringList BrokenInvariants() const;

    // --- Collected blows (overlapping sampling). The raw and processed lists always hold
    // m_nOverlapCount blows each; element i of both is the same blow.
    // wave := the sum of the included raw blows, sample by sample (their mean with average),
    // over the header's sample count.
    void BuildOverlapWave(CPileData& wave, int16_t average);
    // The mean of the included blows, its head found and processed, becomes the current
    // channel of the pile, raw and processed.
    void AnalyseOverlapWave();
    // Blow i, raw and processed, is appended to the pile as a new channel.
    void InsertOverlapWave(int i);
    void ClearOverlap();

    // --- Sampling. New Pile: with a board found, an empty acquired pile (PileAcquired) whose
    // header comes from the settings' template until the first sampled pile is saved, then
    // the Sampling Settings command. False when nothing changed.
    bool OnNewPile();
    void InitNewPileInfo();
    void OnClearCollectedBlows();
    // Every view that takes the sampling commands, in the order of the view list.
    void ForEachSamplingView(const std::function<void(ISamplingEntry&)>& fn);
    // The main window keeps the system awake from the first use of the board on.
    static void KeepSystemAwakeOnce();
    static const QString kNoBoardText;

    // --- Companion programs under the program folder (the Tools menu); started, not waited for.
    void OnCreateReport();
    // Enabled exactly when the report program's file can be read.
    void OnUpdateCreateReport(CCmdUI* ui);
    void OnImportK4500();
    // The report program in the "Tools" folder, else in its own folder; the K4500 viewer in
    // the "Tools" folder. The file and folder names are profile settings.
    static QString ReportProgramPath();
    static QString K4500ViewerPath();

    // --- Upload after Save File.
    bool CheckUploadParams(int16_t mode) const;
    void UploadPileFile();
    // The pile file that a file opened from path is saved as: a pile file is its own, any
    // other file gets the pile file of its name beside it and is never written over.
    static QString PileSavePath(const QString& path);
    // After a start with a hand-over file: the file Save File writes and the upload sends,
    // while it is the open pile.
    static QString HandOverPilePath();
    // True when the open pile's file is the pile file of the command-line file, however it
    // was opened and spelt.
    bool IsCommandLinePile() const;
    // The file's name in the request block: the command-line file's name without its
    // extension, and ".qev", whatever the file on disk is called.
    static QString HandOverUploadName();

    // --- Waveform commands forwarded to the waveform view, and the document's own.
    void ShowSpectrum(int kind);
    void OnAmplitudeSpectrum();
    void OnAutoPowerSpectrum();
    // Every view that is a waveform view, in the order of the view list.
    void ForEachWaveView(const std::function<void(IWaveViewEntry&)>& fn);

    // Summary Table: the project's summary workbook, the output layer's work; enabled while
    // a project is open.
    void OnSummaryTable();
    void OnUpdateSummaryTable(CCmdUI* ui);

    // The settings file beside the program.
    static QString SettingsPath();
    // Message n of the active language table.
    static QString Msg(int n);

protected:
    void ViewsTold() override;

private:
    friend class KeptEdits;
    friend class CDocCommand;
    // What the views show of the document's files: the project opened or closed, its rows
    // (each entry's name as stored, its validity and its key) in their order, the open row
    // and the pile shown. Whenever it differs from what they were last told when the
    // outermost command ends, they are told.
    struct ViewsShow {
        uint32_t projectSerial = 0;
        int32_t projectState = NoProject;
        QByteArray rows;
        int32_t openRow = -1;
        uint32_t pileSerial = 0;
        int32_t pileState = NoPile;
        QString pileFile;
        QString title;
        bool operator==(const ViewsShow&) const = default;
    };
    ViewsShow WhatViewsShow() const;
    ViewsShow m_ViewsTold;
    // Commands of any kind running: the views are told when the last one ends.
    int m_nNoticeDepth = 0;
    void CommandEnded();
    // How a save question ended.
    enum class SaveAnswer { NotAsked, Saved, Declined, Failed };
    SaveAnswer AskToSavePile();
    SaveAnswer AskToSaveProject();
    // Counted up whenever another pile (or none) is shown and whenever another project (or
    // none) is open: an answer No gives edits up only once what it was about is replaced.
    uint32_t m_nPileShownSerial = 0;
    uint32_t m_nProjectSerial = 0;
    int32_t UsedEntries() const;
    void RegisterCommands();
    void RegisterFileCommands();
    void RegisterViewCommands();
    void RegisterToolCommands();
    void RegisterLanguageCommands();
    void RegisterForwarders();
    void RegisterSamplingCommands();
    // Runs one of the document's own commands, when some part registered it.
    bool RunOwnCommand(CommandId id);
    // The framework's part of opening: read the file into the records, or report and fail.
    bool ReadDocumentFile(const QString& path, FileContent& read);
    // The upload of the command-line pile, which the caller found to be the open one.
    void UploadCommandLinePile();
    // The work of Save File, for a reason the caller gave. With projectFollows, the caller
    // writes the project file itself: a first save of an acquired pile adds its entry only.
    bool SaveShownPile(bool upload, bool projectFollows = false);
    // The work of Save Project and of Save Project As, for a reason the caller gave.
    bool SaveProject();
    bool SaveProjectAs();
    bool SaveFileAs();
    // The first Save File of an acquired pile: its name, the project's entry and file. The
    // plan comes first, then the questions it raises, then the writing.
    bool SaveAcquiredPile(bool upload, bool projectFollows);
    AcquiredSavePlan PlanAcquiredSave(const QString& chosen) const;
    bool WriteAcquiredSave(const AcquiredSavePlan& plan, bool upload, bool projectFollows);
    // The pile shown and its file take the place of a file that is not the pile's own: the
    // question naming it first (a foreign file's pile file that exists, say).
    bool MayWritePileTarget(const QString& target);
    // A project entry that could not be shown: no pile, nothing drawn.
    void ShowNoPile();
    // Where Save Project As copies each entry's file from source into target: one file per
    // entry, an empty text for an entry without a file.
    QStringList CopyTargets(const QString& source, const QString& target) const;
    // A copy landed on the file of the pile shown, entry's: the copy is shown, or nothing
    // when it cannot be.
    void ShowCopyOverShown(int32_t entry);
    // The copies of Save Project As that were refused or failed are left out of the project.
    void DropMissingCopies(const QStringList& copies, const QStringList& why);

    // --- The one gate of every write and deletion of a user's file.
    // Why a command may replace or delete an existing file.
    enum class WriteReason {
        Chosen,        // the user chose it in a dialog (or typed it as a new name)
        Confirmed,     // Yes to a question that names it
        OwnPile,       // the pile's own file, saved by a command that was asked or saves unasked
        EntryRewrite,  // an entry's file, by a command that exists to rewrite them
        ProjectSave,   // the project file of the project a command saves
    };
    // The consents of the command running: a file chosen or confirmed, and the commands'
    // own reasons. Given only while a command runs; gone when it ends.
    void Grant(const QString& path, WriteReason why);
    void GrantPileSave();
    void GrantProjectSave();
    void GrantEntryRewrite();
    bool Granted(const QString& path, WriteReason why) const;
    // Whether path may be replaced or deleted for why; a refusal is a fault of the program,
    // reported as one.
    bool MayReplace(const QString& path, WriteReason why) const;
    // read: for an entry's rewrite, the bytes the command read of path (see KeepsChangedFile).
    FileStatus StoreUserFile(const QString& path, WriteReason why, const std::function<void(Archive&)>& body,
                             const std::optional<FileContent>& read = std::nullopt);
    bool RemoveUserFile(const QString& path, WriteReason why);
    bool MoveUserFile(const QString& from, const QString& to, WriteReason why);
    bool CopyUserFile(const QString& source, const QString& target, WriteReason why);
    // The save dialog: the file chosen is the user's to replace.
    QString ChooseSaveFile(const QString& proposed, const QString& filter, const QString& ext);
    // A question before a file is replaced: the path on a line of its own; Enter and Esc
    // keep the file. Yes is the consent to replace it.
    bool AskToReplace(const QString& target);
    int m_nCommandDepth = 0;
    struct Consent {
        QString path;
        WriteReason why;
    };
    std::vector<Consent> m_arrConsents;
    bool m_bPileSaveAsked = false;
    bool m_bProjectSaveAsked = false;
    bool m_bEntryRewriteAsked = false;

    // The file the pile came from and the project file as the document last read or wrote
    // them, from the bytes the read read or the write was handed, never from a second read
    // (another program may have saved in between): a save over one that changed since asks
    // first.
    std::optional<FileContent> m_PileSeen;
    std::optional<FileContent> m_ProjectSeen;
    // What the program knows of the files the command wrote or copied, by path, so that
    // binding to one knows its bytes: a write's bytes, a copy's source as the program knew it;
    // a file moved or deleted drops out.
    struct Written {
        QString path;
        FileContent content;
    };
    std::vector<Written> m_arrWritten;
    void RecordWritten(const QString& path, const FileContent& content);
    void ForgetWritten(const QString& path);
    std::optional<FileContent> ContentWritten(const QString& path) const;
    // What the program last read or wrote of path, when it knows: the command's own writes
    // and copies, the pile's file, the project's.
    std::optional<FileContent> KnownContent(const QString& path) const;
    // A consent covers the one write, move or deletion it was given for: spent by it.
    void SpendConsents(const QString& path);
    // True when that file changed on disk since the program read or wrote it (read, when
    // given, is what it read) and the user keeps it as it is.
    bool KeepsChangedFile(const QString& path, WriteReason why, const std::optional<FileContent>& read = std::nullopt);
    // The last write of the pile failed (not cancelled, not declined): a project save that
    // needed it stops there, with that one message.
    bool m_bPileWriteFailed = false;
    // A changed pile saved before the file that follows it; false when its write failed.
    bool SavePileFirst(bool projectFollows);

    // --- The pile shown and the entries.
    QString m_strPileFile;
    // The pile shown lost its own file: Save File asks where it goes.
    bool m_bPileUnfiled = false;
    // Each entry's file and its identity, taken once per command (none: no file there). A
    // file saved anew has a new identity and frees its old number for the next file written,
    // by the program or by someone else: an identity taken is a hint, and an entry is found
    // to hold a file only by its file as it is now (EntryIdNow).
    mutable std::vector<std::optional<FileIdentity>> m_arrEntryIds;
    mutable QStringList m_arrEntryPaths;
    mutable bool m_bEntryIdsTaken = false;
    const std::vector<std::optional<FileIdentity>>& EntryIds() const;
    // Entry j's file and identity taken again, and the identity.
    std::optional<FileIdentity> EntryIdNow(int32_t j) const;
    // Whether entry j holds the file of identity id now (its identity taken was id).
    bool EntryHolds(int32_t j, const FileIdentity& id) const;
    void ForgetEntryIds() const { m_bEntryIdsTaken = false; }
    // A write made path a new file: the identities taken of the entries that name it follow.
    void EntryFileChanged(const QString& path) const;
    // The counts follow the entries, and so does the total while it was their count (before:
    // the count before the change; -1 when it did not change); the project is modified; the
    // open entry is found again.
    void EntriesChanged(int32_t before = -1);
    void FindOpenEntry();
    // The entry whose name differs from name only in letter case and whose file is another
    // than path's; -1 when none, or when an entry has name itself.
    int32_t EntryNamedLike(const QString& name, const QString& path) const;
    bool CheckNotNamedLike(const QString& name, const QString& path) const;
    bool PileLoaded() const { return m_nPileState == PileOnDisk; }
    bool PilePresent() const { return m_nPileState != NoPile; }
    bool WaveShown() const { return m_nSpectrumKind == 0; }
};

}
