#pragma once
// One walk: the world, the document under test with its application object, the walk's
// prompt, the modal dialogs answered as they come, and after every step the checks of the
// disk and the document against what the step's user consented to.
#include "InodeReuse.h"
#include "QtWarningRecorder.h"
#include "SoftAssertRecorder.h"
#include "WalkDisk.h"
#include "WalkPrompt.h"
#include "WalkViews.h"
#include "WalkWorld.h"
#include "XoqApp.h"
#include "XoqDoc.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace xoqtest {

// The invariants a property checks after every step.
enum WalkCheck : unsigned {
    CheckUnasked = 1, // nothing written or deleted unasked
    CheckOpenEntry = 2, // the open entry is the pile shown
    CheckEdits = 4, // no edit lost
    CheckFaults = 8, // no soft check failed, no Qt warning of a fault
    CheckEntries = 16, // each entry names its own file, holding the pile put there
    CheckCounts = 32, // a project file written stores counts and statistics that match it
    CheckList = 64, // the document's list and folder are the ones the user made, the list shows them
    CheckProcessing = 128, // the view shows the processing the document and the settings say
    CheckHighlight = 256, // the list highlights the rows the user's steps left highlighted
    CheckAll = 511,
};

class WalkExpect;

// Delete for ever's question: its fixed words, then each file it will delete on a line of its
// own; the files named by the one the step's user answered Yes to, none without.
inline bool isDeleteQuestion(const QString& text)
{
    return text == xoq::CXoqDoc::Msg(80) || text.startsWith(xoq::CXoqDoc::Msg(80) + u'\n');
}
inline QStringList deleteQuestionFiles(const QString& text) { return text.split(u'\n').mid(1); }
inline const WalkPrompt::Question* deleteAnsweredYes(const WalkPrompt& p)
{
    for (const WalkPrompt::Question& q : p.questions)
        if (!q.withdrawn && isDeleteQuestion(q.text) && q.answer == xoq::Prompt::Answer::Yes)
            return &q;
    return nullptr;
}

// One step as a command gives it.
struct WalkStep {
    WalkStep(std::string text, std::vector<WalkAnswer> given = {}, QStringList chosen = {})
        : shown(std::move(text)), answers(std::move(given)), picks(std::move(chosen))
    {
    }

    std::string shown; // as the failing sequence prints it
    std::vector<WalkAnswer> answers;
    QStringList picks; // relative to the world's root, as typed; empty: Cancel
    QString projectName = QStringLiteral("Job"); // typed into the project-information dialog
    int typedTotal = -1; // typed there as the total of piles; -1 leaves the field alone
    bool savesPileUnasked = false; // writes the pile's own file without a question
    bool savesProjectUnasked = false; // writes the open project's file without a question
    // Files the command was told to write or delete beyond its questions and dialogs (the
    // list's rename, the rows of a Delete for ever answered Yes, the entries' files Batch and
    // File Names as Pile Numbers rewrite), absolute, asked once the command ran.
    std::function<QStringList()> consented;
    // What the command itself finds broken once it ran (Undo that leaves a change unmarked).
    std::function<std::vector<std::string>()> checked;
    // A file the step opens without a chooser (a recent file, the row double-clicked, the
    // project started on), absolute.
    QString opens;
    // Sampling made a new pile: the pile shown is that one, in no file yet.
    std::function<bool()> sampled;
    // What the command expects of the list and of what is shown, given beside its run.
    std::function<void(WalkExpect&)> expect;
    // Save File As: the pile shown's row takes the file written into the project's folder.
    bool givesRowSavedFile = false;
    // The rows of the list (as it was before the step) the user's own clicks in it left
    // selected; none when the step selected nothing there.
    std::optional<std::vector<int>> selected;
};

// Which of the program's writes or reads of a pile file or a project file in a step someone
// else's save follows: the nth (1 to 3) of them.
struct WalkRace {
    bool onRead = false;
    int nth = 1;
};

// The files an entry list names in folder: each name's own file, else one whose name differs
// only in letter case and that no other entry names exactly (as where projects come from),
// else the name as it stands.
QStringList walkEntryFiles(const QString& folder, const QStringList& names);

// The writes of files the program committed in every walk so far: on a disk each one is a
// sync, which is what a walk's time goes on there.
uint64_t walkCommittedWrites();

class WalkSession {
public:
    WalkSession(const WorldSpec& spec, unsigned checks);
    ~WalkSession();
    WalkSession(const WalkSession&) = delete;
    WalkSession& operator=(const WalkSession&) = delete;

