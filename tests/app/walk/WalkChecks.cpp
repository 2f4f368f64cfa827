// The checks that hold after every step: nothing written unasked, the changed-on-disk
// question where the program's knowledge differs from the disk, the pile shown and the
// project bound to their files, the open entry, the list, no edit lost, each entry's file
// holding its pile, counts that match, no fault.
#include "WalkSession.h"

#include "FaultWarnings.h"
#include "StoredBytes.h"
#include "WalkRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <rapidcheck.h>
#include <set>

namespace xoqtest {

using namespace rows;
using xoq::CXoqDoc;
using xoq::Prompt;

WalkSession::Consent WalkSession::consent(const WalkStep* s, const Before& b) const
{
    Consent c;
    if (!s)
        return c;
    const auto add = [this](std::set<QString>& to, const QString& path) {
        if (!path.isEmpty())
            to.insert(world.rel(QDir::cleanPath(path)));
    };
    const QString pileQuestion = CXoqDoc::Msg(198), projectQuestion = CXoqDoc::Msg(187);
    const QStringList ownPile = b.known.ownPileFiles();
    for (const WalkPrompt::Question& q : m_prompt.questions) {
        if (q.withdrawn || (q.answer != Prompt::Answer::Yes && q.answer != Prompt::Answer::Ok))
            continue;
        // A question that names a file asks about that file.
        for (const WalkSnapshot* snap : {&b.disk, &m_disk})
            for (const auto& [rel, f] : snap->files())
                if (q.text.contains(world.abs(rel)) || q.text.contains(xoq::shownName(world.abs(rel))))
                    add(c.chosen, world.abs(rel));
        // The save questions name no file: they ask about the pile's own file and the
        // project's as the walk knows them, and saving the project saves the pile first.
        if (q.answer == Prompt::Answer::Yes && (q.text == pileQuestion || q.text == projectQuestion)) {
            c.own.insert(ownPile.begin(), ownPile.end());
            c.own.insert(m_shownOwn.begin(), m_shownOwn.end());
        }
        if (q.answer == Prompt::Answer::Yes && q.text == projectQuestion && !b.known.projectFile.isEmpty())
            c.own.insert(b.known.projectFile);
    }
    // The file chosen in a save dialog is the one to write; a file chosen to be opened or
    // added is no consent to write it.
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"save")
            for (const QString& r : ch.result)
                add(c.chosen, r);
    if (s->consented)
        for (const QString& path : s->consented())
            add(c.told, path);
    // The first save of a sampled pile puts it into the project's folder under the name
    // chosen (a new project without files makes its folder where it was chosen) and writes
    // the project file with its new entry, unasked. What it replaces needs its own question.
    if (b.known.pile == Known::Pile::Acquired) {
        const WalkDiff d = stepDiff(b);
        const QString projectDir = b.known.projectDir.isEmpty() ? QString() : world.abs(b.known.projectDir);
        for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
            if (ch.kind == u"save")
                for (const QString& r : ch.result) {
                    const QString below = world.rel(QFileInfo(r).path()) + u'/';
                    for (const QString& made : d.created)
                        if (made.startsWith(below) || (!projectDir.isEmpty() && world.abs(made) == projectDir + u'/' + QFileInfo(r).fileName()))
                            c.chosen.insert(made);
                }
        const bool saved = std::any_of(m_prompt.choosers.begin(), m_prompt.choosers.end(),
                                       [](const WalkPrompt::Chooser& ch) { return ch.kind == u"save" && !ch.result.isEmpty(); });
        if (saved) {
            if (!b.known.projectFile.isEmpty())
                c.own.insert(b.known.projectFile);
            // A project made from files for sampling gets its file in their folder then.
            if (b.known.projectFile.isEmpty() && !projectDir.isEmpty())
                for (const QString& made : d.created)
                    if (made.endsWith(QLatin1String(".DLX")) && QFileInfo(world.abs(made)).path() == projectDir)
                        c.chosen.insert(made);
        }
    }
    if (s->savesPileUnasked)
        c.own.insert(ownPile.begin(), ownPile.end());
    if (s->savesProjectUnasked && !b.known.projectFile.isEmpty())
        c.own.insert(b.known.projectFile);
    return c;
}

