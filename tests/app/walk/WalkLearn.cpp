// What a step did to the document's files, learnt into the walk's own record: the pile's
// saves, a project opened, files added, the copies of Save Project As, and what the program
// read or wrote of its own files.
#include "WalkLearning.h"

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


bool WalkSession::replaceAnswered(Learning& l, const QString& rel) const
{
    // The next question about replacing that file not yet taken by an earlier copy.
    const QString text = world.abs(rel) + u'\n' + CXoqDoc::Msg(279);
    for (size_t i = 0; i < m_prompt.questions.size(); ++i)
        if (!m_prompt.questions[i].withdrawn && m_prompt.questions[i].text == text && !l.taken.count(i)) {
            l.taken.insert(i);
            return m_prompt.questions[i].answer == Prompt::Answer::Yes;
        }
    return false;
}

bool WalkSession::savesHeld(const Learning& l, size_t from, size_t to) const
{
    // A save asked for holds when it wrote its file: a file holding the pile shown before the
    // step, the project's file (a new project's, wherever it went).
    const QString pileNo = l.b.known.pileNo, project = l.b.known.projectFile;
    bool pileWritten = false, projectWritten = false;
    for (const QStringList& files : {l.diff.changed, l.diff.created, l.diff.rewritten})
        for (const QString& r : files) {
            if (extOf(r) == u"dlx")
                projectWritten = projectWritten || project.isEmpty() || r == project;
            else if (!pileNo.isEmpty() && walkPileNumber(programBytes(r)) == pileNo)
                pileWritten = true;
        }
    for (size_t i = from; i < m_prompt.questions.size() && i < to; ++i) {
        const WalkPrompt::Question& q = m_prompt.questions[i];
        if (q.withdrawn)
            continue;
        if (q.answer == Prompt::Answer::Yes && q.text == CXoqDoc::Msg(198) && !pileWritten)
            return false;
        if (q.answer == Prompt::Answer::Yes && q.text == CXoqDoc::Msg(187) && !projectWritten)
            return false;
    }
    return true;
}

void WalkSession::showFile(Learning& l, const QString& rel)
{
    Known& k = m_known;
    l.shown = true;
    l.read.insert(rel);
    // Its save question, asked later in the step, asks about its own file.
    m_shownOwn << (extOf(rel) == u"pte" ? rel.left(rel.lastIndexOf(u'.')) + QStringLiteral(".qev") : rel);
    k.pileFiles.clear();
    k.foreign.clear();
    k.title.clear();
    if (extOf(rel) == u"pte") {
        k.pile = Known::Pile::Foreign;
        k.foreign = rel;
        k.pileNo = walkForeignPileNo();
    } else {
        k.pile = Known::Pile::File;
        k.pileFiles = {rel};
        const WalkFile* f = m_disk.find(rel);
        k.pileNo = f ? f->pileNo : QString();
    }
}

void WalkSession::showNone(Learning& l)
{
    Known& k = m_known;
    l.shown = true;
    k.pile = Known::Pile::None;
    k.pileFiles.clear();
    k.foreign.clear();
    k.title.clear();
    k.pileNo.clear();
}