    WalkWorld world;
    xoq::CXoqDoc& doc() { return *m_doc; }
    const xoq::CXoqDoc& doc() const { return *m_doc; }
    WalkViews& views() { return *m_views; }
    // What the current (or last) step asked, chose and showed.
    const WalkPrompt& prompt() const { return m_prompt; }
    // The disk as the last step left it.
    const WalkSnapshot& disk() const { return m_disk; }
    // The menu's verdict: what the command's update handler says; enabled without one.
    bool enabled(xoq::CommandId id);

    // Runs body as the step's user, then checks; a broken invariant fails the property with
    // the steps so far, what each asked and chose, and what it did to the disk.
    void step(const WalkStep& s, const std::function<void()>& body);
    // A step the program takes no part in (a file changed behind its back): only the
    // document's checks follow, the disk is the new baseline. A file it empties or deletes
    // holds no pile for the entries' check until the program writes it again.
    void outside(const std::string& shown, const std::function<QString()>& body);
    void touchedBehind(const QString& path);
    // The pile a file is to hold as an entry's, when a command puts another one there.
    void expectPile(const QString& path, const QString& pileNo);
    // The pile the file was given as an entry's; empty when it is no entry's yet.
    QString pilePutAt(const QString& path) const;
    // The program started on a project, as on its command line, its first pile shown: the
    // walk's first step.
    void start(const QString& projectRel);
    // The window closed: the steps after have no program to act on.
    bool closed() const { return m_closed; }
    void close() { m_closed = true; }
    // A step whose command is not offered (disabled, or no such row).
    void skipped(const std::string& shown, const QString& why);
    // The steps so far, each with what it asked, chose and wrote, and "not run: ..." for one
    // not offered.
    const std::vector<std::string>& history() const { return m_history; }