void WalkSession::checkUnasked(const Consent& c, const Before& b, std::vector<std::string>& broken)
{
    const WalkDiff d = stepDiff(b);
    const auto unasked = [&](const QStringList& files, const char* what) {
        for (const QString& rel : files)
            if (!c.has(rel))
                broken.push_back("I1 nothing written or deleted unasked: " + str(rel) + " " + what +
                    " though the step asked nobody about it");
    };
    unasked(d.changed, "was changed");
    unasked(d.created, "was created");
    unasked(d.deleted, "was deleted");
    unasked(d.rewritten, "was written anew");
}

void WalkSession::checkChangedQuestion(const Consent& c, const Before& b, std::vector<std::string>& broken) const
{
    const WalkDiff d = stepDiff(b);
    const Known& k = b.known;
    // The bytes the program last read or wrote of a file of its own, by any spelling of it,
    // or what it knew of the source of a copy the step made.
    const auto seen = [&](const QString& rel) -> const QByteArray* {
        for (const auto& [f, bytes] : k.seen)
            if (f == rel || sameFile(world.abs(f), world.abs(rel)))
                return &bytes;
        if (const auto it = m_copies.find(rel); it != m_copies.end())
            return &it->second.known;
        return nullptr;
    };
    QStringList replaceable;
    const QString tail = QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?");
    for (const WalkPrompt::Question& q : m_prompt.questions) {
        if (q.withdrawn || !q.text.endsWith(tail))
            continue;
        const QString rel = world.rel(QDir::cleanPath(q.text.section(u'\n', 0, 0)));
        const QByteArray* was = seen(rel);
        const auto copy = m_copies.find(rel);
        const WalkFile* then = b.disk.find(rel);
        const QByteArray* now = copy != m_copies.end() ? &copy->second.bytes : then ? &then->bytes : nullptr;
        // Someone else saved it within the step, right after the program's write.
        const bool raced = std::any_of(m_raced.begin(), m_raced.end(), [&](const auto& r) {
            return r.first == rel || sameFile(world.abs(r.first), world.abs(rel));
        });
        if (raced) {
            if (q.answer == Prompt::Answer::Yes)
                replaceable << rel;
            continue;
        }
        if (!was)
            broken.push_back("I1 the changed-on-disk question is asked with cause: it was asked about " + str(rel) +
                             ", which is neither the pile's file nor the project's as the walk knows them");
        else if (now && *now == *was)
            broken.push_back("I1 the changed-on-disk question is asked with cause: it was asked about " + str(rel) +
                             ", whose bytes nobody else changed since the program last read or wrote them");
        if (q.answer == Prompt::Answer::Yes)
            replaceable << rel;
    }
    // A file of its own that someone else saved since the program read or wrote it is
    // replaced only after the question that says so, or when the user chose it in a dialog.
    for (const auto& [rel, bytes] : k.seen) {
        const WalkFile* now = b.disk.find(rel);
        if (!now || now->bytes == bytes || !d.written(rel) || c.chosenOrTold(rel))
            continue;
        if (std::none_of(replaceable.begin(), replaceable.end(),
                         [&](const QString& r) { return r == rel || sameFile(world.abs(r), world.abs(rel)); }))
            broken.push_back("I1 nothing written or deleted unasked: " + str(rel) +
                             ", changed on disk by someone else since the program last read or wrote it, was replaced without its question");
    }
    // A copy of a file changed since the program knew it is as changed: written again only
    // after the question (leave to make the copy is none to write over it).
    for (const auto& [rel, copy] : m_copies) {
        const WalkFile* now = m_disk.find(rel);
        if (!now || copy.known == copy.bytes || now->bytes == copy.bytes || c.chosen.count(rel) || m_racedWith.count(rel))
            continue;
        if (std::none_of(replaceable.begin(), replaceable.end(),
                         [&](const QString& r) { return r == rel || sameFile(world.abs(r), world.abs(rel)); }))
            broken.push_back("I1 nothing written or deleted unasked: " + str(rel) +
                             ", a copy of a file changed on disk since the program last read or wrote it, was replaced without its question");
    }
    // A file someone else saved right after the program's write, written again in the step.
    // Only a question or a dialog after that save is the user's word on the file as it is then;
    // a rewrite the command was told to make may start from reading it so.
    for (const auto& [rel, other] : m_racedWith) {
        const WalkFile* now = m_disk.find(rel);
        if (!now || now->bytes == other || c.chosen.count(rel) || (c.told.count(rel) && rewroteFromRead(rel)))
            continue;
        if (std::none_of(replaceable.begin(), replaceable.end(),
                         [&](const QString& r) { return r == rel || sameFile(world.abs(r), world.abs(rel)); }))
            broken.push_back("I1 nothing written or deleted unasked: " + str(rel) +
                             ", saved by someone else right after the program wrote or read it, was replaced again without its question");
    }
}