void WalkSession::learnPileSaves(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    const QString no = was.pileNo;
    const auto holds = [&](const QString& r) { return !no.isEmpty() && walkPileNumber(programBytes(r)) == no; };
    QStringList saves;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"save")
            for (const QString& r : ch.result)
                if (extOf(r) != u"dlx")
                    saves << world.rel(QDir::cleanPath(r));
    if (was.pile == Known::Pile::File) {
        // Its own file written: the pile is bound to it again.
        l.pileBound = std::any_of(was.pileFiles.begin(), was.pileFiles.end(), [&](const QString& f) { return l.diff.written(f) && holds(f); });
        // Save File As into the project's folder gives the pile shown's row the new file;
        // anywhere else the file written is a copy and the pile stays on its own.
        if (l.s.givesRowSavedFile && l.b.pileRow >= 0)
            for (const QString& to : saves)
                if (l.diff.written(to) && holds(to) && folderOfRel(to) == was.projectDir) {
                    k.pileFiles = {to};
                    l.renamedTo = to;
                    l.pileBound = true;
                }
        return;
    }
    if (was.pile == Known::Pile::None)
        return;
    // The first save: the file written that holds the pile, where the save goes: the name
    // chosen in the save dialog (a sampled pile's in the project's folder, in the letter
    // case of a file there), or the file beside the tagged one.
    QStringList targets = was.pile == Known::Pile::Foreign ? was.ownPileFiles() : QStringList();
    targets << saves;
    const auto target = [&](const QString& r) {
        return std::any_of(targets.begin(), targets.end(), [&](const QString& t) {
            return t == r || (was.pile == Known::Pile::Acquired && sameName(nameOfRel(t), nameOfRel(r), Qt::CaseInsensitive));
        });
    };
    std::set<QString> written;
    for (const QStringList& files : {l.diff.changed, l.diff.created, l.diff.rewritten})
        for (const QString& r : files)
            if (extOf(r) != u"dlx" && holds(r) && target(r))
                written.insert(r);
    if (written.empty())
        return;
    l.pileBound = true;
    l.boundFile = *written.begin();
    if (was.pile == Known::Pile::Acquired)
        l.sampledFile = *written.begin();
    // A pile whose file is gone is saved where the user says, the dialog proposing its title.
    if (was.pile == Known::Pile::Unfiled) {
        const QString proposed = world.abs(was.title.left(was.title.lastIndexOf(u'.')));
        if (std::none_of(m_prompt.choosers.begin(), m_prompt.choosers.end(), [&](const WalkPrompt::Chooser& ch) {
                return ch.kind == u"save" && QDir::cleanPath(ch.start) == proposed;
            }))
            l.broken.push_back("I3 the pile shown is its file's: the pile whose own file is gone was saved to " +
                               str(*written.begin()) + " with no save dialog proposing " + str(world.rel(proposed)));
    }
    k.pile = Known::Pile::File;
    k.pileFiles = written;
    k.foreign.clear();
    k.title.clear();
}

void WalkSession::openProject(Learning& l, const QString& rel)
{
    Known& k = m_known;
    // The list as the program read it, whatever someone else saved since.
    const WalkFile* file = m_disk.find(rel);
    const std::optional<WalkStoredProject> stored =
        !file ? std::nullopt : walkReadProject(readAfterRace(rel) ? file->bytes : programBytes(rel));
    if (!stored)
        return;
    l.projectReplaced = true;
    l.read.insert(rel);
    k.projectFile = rel;
    k.projectOpen = true;
    k.projectDir = folderOfRel(rel);
    k.rows = stored->rows;
    k.total = stored->total;
    k.totalFollows = stored->total == stored->count;
    // The opening's check: rows whose files are missing or empty go; rows naming one file, in
    // any letter case, become the first of them, valid when any was.
    const Folder f = folderOf(m_disk, k.projectDir);
    const QStringList paths = resolveRows(k.rows, f, true);
    std::vector<bool> drop(k.rows.size(), false);
    for (size_t i = 0; i < k.rows.size(); ++i) {
        const Folder::File* mine = paths[qsizetype(i)].isEmpty() ? nullptr : f.find(paths[qsizetype(i)]);
        if (!mine || mine->size == 0) {
            drop[i] = true;
            continue;
        }
        for (size_t j = 0; j < i; ++j)
            if (paths[qsizetype(j)] == paths[qsizetype(i)]) {
                if (!drop[j]) {
                    if (k.rows[i].valid == 1)
                        k.rows[j].valid = 1;
                    drop[i] = true;
                }
                break;
            }
    }
    std::vector<WalkRow> kept;
    for (size_t i = 0; i < k.rows.size(); ++i)
        if (!drop[i])
            kept.push_back(k.rows[i]);
    k.rows = kept;
    // Then the folder's new pile files, offered: none a row names, none a name a row differs
    // from in letter case only, none empty, each one a row can hold.
    QStringList fresh;
    for (const auto& [name, file] : f.files)
        if (extOf(name) == u"qev" && rowOfFile(k.rows, f, name) < 0 && rowCanHold(name) &&
            rowNamedLike(k.rows, f, name) < 0 && file.size > 0)
            fresh << name;
    const QString offer = CXoqDoc::Msg(202).section(QStringLiteral("%d"), -1);
    const bool taken = !fresh.isEmpty() && std::any_of(m_prompt.questions.begin(), m_prompt.questions.end(), [&](const WalkPrompt::Question& q) {
        return !q.withdrawn && q.answer == Prompt::Answer::Yes && !offer.isEmpty() && q.text.endsWith(offer);
    });
    if (taken) {
        for (const QString& name : fresh)
            if (rowNamedLike(k.rows, f, name) < 0 && rowOfFile(k.rows, f, name) < 0)
                k.rows.push_back({name, 0});
        k.totalFollows = true;
    }
    // Its first row is shown, or nothing.
    const QStringList files = resolveRows(k.rows, f);
    if (!files.isEmpty() && readablePile(m_disk, world, joinRel(k.projectDir, files[0])))
        showFile(l, joinRel(k.projectDir, files[0]));
    else
        showNone(l);
}