    // The edit just made: its token is what no step may lose.
    void edited(const QByteArray& token);
    // A pile number no pile of the world or of the walk has.
    QString freshPileNo() { return QStringLiteral("N%1").arg(++m_newPiles); }
    QByteArray freshToken();
    // The document's file state, one line, and what the walk knows of its files.
    std::string state() const;
    // The names of the project's list as the user made it, and the files they name (absolute).
    QStringList entryNamesNow() const;
    QStringList entryFilesNow() const;
    bool projectOpenNow() const { return m_known.projectOpen; }
    int rowsNow() const { return projectOpenNow() ? int(m_known.rows.size()) : 0; }
    // The row the walk finds naming the pile shown's file, as the program finds it; -1 for none.
    int rowOfPileNow() const;
    // The row of the pile shown as the program last found it (the list shows it as such).
    int shownRowNow() const { return m_known.openRow < rowsNow() ? m_known.openRow : -1; }
    // A row whose name differs from another row's only in letter case; -1 for none.
    int namesakeRowNow() const;
    // The rows the list highlights as the walk finds them, in order.
    std::vector<int> litRowsNow() const;
    // The file of the pile shown and the project's, as the walk knows them (absolute); empty
    // for none.
    QString knownPileFile() const;
    QString knownProjectFile() const;
    QString knownProjectDir() const;
    // Someone else saves a file the next step writes or reads, right after the program's
    // write or read of it: the program's own bytes are then not on disk.
    void raceNext(WalkRace race) { m_raceArmed = race; }
    // Someone else saved over a file of the program's within the step so far.
    bool racedInStep() const { return !m_raced.empty(); }
    // In the default mode with a pile shown, the waves the view shows are what a fresh engine
    // makes of the document's pile with the settings as they are now: always while the heads
    // are not aligned (every update processes then); while they are, once a processing
    // command ran and as long as neither the waves nor the settings changed without one (an
    // update only lines the waves up then). Also within a step, after its parts; when tells
    // after which.
    void checkProcessing(const std::string& when, std::vector<std::string>& broken);
    // The pile shown read from its file within a step: its waves are no processing's until
    // the view processes them again.
    void pileRead();

private:
    friend class WalkExpect;
    struct Edit {
        QByteArray token;
        int step;
    };
    // What the walk knows of the document's files: kept from what its steps opened, chose
    // and answered, what the pile shown holds and what the disk did, never from the
    // document's own record of its files, which the checks hold against it.
    struct Known {
        // Unfiled: the pile shown lost its own file; its save asks where it goes.
        enum class Pile { None, File, Foreign, Acquired, Unfiled };
        Pile pile = Pile::None;
        // File: the file the pile shown was read from or last written to (relative); more
        // than one only when the step could have opened either and both hold that pile.
        std::set<QString> pileFiles;
        QString foreign;        // Foreign: the tagged file it was read from (relative)
        QString title;          // Unfiled: the name its save proposes (relative)
        QString pileNo;         // the pile number of the pile shown
        QString projectFile;    // the project's file (relative); empty for none or a new one
        bool projectOpen = false;  // a project is open, saved or new
        QString projectDir;     // its folder (relative); empty for a new one without files
        // The project's list as the user made it: names as stored, validity, order.
        std::vector<WalkRow> rows;
        // The row of the pile shown as the program last found it, when the pile's binding or
        // the list last changed: files changed behind its back since are not seen; -1 for none.
        int openRow = -1;
        // The entries (WalkRow::entry) the list highlights: what Remove, Delete for ever and
        // Space act on.
        std::set<int> lit;
        // The bytes the program last read or wrote of the pile's files and the project file.
        std::map<QString, QByteArray> seen;
        // The total of piles follows the list's count, or is a value the user typed.
        bool totalFollows = true;
        int total = 0;
        // The file the pile's first save goes to without a dialog (a foreign pile's beside
        // its tagged file), or the files it was read from or last written to.
        QStringList ownPileFiles() const;
    };
public:
    // A copy the step made of a file: the bytes it was given, and what the program knew of
    // its source.
    struct Copy {
        QByteArray bytes, known;
    };

private:
    struct Before {
        WalkSnapshot disk;
        Known known;
        // Each entry's name and the pile its file was given.
        std::vector<std::pair<QString, QString>> entryPiles;
        QStringList entryFiles;  // the files the entries name, relative
        int pileRow = -1;        // the row of the pile shown
    };
    void record(const std::string& shown, const QStringList& lines);
    // The document's file state and the walk's knowledge, once the step's checks ran.
    void recordState();
    [[noreturn]] void fail(const std::vector<std::string>& broken);
    void check(const WalkStep* s, const Before& before, std::vector<std::string>& broken);
    // The files the step's user let it write or delete (relative paths): those chosen in a
    // save dialog or named by a question answered Yes, and the pile's and the project's own
    // files as the walk knows them, which their save questions and the commands that save
    // unasked write.
    // told: the files the command itself was told to write (its `consented`).
    struct Consent {
        std::set<QString> chosen, own, told;
        bool has(const QString& rel) const { return chosen.count(rel) || own.count(rel) || told.count(rel); }
        bool chosenOrTold(const QString& rel) const { return chosen.count(rel) || told.count(rel); }
    };
    Consent consent(const WalkStep* s, const Before& before) const;
    // What the step did to the document's files, learnt into m_known.
    void learn(const WalkStep* s, const Before& before, std::vector<std::string>& broken);
    // The parts of it: the save questions that held, the pile's saves, the list's changes,
    // a project opened, files added, the copies of Save Project As.
    struct Learning;
    bool savesHeld(const Learning& l, size_t from = 0, size_t to = SIZE_MAX) const;
    void learnPileSaves(Learning& l);
    // The pile shown after the step, its row found again, and what the program knows of its
    // own files.
    void learnShown(Learning& l);
    std::map<QString, QByteArray> learnSeen(const Learning& l) const;
    void learnList(Learning& l);
    void openProject(Learning& l, const QString& rel);
    bool addFiles(Learning& l, size_t chooser, bool newProject);
    void copyProject(Learning& l);
    // Save Project As's copies, by row: from the project's folder to the new one, and which
    // landed; the pile shown follows its own file's, and what the program knew goes with each.
    struct Copying {
        QString source, folder;
        QStringList names, targets;
        std::vector<bool> landed;
    };
    void copyBindsPile(Learning& l, const Copying& c);
    // The files Add Files adds, by the chooser's and its question's answers.
    QStringList filesToAdd(Learning& l, size_t chooser);
    // Yes to the question before a copy replaces rel.
    bool replaceAnswered(Learning& l, const QString& rel) const;
    void showFile(Learning& l, const QString& rel);
    void showNone(Learning& l);
    // The commands' expectations' parts.
    bool answered(const QString& text, xoq::Prompt::Answer a) const;
    bool infoDialogShown(bool confirmed) const;
    QString openedFile(const Learning& l) const;
    void placeSampledRow(Learning& l);
    void closeProjectNow(Learning& l);
    void newProjectNow(Learning& l);
    void expectOpenPile(Learning& l);
    void expectRemoveRows(Learning& l, std::vector<int> rows, bool forEver, int rowsSeen);
    // Where the highlight goes: the user's own selection, then the open row when another
    // entry came to be open, a highlighted entry went or the project became another;
    // otherwise it follows its entries.
    void learnHighlight(Learning& l);
    void expectPileNumbers(Learning& l);
    // Someone else's save, played right after the program's first write of the pile's or the
    // project's file.
    void armRace(WalkRace race);
    // What the step did to the disk, less what only someone else's save did.
    WalkDiff stepDiff(const Before& b) const;
    // The bytes the program wrote of a file in the step, whatever someone else saved over
    // them; else the file's.
    QByteArray programBytes(const QString& rel) const;
    // Whether someone else took away a file of the project's folder that a row of that name,
    // in any letter case, named.
    bool takenBehind(const QString& name) const;
    // The list is the user's, in the folder the user's steps gave it.
    void checkList(std::vector<std::string>& broken) const;
    // The document's pile and project are bound to the files the walk knows them by.
    void checkOwnFiles(std::vector<std::string>& broken) const;
    // The changed-on-disk question is asked exactly about a file of the pile's or the
    // project's whose bytes someone else changed since the program last read or wrote it.
    void checkChangedQuestion(const Consent& c, const Before& before, std::vector<std::string>& broken) const;
    void checkUnasked(const Consent& c, const Before& before, std::vector<std::string>& broken);
    void checkOpenEntry(std::vector<std::string>& broken) const;
    void checkEdit(const Consent& c, const Before& before, std::vector<std::string>& broken);
    void checkProjectEdit(std::vector<std::string>& broken) const;
    void checkFaults(std::vector<std::string>& broken);
    void checkEntries(const Consent& c, const Before& before, std::vector<std::string>& broken);
    void checkCounts(const Before& before, std::vector<std::string>& broken) const;
    void answerDialog(QDialog* d);
    Before before() const;