void WalkSession::checkOwnFiles(std::vector<std::string>& broken) const
{
    if (m_closed)
        return;
    const CXoqDoc& d = *m_doc;
    const Known& k = m_known;
    const auto is = [this](const QString& path, const QString& rel) {
        return !path.isEmpty() && (world.rel(QDir::cleanPath(path)) == rel || sameFile(path, world.abs(rel)));
    };
    const std::string file = str(world.rel(d.PileFile()));
    switch (k.pile) {
    case Known::Pile::None:
        if (d.m_nPileState != xoq::NoPile)
            broken.push_back("I3 the pile shown is its file's: the document shows a pile from \"" + file +
                             "\", and the walk knows of none shown");
        break;
    case Known::Pile::Acquired:
        if (d.m_nPileState != xoq::PileAcquired)
            broken.push_back("I3 the pile shown is its file's: the document binds the pile just sampled to \"" + file + "\"");
        break;
    case Known::Pile::Foreign:
        if (d.m_nPileState != xoq::PileOnDisk || !d.PileFile().isEmpty() || !is(d.GetTitle(), k.ownPileFiles().value(0)))
            broken.push_back("I3 the pile shown is its file's: the pile read from " + str(k.foreign) +
                             " has no file yet and is saved beside it, but the document binds it to \"" + file +
                             "\" titled \"" + str(world.rel(d.GetTitle())) + "\"");
        break;
    case Known::Pile::File:
        if (d.m_nPileState != xoq::PileOnDisk ||
            std::none_of(k.pileFiles.begin(), k.pileFiles.end(), [&](const QString& f) { return is(d.PileFile(), f); }))
            broken.push_back("I3 the pile shown is its file's: the document binds it to \"" + file + "\", its file is " +
                             str(QStringList(k.pileFiles.begin(), k.pileFiles.end()).join(QStringLiteral(" or "))));
        break;
    case Known::Pile::Unfiled:
        // Its own file went before the project was copied: no copy is the pile's, and its
        // save asks where it goes, proposing the row's name in the new folder.
        if (d.m_nPileState != xoq::PileOnDisk || !d.PileFile().isEmpty() ||
            QDir::cleanPath(d.GetTitle()) != world.abs(k.title) || d.m_bPileModified != 1)
            broken.push_back("I3 the pile shown is its file's: the pile whose own file is gone is bound to no file, titled " +
                             str(k.title) + " and modified, but the document binds it to \"" + file + "\" titled \"" +
                             str(world.rel(d.GetTitle())) + "\"" + (d.m_bPileModified == 1 ? "" : ", unmodified"));
        break;
    }
    if (!k.projectFile.isEmpty()) {
        if (d.m_nProjectState != xoq::ProjectOnDisk || !is(d.m_strProjectPath, k.projectFile))
            broken.push_back("I3 the project is its file's: the document's project is \"" + str(world.rel(d.m_strProjectPath)) +
                             "\", its file is " + str(k.projectFile));
    } else if (k.projectOpen) {
        if (d.m_nProjectState != xoq::ProjectNew ||
            (!k.projectDir.isEmpty() && !is(d.m_strProjectDir, k.projectDir)))
            broken.push_back("I3 the project is its file's: a new project in \"" + str(k.projectDir) +
                             "\", the document's is in \"" + str(world.rel(d.m_strProjectDir)) + "\"");
    } else if (d.m_nProjectState != xoq::NoProject) {
        broken.push_back("I3 the project is its file's: the document has a project \"" + str(world.rel(d.m_strProjectPath)) +
                         "\", and the walk knows of none open");
    }
}