QStringList WalkSession::filesToAdd(Learning& l, size_t chooser)
{
    // The chooser's files; then Yes adds them, No every pile file of their folder.
    QStringList chosen;
    size_t seen = 0;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"many" && seen++ == chooser)
            for (const QString& r : ch.result)
                chosen << world.rel(QDir::cleanPath(r));
    if (chosen.isEmpty())
        return {};
    const QString question = CXoqDoc::Msg(189) + CXoqDoc::Msg(190) + CXoqDoc::Msg(191) + CXoqDoc::Msg(192);
    std::optional<Prompt::Answer> answer;
    for (size_t i = 0; i < m_prompt.questions.size() && !answer; ++i)
        if (!m_prompt.questions[i].withdrawn && m_prompt.questions[i].text == question && !l.taken.count(i)) {
            answer = m_prompt.questions[i].answer;
            l.taken.insert(i);
        }
    if (!answer || *answer == Prompt::Answer::Cancel)
        return {};
    if (*answer == Prompt::Answer::Yes)
        return chosen;
    QStringList paths;
    const QString from = folderOfRel(chosen.last());
    for (const auto& [name, file] : folderOf(m_disk, from).files)
        if (extOf(name) == u"qev")
            paths << joinRel(from, name);
    return paths;
}

bool WalkSession::addFiles(Learning& l, size_t chooser, bool newProject)
{
    Known& k = m_known;
    const QStringList paths = filesToAdd(l, chooser);
    if (paths.isEmpty())
        return false;
    // The project's folder as the copies leave it, one file after another.
    Folder into = folderOf(l.b.disk, k.projectDir);
    for (const QString& p : paths) {
        const WalkFile* file = m_disk.find(p);
        const QString name = nameOfRel(p), from = folderOfRel(p);
        if (!file || file->bytes.isEmpty() || !rowCanHold(name) || namesAnotherKind(name))
            continue;
        // A project not saved yet takes its folder from its first file.
        if (k.rows.empty() && (newProject || k.projectFile.isEmpty())) {
            k.projectDir = from;
            into = folderOf(m_disk, from);
            k.rows.push_back({name, 0});
            continue;
        }
        if (from == k.projectDir) {
            if (rowNamedLike(k.rows, into, name) < 0 &&
                rowOfFile(k.rows, into, name) < 0)
                k.rows.push_back({name, 0});
            continue;
        }
        // From another folder: a copy into the project's, under the name of the file it
        // replaces (in another letter case, or the row's that names it).
        if (rowNamedLike(k.rows, into, name) >= 0)
            continue;
        QString target = name;
        if (!into.has(name))
            for (const auto& [other, f] : into.files)
                if (sameName(other, name, Qt::CaseInsensitive)) {
                    target = other;
                    break;
                }
        if (const int listed = rowOfFile(k.rows, into, target); listed >= 0)
            target = resolveRows(k.rows, into)[listed];
        const QString to = joinRel(k.projectDir, target);
        const bool overShown = k.pile == Known::Pile::File && k.pileFiles.count(to) > 0;
        if (into.has(target) && !replaceAnswered(l, to))
            continue;
        // Over the pile shown's file only after its save question held: the copy then landed.
        if (overShown && !(l.diff.written(to) && programBytes(to) == file->bytes))
            continue;
        into.files[target] = {file->bytes.size()};
        if (rowOfFile(k.rows, into, target) < 0)
            k.rows.push_back({target, 0});
        // A copy over the pile shown's file shows the copy, or nothing when it cannot be read.
        if (overShown) {
            if (readablePile(m_disk, world, to) && rowOfFile(k.rows, into, target) >= 0)
                showFile(l, to);
            else
                showNone(l);
        }
    }
    k.totalFollows = true;
    return true;
}