    unsigned m_checks;
    std::optional<InodeReuse> m_numbers; // outlives the document
    SoftAssertRecorder m_soft;
    QtWarningRecorder m_warnings;
    xoq::CXoqApp m_app;
    QByteArray m_oldHome;
    QString m_oldCwd;
    WalkPrompt m_prompt;
    std::unique_ptr<xoq::PromptGuard> m_guard;
    std::unique_ptr<xoq::CXoqDoc> m_doc;
    // The pile list and the waveform view, told by the document as in the window.
    std::unique_ptr<WalkViews> m_views;
    QTimer m_dialogs;
    QPointer<QDialog> m_answered;
    QString m_projectName;
    int m_typedTotal = -1;

    WalkSnapshot m_disk;
    std::optional<Edit> m_edit;
    int m_tokens = 0;
    size_t m_softSeen = 0;
    qsizetype m_warningsSeen = 0;
    std::vector<std::string> m_history;
    std::map<QString, QString> m_put; // an entry's file (relative) -> the pile put there
    std::set<QString> m_behind; // files emptied or deleted behind the program's back
    std::set<QString> m_changedBehind; // files someone else wrote since the program last did
    Known m_known;
    int m_newPiles = 0;
    int m_entries = 0; // the entries the walk's record has told apart so far
    // Whether the waves shown are the view's processing while the heads are aligned, and what
    // they and the identification were at the last check.
    int m_processingsSeen = 0;
    bool m_shownProcessed = false;
    std::vector<WalkWave> m_processedWaves;
    int m_processedIdentify = 0;
    bool m_closed = false;
    // Someone else's save right after the program's: armed for the next step; per file
    // raced, the bytes the program committed and the ones put over them.
    std::optional<WalkRace> m_raceArmed;
    std::map<QString, QByteArray> m_raced, m_racedWith;
    std::function<void(const QString&, bool)> m_race; // the save it plays, once armed
    // What the program did to a raced file after the race, in order: r for a read, w a write,
    // p a write of a project file (whose statistics come from the reads before it).
    std::map<QString, QString> m_afterRace;
    bool readAfterRace(const QString& rel) const { return m_afterRace.count(rel) && m_afterRace.at(rel).contains(u'r'); }
    // The program read the other's save before it last wrote a project file.
    bool readBeforeProjectWrite(const QString& rel) const
    {
        const QString events = m_afterRace.count(rel) ? m_afterRace.at(rel) : QString();
        const qsizetype last = events.lastIndexOf(u'p');
        return events.left(last < 0 ? events.size() : last).contains(u'r');
    }
    // The program read the other's save before it first wrote the file again.
    bool rewroteFromRead(const QString& rel) const
    {
        const QString events = m_afterRace.count(rel) ? m_afterRace.at(rel) : QString();
        return events.contains(u'r') && (!events.contains(u'w') || events.indexOf(u'r') < events.indexOf(u'w'));
    }
    bool m_racedOnRead = false; // the step's race follows a read
    std::set<QString> m_written; // the files the program wrote in the step, as it committed them
    bool m_projectReplaced = false; // the last step opened, made or closed a project
    bool m_projectCopied = false; // the last step copied the project into another folder
    // Someone else changed a file of the project's folder, or the pile's, since the program
    // last looked for the pile shown's row.
    bool m_unseenBehind = false;
    QStringList m_shownOwn; // the own files of the piles the last step showed
    std::map<QString, Copy> m_copies; // the copies the last step made, by where they went
};

}