void WalkSession::checkOpenEntry(std::vector<std::string>& broken) const
{
    const CXoqDoc& d = *m_doc;
    const Known& k = m_known;
    // The pile's own file as the walk knows it (the document's, when it is one of them).
    QString own;
    for (const QString& f : k.pileFiles)
        if (own.isEmpty() || world.rel(QDir::cleanPath(d.PileFile())) == f)
            own = f;
    const WalkFile* file = m_disk.find(own);
    const QString shownNo = xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo);
    const bool behind = m_changedBehind.count(own) > 0;
    // A file that holds another pile than the one shown is no longer its own.
    const bool holds = !file || file->pileNo == shownNo || behind;
    std::vector<int> naming;
    if (k.pile == Known::Pile::File && k.projectOpen && holds) {
        const QStringList names = entryNamesNow(), files = entryFilesNow();
        const QString ownAbs = world.abs(own), ownName = QFileInfo(own).fileName();
        // With no file there, the entry that names it exactly, else one in another letter
        // case that has no file of its own either, as where projects come from.
        for (qsizetype i = 0; i < files.size(); ++i)
            if (file ? sameFile(files[i], ownAbs) : (QFileInfo(files[i]).path() == QFileInfo(ownAbs).path() && names[i] == ownName))
                naming.push_back(int(i));
        if (!file && naming.empty())
            for (qsizetype i = 0; i < files.size(); ++i)
                if (QFileInfo(files[i]).path() == QFileInfo(ownAbs).path() && !QFileInfo::exists(files[i]) &&
                    names[i].compare(ownName, Qt::CaseInsensitive) == 0)
                    naming.push_back(int(i));
    }
    const int open = d.m_nCurProjectIndex;
    // Someone else wrote the file: whether it is still the pile's is the program's guess; or
    // it has not looked since someone else changed the folder: its row is the one it found then.
    const bool ok = (naming.empty() || behind ? open == -1 : false) ||
                    std::find(naming.begin(), naming.end(), open) != naming.end() ||
                    (m_unseenBehind && open == k.openRow);
    if (ok)
        return;
    std::string want = naming.empty() ? (k.pile != Known::Pile::File ? "-1 (the pile shown is in no file)"
                                         : holds ? "-1 (no entry names the pile's file)" : "-1 (the pile's file holds another pile)")
                                      : "";
    for (int i : naming)
        want += (want.empty() ? "" : " or ") + std::to_string(i) + " (" + str(entryName(d, i)) + ")";
    broken.push_back("I3 the open entry is the pile shown: m_nCurProjectIndex is " + std::to_string(open) +
        ", the pile's file \"" + str(own) + "\" wants " + want);
}

// A change of the project's list that no file holds is marked, so that closing asks about it:
// a No gives it up only when something else is shown.
void WalkSession::checkProjectEdit(std::vector<std::string>& broken) const
{
    const CXoqDoc& d = *m_doc;
    // A window closed gave up what its user said No to.
    if (m_closed || d.m_bProjectModified || !m_known.projectOpen || d.m_nProjectState == xoq::NoProject)
        return;
    QStringList listed;
    for (int i = 0; i < usedEntries(d); ++i)
        listed << entryName(d, i) + (d.m_Project.m_arrEntries[size_t(i)].m_nValid ? u'+' : u'-');
    if (m_known.projectFile.isEmpty()) {
        if (!listed.isEmpty())
            broken.push_back("I5 no edit lost: the new project lists " + str(listed.join(u' ')) +
                             ", no file holds it, and it is not marked modified");
        return;
    }
    const QString rel = m_known.projectFile;
    if (m_behind.count(rel) || m_changedBehind.count(rel))
        return;
    QStringList inFile;
    if (const WalkFile* f = m_disk.find(rel))
        if (const std::optional<WalkStoredProject> stored = walkReadProject(f->bytes))
            for (const WalkRow& r : stored->rows)
                inFile << r.name + (r.valid ? u'+' : u'-');
    if (listed != inFile)
        broken.push_back("I5 no edit lost: the project lists " + str(listed.join(u' ')) + ", its file " + str(rel) +
                         " holds " + str(inFile.join(u' ')) + ", and it is not marked modified");
}