namespace {
// Each row's copy goes under its file's name, or over the file of that name in another letter
// case that no other row's name or earlier copy takes.
QStringList copyTargets(const QStringList& names, const Folder& ft)
{
    QStringList targets;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty()) {
            targets << QString();
            continue;
        }
        QString t = names[i];
        if (!ft.has(t))
            for (const auto& [other, f] : ft.files) {
                if (!sameName(other, names[i], Qt::CaseInsensitive))
                    continue;
                const bool takenByRow = std::any_of(names.begin(), names.end(), [&](const QString& n) { return &n != &names[i] && n == other; });
                const bool takenByCopy = targets.contains(other);
                if (!takenByRow && !takenByCopy) {
                    t = other;
                    break;
                }
            }
        targets << t;
    }
    return targets;
}
}

void WalkSession::copyProject(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    QString chosen;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"save" && chosen.isEmpty())
            chosen = ch.result.value(0);
    chosen = chosen.isEmpty() ? QString() : world.rel(QDir::cleanPath(chosen));
    const QString folder = folderOfRel(chosen);
    if (chosen.isEmpty() || extOf(chosen) != u"dlx" || folder == was.projectDir || was.projectFile.isEmpty() ||
        !QFileInfo(world.abs(folder)).isDir())
        return;
    const QString source = was.projectDir;
    const Folder ft = folderOf(l.b.disk, folder);
    const QStringList names = resolveRows(k.rows, folderOf(l.b.disk, source));
    const QStringList targets = copyTargets(names, ft);
    const auto isPileFile = [&](const QString& rel) { return was.pileFiles.count(rel) > 0; };
    // A pile shown that no row names, whose file a copy replaces: asked about first.
    int over = -1;
    for (qsizetype i = 0; was.pile == Known::Pile::File && l.b.pileRow < 0 && over < 0 && i < targets.size(); ++i)
        if (!targets[i].isEmpty() && isPileFile(joinRel(folder, targets[i])))
            over = int(i);
    // Its save question held when the project went on to its new file.
    if (over >= 0 && !l.diff.written(chosen))
        return;
    l.projectCopied = true;
    std::vector<bool> landed;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const WalkFile* from = names[i].isEmpty() ? nullptr : l.b.disk.find(joinRel(source, names[i]));
        const QString to = joinRel(folder, targets[i]);
        landed.push_back(from && !from->bytes.isEmpty() && (!l.b.disk.find(to) || replaceAnswered(l, to)));
    }
    copyBindsPile(l, {source, folder, names, targets, landed});
    // A row whose name would find another file of the new folder than its copy (one of the
    // folder's own, first by name) takes its copy's name, each in turn with the list so far.
    Folder copied = ft;
    for (size_t i = 0; i < landed.size(); ++i)
        if (landed[i])
            copied.files[targets[qsizetype(i)]] = {};
    for (size_t i = 0; i < landed.size() && i < k.rows.size(); ++i)
        if (landed[i] && resolveRows(k.rows, copied)[qsizetype(i)] != targets[qsizetype(i)])
            k.rows[i].name = targets[qsizetype(i)];
    // The rows whose copies were refused or failed are left out.
    std::vector<WalkRow> kept;
    for (size_t i = 0; i < k.rows.size(); ++i)
        if (i >= landed.size() || landed[i])
            kept.push_back(k.rows[i]);
    k.rows = kept;
    k.projectDir = folder;
    if (over >= 0 && landed[size_t(over)]) {
        const Folder now = folderOf(m_disk, folder);
        const int row = rowOfFile(k.rows, now, targets[over]);
        const QString file = row >= 0 ? joinRel(folder, resolveRows(k.rows, now)[row]) : QString();
        if (row >= 0 && readablePile(m_disk, world, file))
            showFile(l, file);
        else
            showNone(l);
    }
}