void WalkSession::checkEdit(const Consent& c, const Before& b, std::vector<std::string>& broken)
{
    if (!m_edit)
        return;
    const CXoqDoc& d = *m_doc;
    const QByteArray token = m_edit->token;
    const bool shown = d.m_nPileState != xoq::NoPile && otherPileType(d) == token;
    // Saved: in the pile's own file, now or before the step (saved, then another pile
    // shown), or in a file the step was let write (a first save's, a Save File As's).
    std::set<QString> files;
    for (const QString& f : b.known.ownPileFiles() + m_known.ownPileFiles())
        files.insert(f);
    files.insert(c.chosen.begin(), c.chosen.end());
    files.insert(c.told.begin(), c.told.end());
    files.insert(c.own.begin(), c.own.end());
    bool stored = false;
    for (const QString& rel : files)
        stored = stored || programBytes(rel).contains(token);
    bool declined = false;
    for (const WalkPrompt::Question& q : m_prompt.questions)
        if (!q.withdrawn && q.text == CXoqDoc::Msg(198) && q.answer == Prompt::Answer::No)
            declined = true;
    // The pile's file deleted for ever, or replaced by another file, on the user's word (also
    // when it was gone and its save put it back first): its edits went with it.
    const WalkDiff diff = stepDiff(b);
    for (const QString& own : b.known.ownPileFiles())
        declined = declined || ((diff.deleted.contains(own) || diff.changed.contains(own) || diff.rewritten.contains(own) ||
                                 diff.created.contains(own)) &&
                                c.chosenOrTold(own));
    const std::string which = "the edit of step " + std::to_string(m_edit->step) + " (" + token.toStdString() + ")";
    // The window closed: what it showed is shown no more.
    if (shown && !m_closed) {
        if (d.m_bPileModified == 1)
            return;
        if (!stored)
            broken.push_back("I5 no edit lost: " + which + " is shown but not marked modified, and the pile's file lacks it");
        else
            m_edit.reset(); // saved, and the pile shown is its file's again
        return;
    }
    if (stored || declined) {
        m_edit.reset(); // saved, or given up by a No and another pile shown
        return;
    }
    broken.push_back("I5 no edit lost: " + which + " is neither shown nor in the pile's file, and no No gave it up");
    m_edit.reset();
}

void WalkSession::checkEntries(const Consent& c, const Before& b, std::vector<std::string>& broken)
{
    const CXoqDoc& d = *m_doc;
    // A file the user chose to write now holds what was written there; saving a pile to its
    // own file keeps the pile that file was given.
    const WalkDiff diff = stepDiff(b);
    // A file gone, or one that came to be, is no entry's yet: it holds what it holds now
    // when it becomes one.
    for (const QStringList& files : {diff.deleted, diff.created})
        for (const QString& rel : files)
            m_put.erase(rel);
    for (const QStringList& files : {diff.changed, diff.created})
        for (const QString& rel : files)
            if (c.chosenOrTold(rel))
                m_put[rel] = m_disk.find(rel)->pileNo;
    // A file the program wrote again is its own once more.
    for (auto it = m_behind.begin(); it != m_behind.end();) {
        const WalkFile* f = m_disk.find(*it);
        it = f && !f->bytes.isEmpty() ? m_behind.erase(it) : std::next(it);
    }
    const QStringList names = entryNamesNow(), files = entryFilesNow();
    if (d.m_nProjectState == xoq::NoProject || files.isEmpty())
        return;
    // The project saved into another folder: each entry's copy there is to hold the pile its
    // entry held (its name may take the letter case of the file it replaced).
    if (m_projectCopied)
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString rel = world.rel(files[i]);
            if (c.chosenOrTold(rel))
                continue;
            // The entry of that very name, else the one of another letter case.
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                const auto was = std::find_if(b.entryPiles.begin(), b.entryPiles.end(),
                                              [&](const auto& e) { return e.first.compare(names[i], cs) == 0; });
                if (was != b.entryPiles.end()) {
                    if (!was->second.isEmpty())
                        m_put[rel] = was->second;
                    break;
                }
            }
        }
    QStringList paths;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const QString& path = files[i];
        const QString rel = world.rel(path);
        const std::string entry = "entry " + std::to_string(int(i)) + " (" + str(name) + ")";
        // Someone else took its file away, in whatever letter case the entry spells it: it
        // names none, or one of another letter case it finds now, until the next opening's
        // check; it is no other entry's rival meanwhile.
        if (m_behind.count(rel) || takenBehind(name)) {
            paths << QString();
            continue;
        }
        for (qsizetype j = 0; j < paths.size(); ++j)
            if (!paths[j].isEmpty() && sameFile(paths[j], path))
                broken.push_back("I2 each entry names its own file: entries " + std::to_string(j) + " and " +
                    std::to_string(int(i)) + " name one file, " + str(rel));
        paths << path;
        const WalkFile* f = m_disk.find(rel);
        if (!f) {
            broken.push_back("I2 each entry names its own file: " + entry + " names no file, " + str(rel));
            continue;
        }
        // A file that first becomes an entry holds what the user put into the project.
        const auto put = m_put.find(rel);
        if (put == m_put.end()) {
            const WalkFile* was = b.disk.find(rel);
            m_put[rel] = was ? was->pileNo : f->pileNo;
            continue;
        }
        if (f->pileNo != put->second)
            broken.push_back("I2 each entry names its own file: " + entry + " was given pile " + str(put->second) +
                ", its file " + str(rel) + " holds " + (f->pileNo.isEmpty() ? std::string("no pile") : str(f->pileNo)));
    }
}