void WalkSession::copyBindsPile(Learning& l, const Copying& c)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    const auto isPileFile = [&](const QString& rel) { return was.pileFiles.count(rel) > 0; };
    const QString &source = c.source, &folder = c.folder;
    const QStringList &names = c.names, &targets = c.targets;
    const std::vector<bool>& landed = c.landed;
    // What the program knows of a file goes with its copy: its own write of the source in the
    // step (whatever someone else saved over it), else what it last read or wrote of it.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString from = joinRel(source, names[i]);
        const WalkFile* now = m_disk.find(from);
        if (!landed[size_t(i)] || !now)
            continue;
        Copy copy{now->bytes, now->bytes};
        if (l.diff.written(from))
            copy.known = programBytes(from);
        else if (const auto it = was.seen.find(from); it != was.seen.end())
            copy.known = it->second;
        l.copies[joinRel(folder, targets[i])] = copy;
    }
    const int shown = l.b.pileRow;
    const bool ownThere = was.pile == Known::Pile::File && std::any_of(was.pileFiles.begin(), was.pileFiles.end(), [&](const QString& f) {
                              return l.b.disk.find(f) != nullptr;
                          });
    if (shown >= 0 && shown < int(landed.size())) {
        if (ownThere && isPileFile(joinRel(source, names[shown]))) {
            // The pile follows its own file's copy; a copy refused leaves it on its own file.
            if (landed[size_t(shown)])
                k.pileFiles = {joinRel(folder, targets[shown])};
        } else if (!ownThere) {
            // Its own file is gone: no copy is the pile's, and its save asks where it goes,
            // the project's save first among them.
            k.pile = Known::Pile::Unfiled;
            k.pileFiles.clear();
            k.title = joinRel(folder, lastPart(k.rows[size_t(shown)].name));
            for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
                for (const QString& r : ch.kind == u"save" ? ch.result : QStringList()) {
                    const QString to = world.rel(QDir::cleanPath(r));
                    if (extOf(to) != u"dlx" && l.diff.written(to) && walkPileNumber(programBytes(to)) == was.pileNo) {
                        k.pile = Known::Pile::File;
                        k.pileFiles = {to};
                        k.title.clear();
                    }
                }
        }
    }
}

void WalkSession::learn(const WalkStep* s, const Before& b, std::vector<std::string>& broken)
{
    m_copies.clear();
    m_projectReplaced = false;
    m_projectCopied = false;
    m_shownOwn.clear();
    if (!s)
        return;
    Known& k = m_known;
    const Known& was = b.known;
    Learning l{*s, b, broken, stepDiff(b)};

    // What the program saved of the pile shown, before anything else came to be shown.
    learnPileSaves(l);
    // A project file the program wrote is the project's: a new project's first, Save Project As.
    if (was.projectOpen) {
        QString written;
        for (const QStringList& files : {l.diff.changed, l.diff.created, l.diff.rewritten})
            for (const QString& r : files)
                if (extOf(r) == u"dlx" && (written.isEmpty() || r != was.projectFile))
                    written = r;
        if (!written.isEmpty()) {
            k.projectFile = written;
            k.projectDir = folderOfRel(written);
        }
    }
    learnList(l);
    m_projectReplaced = l.projectReplaced;
    m_projectCopied = l.projectCopied;
    learnShown(l);
    learnHighlight(l);
    // A total typed in Project Information is the user's unless it is the list's count.
    if (s->typedTotal >= 0 && infoDialogShown(true) && k.projectOpen && !l.projectReplaced) {
        k.total = s->typedTotal;
        k.totalFollows = s->typedTotal == int(k.rows.size());
    }
    k.seen = learnSeen(l);
    m_copies = l.copies;
}

void WalkSession::learnShown(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    const CXoqDoc& d = *m_doc;
    // The rename moved the pile shown's file: the pile follows it.
    if (!l.moved.empty() && !l.shown && was.pile == Known::Pile::File && k.pile == Known::Pile::File &&
        k.pileFiles == was.pileFiles) {
        std::set<QString> files;
        for (const QString& f : k.pileFiles)
            files.insert(l.moved.count(f) ? l.moved.at(f) : f);
        k.pileFiles = files;
    }
    // The program finds the pile shown's row again whenever the pile's binding or the list
    // changes; it does not see files changed behind its back in between.
    const auto names = [](const std::vector<WalkRow>& rows) {
        QStringList out;
        for (const WalkRow& r : rows)
            out << r.name;
        return out;
    };
    const bool looked = l.shown || l.pileBound || k.pile != was.pile || k.pileFiles != was.pileFiles || names(k.rows) != names(was.rows) ||
                        l.projectCopied || l.projectReplaced || l.looksAgain;
    k.openRow = looked ? rowOfPileNow() : was.openRow;
    if (looked)
        m_unseenBehind = false;
    // What the pile shown holds is the file's it was read from, or the one it held.
    const QString shownNo = xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo);
    if (k.pile != Known::Pile::None && d.m_nPileState != xoq::NoPile && shownNo != k.pileNo)
        l.broken.push_back("I3 the pile shown is its file's: it holds " + str(shownNo) + ", the walk " +
                         (l.shown ? "finds the step showed " + str(k.pileFiles.empty() ? k.foreign : *k.pileFiles.begin()) + " holding "
                                  : std::string("finds no other pile shown, the pile shown held ")) +
                         str(k.pileNo));
}