void WalkSession::checkCounts(const Before& b, std::vector<std::string>& broken) const
{
    const WalkDiff d = stepDiff(b);
    for (const QStringList& files : {d.changed, d.created, d.rewritten})
        for (const QString& rel : files) {
            if (extOf(rel) != u"dlx")
                continue;
            // What the program wrote, whatever someone else saved over it since.
            const QByteArray bytes = programBytes(rel);
            const std::optional<WalkStoredProject> stored = walkReadProject(bytes);
            if (!stored) {
                broken.push_back("I4 counts match: the project file " + str(rel) + " written cannot be read");
                continue;
            }
            const int n = stored->count;
            // The total is the list's count unless the user typed another, which Add Files
            // alone puts back to the count. A project is saved before another is opened (or
            // it again): it kept what it had then.
            const Known& k = m_projectReplaced || (rel != m_known.projectFile && rel == b.known.projectFile) ? b.known : m_known;
            const int total = k.totalFollows ? n : k.total;
            if (stored->records != n || stored->total != total)
                broken.push_back("I4 counts match: " + str(rel) + " holds " + std::to_string(stored->records) + " entries, counts " +
                                 std::to_string(n) + ", total of piles " + std::to_string(stored->total) + " (the user's total: " +
                                 (k.totalFollows ? std::string("the count") : std::to_string(k.total)) + ")");
            // The statistics of the valid entries' files as they are now, gathered afresh.
            xoq::CDlxFile written;
            try {
                withLoad(bytes, [&written](xoq::Archive& ar) { written.Serialize(ar); });
            } catch (const std::exception&) {
                broken.push_back("I4 counts match: the project file " + str(rel) + " written cannot be read");
                continue;
            }
            const xoq::CQevComInfo& info = written.m_Info;
            xoq::CDlxFile fresh = written;
            const QString folder = QFileInfo(world.abs(rel)).path();
            const int valid = fresh.BuildSelectedList();
            fresh.m_arrPileInfo.clear();
            if (valid <= 1) {
                fresh.m_Info.m_nPilesCounted = int16_t(valid);
                fresh.m_Info.ClearStatistics();
            } else {
                QStringList names;
                for (const WalkRow& r : stored->rows)
                    names << r.name;
                const QStringList files = walkEntryFiles(folder, names);
                for (const int32_t i : fresh.m_arrValid) {
                    xoq::CQevFile pile;
                    const QString file = files.value(i), fileRel = world.rel(file);
                    // A file someone else saved right after the program read it counts as read,
                    // unless the program read it again before it wrote the project file.
                    bool loaded = false;
                    if (m_racedOnRead && m_raced.count(fileRel) && !readBeforeProjectWrite(fileRel)) {
                        try {
                            withLoad(m_raced.at(fileRel), [&pile](xoq::Archive& ar) { pile.Serialize(ar); });
                            loaded = true;
                        } catch (const std::exception&) {
                        }
                    } else {
                        loaded = bool(xoq::loadWithArchive(file, [&pile](xoq::Archive& ar) { pile.Serialize(ar); }));
                    }
                    if (loaded)
                        fresh.m_arrPileInfo.push_back(pile.m_Header);
                }
                fresh.UpdateStatistics();
            }
            const auto recordBytes = [](xoq::CQevComInfo r) { return storedBytes([&r](xoq::Archive& ar) { r.Store(ar); }); };
            if (recordBytes(info) != recordBytes(fresh.m_Info))
                broken.push_back("I4 counts match: " + str(rel) + " stores statistics of " +
                                 std::to_string(info.m_nPilesCounted) + " piles (mean " +
                                 std::to_string(info.m_fMeanVelocity) + "), its valid entries' files give " +
                                 std::to_string(fresh.m_Info.m_nPilesCounted) + " (mean " +
                                 std::to_string(fresh.m_Info.m_fMeanVelocity) + ")");
        }
}

void WalkSession::checkList(std::vector<std::string>& broken) const
{
    const CXoqDoc& d = *m_doc;
    const Known& k = m_known;
    if (m_closed || !k.projectOpen || d.m_nProjectState == xoq::NoProject)
        return;
    std::vector<WalkRow> listed;
    for (int i = 0; i < usedEntries(d); ++i)
        listed.push_back({entryName(d, i), d.m_Project.m_arrEntries[size_t(i)].m_nValid});
    if (listed != k.rows)
        broken.push_back("I6 the list is the user's: the document lists " + rowsText(listed) + ", the user's steps made " +
                         rowsText(k.rows));
    const QString dir = d.m_strProjectDir.isEmpty() ? QString() : world.rel(QDir::cleanPath(d.m_strProjectDir));
    if (dir != k.projectDir)
        broken.push_back("I6 the list is the user's: the document's project folder is \"" + str(dir) +
                         "\", the user's steps put the project in \"" + str(k.projectDir) + "\"");
}

void WalkSession::checkFaults(std::vector<std::string>& broken)
{
    for (; m_softSeen < m_soft.failures.size(); ++m_softSeen) {
        const auto& f = m_soft.failures[m_softSeen];
        broken.push_back("soft check failed: " + f.condition + " at " + f.file + ":" + std::to_string(f.line));
    }
    const QStringList w = m_warnings.warnings();
    for (; m_warningsSeen < w.size(); ++m_warningsSeen)
        if (IsFaultWarning(QtWarningMsg, w[m_warningsSeen]))
            broken.push_back("Qt warning of a fault: " + str(w[m_warningsSeen]));
}

void WalkSession::pileRead()
{
    m_processingsSeen = m_views->processings();
    m_shownProcessed = false;
}

void WalkSession::checkProcessing(const std::string& when, std::vector<std::string>& broken)
{
    if (!(m_checks & CheckProcessing))
        return;
    const CXoqDoc& d = *m_doc;
    const bool defaultMode = d.m_bNonPitMode == 0 && d.m_Settings.m_bNonPitMode == 0;
    const bool shown = d.m_nPileState != xoq::NoPile && d.m_PileFile.m_nWaves > 0 && !d.m_PileFile.m_arrProcessed.empty();
    const std::vector<WalkWave> now = shown ? walkWaves(d.m_PileFile) : std::vector<WalkWave>();
    bool processed = false;
    if (defaultMode && shown)
        processed = !d.m_bAlignPileHeads || m_views->processings() > m_processingsSeen ||
                    (m_shownProcessed && m_processedIdentify == d.m_Settings.m_bAutoIdentify &&
                     walkWavesDiffer(m_processedWaves, now).empty());
    m_processingsSeen = m_views->processings();
    m_shownProcessed = processed;
    m_processedWaves = now;
    m_processedIdentify = d.m_Settings.m_bAutoIdentify;
    if (!processed)
        return;
    const std::string diff = walkWavesDiffer(walkFreshProcessing(d), now);
    if (!diff.empty())
        broken.push_back("I13 the view shows the processing the document and the settings say" + when + ": with identification " +
                         (d.m_Settings.m_bAutoIdentify == 1 ? "on" : "off") + (d.m_bAlignPileHeads ? ", the heads aligned" : ", the heads not aligned") +
                         ", the view shows for what a fresh engine makes of the pile: " + diff);
}

}