std::map<QString, QByteArray> WalkSession::learnSeen(const Learning& l) const
{
    // What the program read or wrote of its own files is what it knows of them: the bytes it
    // read, or those it wrote, whatever someone else saved over them since.
    const Known& k = m_known;
    const Known& was = l.b.known;
    std::map<QString, QByteArray> seen;
    QStringList own(k.pileFiles.begin(), k.pileFiles.end());
    if (!k.projectFile.isEmpty())
        own << k.projectFile;
    for (const QString& f : own) {
        const WalkFile* now = m_disk.find(f);
        // Someone else saved over the program's last write or read of it: a file shown is
        // known as it was read last.
        const bool racedOver = m_raced.count(f) && now && now->bytes == m_racedWith.at(f);
        if (const auto copy = l.copies.find(f); copy != l.copies.end() && now && (now->bytes == copy->second.bytes || racedOver)) {
            seen[f] = copy->second.known;
        } else if (racedOver && !(l.read.count(f) && readAfterRace(f))) {
            seen[f] = m_raced.at(f);
        } else if (l.read.count(f) || m_raced.count(f)) {
            if (now)
                seen[f] = now->bytes;
        } else if (m_written.count(f) && now) {
            seen[f] = now->bytes;
        } else if (const auto from = std::find_if(l.moved.begin(), l.moved.end(), [&f](const auto& m) { return m.second == f; });
                   from != l.moved.end() && now) {
            // A file moved is the file the program knew, or wrote in the step before the move.
            const QString& g = from->first;
            seen[f] = m_raced.count(g) ? m_raced.at(g) : !m_written.count(g) && was.seen.count(g) ? was.seen.at(g) : now->bytes;
        } else if (was.seen.count(f)) {
            seen[f] = was.seen.at(f);
        } else if (now) {
            seen[f] = now->bytes;
        }
    }
    return seen;
}


void WalkSession::learnHighlight(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    // A row the record has not told apart yet is an entry of its own.
    for (WalkRow& r : k.rows)
        if (r.entry == 0)
            r.entry = ++m_entries;
    const auto entryAt = [](const Known& in, int row) {
        return in.projectOpen && row >= 0 && row < int(in.rows.size()) ? in.rows[size_t(row)].entry : 0;
    };
    std::set<int> lit = was.lit;
    if (l.s.selected) {
        lit.clear();
        for (const int row : *l.s.selected)
            if (const int e = entryAt(was, row))
                lit.insert(e);
    }
    // The pile shown saved into a file a row names made that row the open one, and the list
    // was told so as the save ended, whatever the step did after it.
    if (!l.boundFile.isEmpty() && k.projectOpen && folderOfRel(l.boundFile) == k.projectDir)
        if (const int e = entryAt(k, rowOfFile(k.rows, folderOf(m_disk, k.projectDir), nameOfRel(l.boundFile)));
            e != 0 && e != entryAt(was, was.openRow))
            lit = {e};
    const bool gone = std::any_of(lit.begin(), lit.end(), [&k](int e) {
        return !k.projectOpen || std::none_of(k.rows.begin(), k.rows.end(), [e](const WalkRow& r) { return r.entry == e; });
    });
    // A new project's first save through the project's save dialog is a Save Project As.
    const bool projectSavedAs = std::any_of(m_prompt.choosers.begin(), m_prompt.choosers.end(), [](const WalkPrompt::Chooser& ch) {
        return ch.kind == u"save" && !ch.result.isEmpty() && ch.start.endsWith(QStringLiteral(".dlx"), Qt::CaseInsensitive);
    });
    const bool another = l.projectReplaced || l.projectCopied ||
                         ((!was.projectFile.isEmpty() || projectSavedAs) && k.projectFile != was.projectFile);
    const int open = entryAt(k, k.openRow);
    if (gone || another || (open != 0 && open != entryAt(was, was.openRow))) {
        lit.clear();
        if (open != 0)
            lit.insert(open);
    }
    k.lit = lit;
}

}
