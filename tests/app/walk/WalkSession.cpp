#include "WalkSession.h"

#include "ComInfoDlg.h"
#include "FaultWarnings.h"
#include "Profile.h"
#include "SamplingEntry.h"
#include "StatistDlg.h"
#include "StoredBytes.h"
#include "platform/CtrlId.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <rapidcheck.h>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace xoqtest {

using xoq::CXoqDoc;
using xoq::Prompt;

namespace {

// Two paths are one file when the disk says so; a path that names no file is only itself.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The file an entry names: its name in the project's folder, else a file there whose name
// differs in letter case only (projects made on Windows spell their files either way).
QString entryFile(const QString& folder, const QString& name)
{
    const QString path = QDir::cleanPath(folder + u'/' + name);
    if (QFileInfo::exists(path))
        return path;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(folder + u'/' + n);
    return path;
}

int usedEntries(const CXoqDoc& d)
{
    return int(std::min<size_t>(d.m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(d.m_Project.m_nEntries, 0))));
}

QString entryName(const CXoqDoc& d, int i)
{
    return xoq::CQevPileInfo::FieldText(d.m_Project.m_arrEntries[size_t(i)].m_szFileName);
}

QByteArray otherPileType(const CXoqDoc& d)
{
    const char* f = d.m_PileFile.m_Header.m_szOtherPileType;
    return QByteArray(f, int(strnlen(f, sizeof d.m_PileFile.m_Header.m_szOtherPileType)));
}

std::string str(const QString& s)
{
    return s.toStdString();
}

}

WalkSession::WalkSession(const WorldSpec& spec, unsigned checks)
    : world(spec)
    , m_checks(checks)
{
    RC_ASSERT(world.valid());
    m_app.m_strExeFolder = world.programFolder() + u'/';
    m_app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
    // Started with a hand-over file: Save File of that pile writes the command-line file (no
    // upload is started here: nothing is registered to send it).
    if (spec.handOver) {
        m_app.m_strCommandLineFile = world.abs(walkCandidates(spec, Pick::Listed).value(1));
        m_app.m_UploadParams.m_FID = QStringLiteral("F-1");
    }
    // The start folders are the profile's, which outlives a walk.
    for (const char* section : {"K4Qev", "K4Prj"})
        if (!xoq::GetProfileString(section, QStringLiteral("DefaultDir")).isEmpty())
            xoq::WriteProfileString(section, QStringLiteral("DefaultDir"), QString());
    // No board: New Pile says so and changes nothing.
    xoq::SetBoardProbe([] { return false; });
    m_prompt.root = world.root();
    m_guard = std::make_unique<xoq::PromptGuard>(&m_prompt);
    m_doc = std::make_unique<CXoqDoc>();
    m_prompt.context = [this] { return std::make_pair(m_doc->GetTitle(), m_doc->m_strProjectPath); };
    // A modal dialog runs its own loop, in which this answers it: a step never waits.
    m_dialogs.setInterval(2);
    QObject::connect(&m_dialogs, &QTimer::timeout, [this] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == m_answered.data())
            return;
        m_answered = d;
        answerDialog(d);
        if (m_answered && m_answered->isVisible())
            m_answered->reject();
    });
    m_dialogs.start();
    m_disk = WalkSnapshot::take(world.root(), {WalkWorld::programFolderName()});
    // The piles the world's projects were made of.
    for (const auto& [rel, f] : m_disk.files())
        if (!world.pileNoOf(rel).isEmpty())
            m_put[rel] = world.pileNoOf(rel);
}

WalkSession::~WalkSession()
{
    m_dialogs.stop();
    m_doc.reset();
    m_guard.reset();
    xoq::SetBoardProbe({});
}

void WalkSession::answerDialog(QDialog* d)
{
    const QString name = QString::fromLatin1(d->metaObject()->className());
    m_prompt.dialogs << name;
    if (qobject_cast<CDIALOGCOMINFO*>(d)) {
        if (auto* edit = xoq::findControlAs<QLineEdit>(d, 1041))
            edit->setText(m_projectName);
        d->accept();
        m_prompt.note(
            QStringLiteral("dialog %1: project name \"%2\", OK%3")
                .arg(name, m_projectName, d->isVisible() ? QStringLiteral(" refused, cancelled") : QString()));
    } else if (qobject_cast<CStatistDlg*>(d)) {
        d->accept();
        m_prompt.note(QStringLiteral("dialog %1: OK").arg(name));
    } else {
        d->reject();
        m_prompt.note(QStringLiteral("dialog %1: cancelled").arg(name));
    }
}

bool WalkSession::enabled(xoq::CommandId id)
{
    xoq::CCmdUI ui(id);
    return !m_doc->OnCmdMsg(id, &ui) || ui.m_bEnabled;
}

QByteArray WalkSession::freshToken()
{
    return QByteArrayLiteral("WALKEDIT") + QByteArray::number(++m_tokens);
}

WalkSession::Before WalkSession::before() const
{
    Before b{m_disk, m_doc->GetTitle(), m_doc->m_strProjectPath, m_doc->PileFile(), m_doc->m_nPileState == xoq::PileAcquired,
             m_doc->m_strProjectDir, m_doc->PileShownSerial(), m_doc->ProjectSerial(), {}};
    if (m_doc->m_nProjectState != xoq::NoProject && !m_doc->m_strProjectDir.isEmpty())
        for (int i = 0; i < usedEntries(*m_doc); ++i) {
            const QString name = entryName(*m_doc, i);
            const QString rel = world.rel(entryFile(m_doc->m_strProjectDir, name));
            const auto put = m_put.find(rel);
            const WalkFile* f = m_disk.find(rel);
            b.entryPiles.emplace_back(name, put != m_put.end() ? put->second : f ? f->pileNo : QString());
        }
    return b;
}

void WalkSession::step(const WalkStep& s, const std::function<void()>& body)
{
    if (m_closed)
        return skipped(s.shown, QStringLiteral("the window closed"));
    const Before b = before();
    m_projectName = s.projectName;
    QStringList picks;
    for (const QString& p : s.picks)
        picks << world.abs(p);
    m_prompt.beginStep(s.answers, picks);
    body();
    m_disk = WalkSnapshot::take(world.root(), {WalkWorld::programFolderName()});
    QStringList lines = m_prompt.transcript;
    const QStringList warnings = m_warnings.warnings();
    for (qsizetype i = m_warningsSeen; i < warnings.size(); ++i)
        lines << QStringLiteral("Qt warning: ") + warnings[i];
    lines << QStringLiteral("disk: ") + QString::fromStdString(walkDiff(b.disk, m_disk).text(b.disk, m_disk));
    record(s.shown, lines);
    std::vector<std::string> broken;
    check(&s, b, broken);
    if (!broken.empty())
        fail(broken);
}

void WalkSession::outside(const std::string& shown, const std::function<QString()>& body)
{
    if (m_closed)
        return skipped(shown, QStringLiteral("the window closed"));
    const Before b = before();
    m_prompt.beginStep({}, {});
    const QString what = body();
    m_disk = WalkSnapshot::take(world.root(), {WalkWorld::programFolderName()});
    const WalkDiff d = walkDiff(b.disk, m_disk);
    for (const QStringList& files : {d.changed, d.created, d.deleted})
        for (const QString& rel : files)
            m_changedBehind.insert(rel);
    for (const QString& rel : d.changed) {
        if (!b.pileFile.isEmpty() && sameFile(world.abs(rel), b.pileFile))
            m_stale.push_back({rel, false, b.shownSerial});
        if (!b.projectPath.isEmpty() && sameFile(world.abs(rel), b.projectPath))
            m_stale.push_back({rel, true, b.projectSerial});
    }
    record(shown,
        {what, QStringLiteral("disk: ") + QString::fromStdString(walkDiff(b.disk, m_disk).text(b.disk, m_disk))});
    std::vector<std::string> broken;
    check(nullptr, b, broken);
    if (!broken.empty())
        fail(broken);
}

void WalkSession::start(const QString& projectRel)
{
    step({"Start on " + str(projectRel), {}, {}}, [&] { m_doc->OpenProjectPath(world.abs(projectRel)); });
}

void WalkSession::skipped(const std::string& shown, const QString& why)
{
    record(shown, {QStringLiteral("not run: ") + why});
}

void WalkSession::touchedBehind(const QString& path)
{
    m_behind.insert(world.rel(QDir::cleanPath(path)));
}

void WalkSession::expectPile(const QString& path, const QString& pileNo)
{
    m_put[world.rel(QDir::cleanPath(path))] = pileNo;
}

QString WalkSession::pilePutAt(const QString& path) const
{
    const auto it = m_put.find(world.rel(QDir::cleanPath(path)));
    return it == m_put.end() ? QString() : it->second;
}

void WalkSession::edited(const QByteArray& token)
{
    // A later edit of the same field replaces the one before: that one is the user's to drop.
    m_edit = Edit {token, int(m_history.size()) + 1};
}

void WalkSession::record(const std::string& shown, const QStringList& lines)
{
    std::string text = std::to_string(m_history.size() + 1) + ". " + shown;
    for (const QString& l : lines)
        text += "\n      " + str(l);
    text += "\n      document: " + state();
    m_history.push_back(text);
}

std::string WalkSession::state() const
{
    const CXoqDoc& d = *m_doc;
    std::string s = "project ";
    if (d.m_nProjectState == xoq::NoProject) {
        s += "none";
    } else {
        s += d.m_nProjectState == xoq::ProjectNew ? "new " : "";
        s += str(world.rel(d.m_strProjectPath)) + (d.m_bProjectModified ? " (modified)" : "") + " entries [";
        for (int i = 0; i < usedEntries(d); ++i)
            s += (i ? " " : "") + str(entryName(d, i)) + (d.m_Project.m_arrEntries[size_t(i)].m_nValid ? "+" : "-");
        s += "]";
    }
    s += ", open entry " + std::to_string(d.m_nCurProjectIndex) + "; pile ";
    if (d.m_nPileState == xoq::NoPile)
        s += "none";
    else
        s += std::string(d.m_nPileState == xoq::PileAcquired ? "acquired " : "") + "\"" + str(world.rel(d.GetTitle())) +
            "\" holding " + str(xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo)) +
            (d.m_bPileModified ? " (modified)" : "");
    if (m_edit)
        s += "; pending edit " + m_edit->token.toStdString();
    return s;
}

void WalkSession::check(const WalkStep* s, const Before& b, std::vector<std::string>& broken)
{
    const Consent c = consent(s, b);
    if (s && (m_checks & CheckUnasked))
        checkUnasked(c, b, broken);
    if (s)
        followForeign(*s, b);
    if (s)
        followStale(b);
    if (s) {
        // What the program wrote is its own again; a copy of a file someone else wrote is
        // as much theirs.
        const WalkDiff d = walkDiff(b.disk, m_disk);
        const std::set<QString> touched = m_changedBehind;
        for (const QStringList& files : {d.changed, d.created})
            for (const QString& rel : files)
                m_changedBehind.erase(rel);
        for (const QStringList& files : {d.changed, d.created})
            for (const QString& rel : files)
                for (const QString& t : touched)
                    if (const WalkFile* was = b.disk.find(t); was && was->bytes == m_disk.find(rel)->bytes)
                        m_changedBehind.insert(rel);
    }
    if (m_checks & CheckOpenEntry)
        checkOpenEntry(broken);
    if (m_checks & CheckEdits) {
        checkEdit(c, b, broken);
        checkProjectEdit(broken);
    }
    if (m_checks & CheckEntries)
        checkEntries(c, b, broken);
    if (s && (m_checks & CheckCounts))
        checkCounts(b, broken);
    if (s && s->checked)
        for (const std::string& more : s->checked())
            broken.push_back(more);
    if (m_checks & CheckFaults)
        checkFaults(broken);
    // The document's own list of its broken rules; an entry whose file someone else took
    // away names no file until the next opening's check, and is no fault of the program.
    for (const QString& rule : m_doc->BrokenInvariants()) {
        const bool gone = rule.contains(QLatin1String("names no file")) &&
                          std::any_of(m_behind.begin(), m_behind.end(), [&rule](const QString& rel) {
                              return rule.contains(u'(' + QFileInfo(rel).fileName() + u')', Qt::CaseInsensitive);
                          });
        if (!gone)
            broken.push_back("the document finds its rules broken: " + str(rule));
    }
}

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
    for (const WalkPrompt::Question& q : m_prompt.questions) {
        if (q.withdrawn || (q.answer != Prompt::Answer::Yes && q.answer != Prompt::Answer::Ok))
            continue;
        // A question that names a file asks about that file.
        for (const WalkSnapshot* snap : {&b.disk, &m_disk})
            for (const auto& [rel, f] : snap->files())
                if (q.text.contains(world.abs(rel)) || q.text.contains(xoq::shownName(world.abs(rel))))
                    add(c.chosen, world.abs(rel));
        // The save questions name no file: they ask about the pile's own file and the
        // project's, and saving the project saves the pile first.
        if (q.answer == Prompt::Answer::Yes && q.text == pileQuestion)
            add(c.own, q.ownPile);
        if (q.answer == Prompt::Answer::Yes && q.text == projectQuestion) {
            add(c.own, q.ownProject);
            add(c.own, q.ownPile);
        }
    }
    // The file chosen in a save dialog is the one to write; a file chosen to be opened or
    // added is no consent to write it.
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"save")
            for (const QString& r : ch.result)
                add(c.chosen, r);
    if (s->consented)
        for (const QString& path : s->consented())
            add(c.chosen, path);
    // The first save of a sampled pile puts it into the project's folder under the name
    // chosen (a new project without files makes its folder where it was chosen) and writes
    // the project file with its new entry, unasked. What it replaces needs its own question.
    if (b.acquired) {
        const WalkDiff d = walkDiff(b.disk, m_disk);
        const QString projectDir = b.projectDir;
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
            add(c.own, b.projectPath);
            // A project made from files for sampling gets its file in their folder then.
            if (b.projectPath.isEmpty() && !projectDir.isEmpty())
                for (const QString& made : d.created)
                    if (made.endsWith(QLatin1String(".DLX")) && QFileInfo(world.abs(made)).path() == projectDir)
                        c.chosen.insert(made);
        }
    }
    if (s->savesPileUnasked)
        add(c.own, b.title);
    if (s->savesProjectUnasked)
        add(c.own, b.projectPath);
    return c;
}

void WalkSession::checkUnasked(const Consent& c, const Before& b, std::vector<std::string>& broken)
{
    const WalkDiff d = walkDiff(b.disk, m_disk);
    const auto unasked = [&](const QStringList& files, const char* what) {
        for (const QString& rel : files)
            if (!c.has(rel))
                broken.push_back("I1 nothing written or deleted unasked: " + str(rel) + " " + what +
                    " though the step asked nobody about it");
    };
    unasked(d.changed, "was changed");
    unasked(d.created, "was created");
    unasked(d.deleted, "was deleted");
    // A file someone else saved since the program read it is replaced only after the question
    // that says so, or when the user chose it in a dialog.
    for (const Stale& st : m_stale) {
        if (!d.changed.contains(st.rel) || c.chosen.count(st.rel) ||
            (st.project ? b.projectSerial : b.shownSerial) != st.serial)
            continue;
        bool asked = false;
        for (const WalkPrompt::Question& q : m_prompt.questions)
            asked = asked || (!q.withdrawn && q.answer == Prompt::Answer::Yes &&
                              q.text.endsWith(QLatin1String("\nThis file has changed on disk since it was opened. Replace it?")) &&
                              sameFile(q.text.section(u'\n', 0, 0), world.abs(st.rel)));
        if (!asked)
            broken.push_back("I1 nothing written or deleted unasked: " + str(st.rel) +
                             ", changed on disk by someone else since it was read, was replaced without its question");
    }
}

void WalkSession::followStale(const Before& b)
{
    // Written again by the program, or no longer the file of what is shown: no longer stale.
    const WalkDiff d = walkDiff(b.disk, m_disk);
    const CXoqDoc& doc = *m_doc;
    std::erase_if(m_stale, [&](const Stale& st) {
        return d.changed.contains(st.rel) || d.created.contains(st.rel) || d.deleted.contains(st.rel) ||
               (st.project ? doc.ProjectSerial() : doc.PileShownSerial()) != st.serial;
    });
}

void WalkSession::followForeign(const WalkStep& s, const Before& b)
{
    const QString title = QDir::cleanPath(m_doc->GetTitle());
    QStringList opened;
    if (!s.opens.isEmpty())
        opened << s.opens;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"open")
            opened << ch.result;
    // Another pile shown (a foreign file's, perhaps), or the pile written to its file.
    const bool another = m_doc->PileShownSerial() != b.shownSerial;
    bool foreign = false;
    for (const QString& f : opened)
        foreign = foreign || (another && f.endsWith(QLatin1String(".PTE"), Qt::CaseInsensitive) &&
                              QDir::cleanPath(f.left(f.size() - 4) + QStringLiteral(".qev")) == title);
    const WalkDiff d = walkDiff(b.disk, m_disk);
    const QString rel = world.rel(title);
    if (foreign)
        m_foreignTitle = title;
    else if (another || title != m_foreignTitle || d.changed.contains(rel) || d.created.contains(rel))
        m_foreignTitle.clear();
}

void WalkSession::checkOpenEntry(std::vector<std::string>& broken) const
{
    const CXoqDoc& d = *m_doc;
    // The pile's file is the title's when it holds the pile shown (a pile read from a foreign
    // file is in no file yet), or when it is gone: the entry that names it is still its own.
    const QString title = world.rel(QDir::cleanPath(d.GetTitle()));
    const WalkFile* file = m_disk.find(title);
    const QString shownNo = xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo);
    const bool behind = m_changedBehind.count(title) > 0;
    const bool holds = title != world.rel(m_foreignTitle) && (!file || file->pileNo == shownNo || behind);
    std::vector<int> naming;
    if (d.m_nProjectState != xoq::NoProject && d.m_nPileState == xoq::PileOnDisk && !d.m_strProjectDir.isEmpty() && holds)
        for (int i = 0; i < usedEntries(d); ++i) {
            const QString path = entryFile(d.m_strProjectDir, entryName(d, i));
            // With no file there, an entry names it in any letter case, as where projects
            // come from.
            if (file ? sameFile(path, d.GetTitle())
                     : QFileInfo(path).fileName().compare(QFileInfo(d.GetTitle()).fileName(), Qt::CaseInsensitive) == 0 &&
                           QFileInfo(path).path() == QFileInfo(d.GetTitle()).path())
                naming.push_back(i);
        }
    const int open = d.m_nCurProjectIndex;
    // Someone else wrote the file: whether it is still the pile's is the program's guess.
    const bool ok = (naming.empty() || behind ? open == -1 : false) ||
                    std::find(naming.begin(), naming.end(), open) != naming.end();
    if (ok)
        return;
    std::string want = naming.empty() ? (holds ? "-1 (no entry names the title's file)" : "-1 (the title's file holds another pile)") : "";
    for (int i : naming)
        want += (want.empty() ? "" : " or ") + std::to_string(i) + " (" + str(entryName(d, i)) + ")";
    broken.push_back("I3 the open entry is the pile shown: m_nCurProjectIndex is " + std::to_string(open) +
        ", the title \"" + str(title) + "\" wants " + want);
}

// A change of the project's list that no file holds is marked, so that closing asks about it:
// a No gives it up only when something else is shown.
void WalkSession::checkProjectEdit(std::vector<std::string>& broken) const
{
    const CXoqDoc& d = *m_doc;
    // A window closed gave up what its user said No to.
    if (m_closed || d.m_bProjectModified || d.m_nProjectState == xoq::NoProject)
        return;
    QStringList listed;
    for (int i = 0; i < usedEntries(d); ++i)
        listed << entryName(d, i) + (d.m_Project.m_arrEntries[size_t(i)].m_nValid ? u'+' : u'-');
    if (d.m_nProjectState == xoq::ProjectNew) {
        if (!listed.isEmpty())
            broken.push_back("I5 no edit lost: the new project lists " + str(listed.join(u' ')) +
                             ", no file holds it, and it is not marked modified");
        return;
    }
    const QString rel = world.rel(d.m_strProjectPath);
    if (m_behind.count(rel) || m_changedBehind.count(rel))
        return;
    xoq::CDlxFile stored;
    QStringList inFile;
    if (xoq::loadWithArchive(d.m_strProjectPath, [&stored](xoq::Archive& ar) { stored.Serialize(ar); }))
        for (const xoq::CQevFileInfo& e : stored.m_arrEntries)
            inFile << xoq::CQevPileInfo::FieldText(e.m_szFileName) + (e.m_nValid ? u'+' : u'-');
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
    // Saved: in the file the title names, now or before the step (saved, then another pile
    // shown), or in a file the step was let write (a first save's, a Save File As's).
    std::set<QString> files{world.rel(QDir::cleanPath(b.title)), world.rel(QDir::cleanPath(d.GetTitle()))};
    files.insert(c.chosen.begin(), c.chosen.end());
    files.insert(c.own.begin(), c.own.end());
    bool stored = false;
    for (const QString& rel : files)
        if (const WalkFile* f = m_disk.find(rel))
            stored = stored || f->bytes.contains(token);
    bool declined = false;
    for (const WalkPrompt::Question& q : m_prompt.questions)
        if (!q.withdrawn && q.text == CXoqDoc::Msg(198) && q.answer == Prompt::Answer::No)
            declined = true;
    // The pile's file deleted for ever, or replaced by another file, on the user's word: its
    // edits went with it.
    const QString title = world.rel(QDir::cleanPath(b.title));
    const WalkDiff diff = walkDiff(b.disk, m_disk);
    declined = declined || ((diff.deleted.contains(title) || diff.changed.contains(title)) && c.chosen.count(title));
    const std::string which = "the edit of step " + std::to_string(m_edit->step) + " (" + token.toStdString() + ")";
    // The window closed: what it showed is shown no more.
    if (shown && !m_closed) {
        if (d.m_bPileModified == 1)
            return;
        if (!stored)
            broken.push_back("I5 no edit lost: " + which + " is shown but not marked modified, and the title's file lacks it");
        else
            m_edit.reset(); // saved, and the pile shown is its file's again
        return;
    }
    if (stored || declined) {
        m_edit.reset(); // saved, or given up by a No and another pile shown
        return;
    }
    broken.push_back("I5 no edit lost: " + which + " is neither shown nor in the title's file, and no No gave it up");
    m_edit.reset();
}

void WalkSession::checkEntries(const Consent& c, const Before& b, std::vector<std::string>& broken)
{
    const CXoqDoc& d = *m_doc;
    // A file the user chose to write now holds what was written there; saving a pile to its
    // own file keeps the pile that file was given.
    const WalkDiff diff = walkDiff(b.disk, m_disk);
    // A file gone, or one that came to be, is no entry's yet: it holds what it holds now
    // when it becomes one.
    for (const QStringList& files : {diff.deleted, diff.created})
        for (const QString& rel : files)
            m_put.erase(rel);
    for (const QStringList& files : {diff.changed, diff.created})
        for (const QString& rel : files)
            if (c.chosen.count(rel))
                m_put[rel] = m_disk.find(rel)->pileNo;
    // A file the program wrote again is its own once more.
    for (auto it = m_behind.begin(); it != m_behind.end();) {
        const WalkFile* f = m_disk.find(*it);
        it = f && !f->bytes.isEmpty() ? m_behind.erase(it) : std::next(it);
    }
    if (d.m_nProjectState == xoq::NoProject || d.m_strProjectDir.isEmpty())
        return;
    // The project saved into another folder: each entry's copy there is to hold the pile its
    // entry held (its name may take the letter case of the file it replaced).
    if (d.ProjectSerial() == b.projectSerial && !b.projectDir.isEmpty() && !sameFile(b.projectDir, d.m_strProjectDir))
        for (int i = 0; i < usedEntries(d); ++i) {
            const QString name = entryName(d, i);
            const QString rel = world.rel(entryFile(d.m_strProjectDir, name));
            for (const auto& [was, pile] : b.entryPiles)
                if (was.compare(name, Qt::CaseInsensitive) == 0 && !pile.isEmpty() && !c.chosen.count(rel)) {
                    m_put[rel] = pile;
                    break;
                }
        }
    QStringList paths;
    for (int i = 0; i < usedEntries(d); ++i) {
        const QString name = entryName(d, i);
        const QString path = entryFile(d.m_strProjectDir, name);
        const QString rel = world.rel(path);
        const std::string entry = "entry " + std::to_string(i) + " (" + str(name) + ")";
        for (qsizetype j = 0; j < paths.size(); ++j)
            if (sameFile(paths[j], path))
                broken.push_back("I2 each entry names its own file: entries " + std::to_string(j) + " and " +
                    std::to_string(i) + " name one file, " + str(rel));
        paths << path;
        // Someone else took the file away (in whatever letter case the entry spells it).
        if (std::any_of(m_behind.begin(), m_behind.end(),
                [&](const QString& b) { return b.compare(rel, Qt::CaseInsensitive) == 0; }))
            continue;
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
    const WalkDiff d = walkDiff(b.disk, m_disk);
    for (const QStringList& files : {d.changed, d.created})
        for (const QString& rel : files) {
            if (!rel.endsWith(QLatin1String(".DLX"), Qt::CaseInsensitive))
                continue;
            const QString path = world.abs(rel);
            xoq::CDlxFile stored;
            if (!xoq::loadWithArchive(path, [&stored](xoq::Archive& ar) { stored.Serialize(ar); })) {
                broken.push_back("I4 counts match: the project file " + str(rel) + " written cannot be read");
                continue;
            }
            const int n = int(stored.m_arrEntries.size());
            const xoq::CQevComInfo& info = stored.m_Info;
            if (stored.m_nEntries != n || info.m_nEntryCount != n || info.m_nTotalPiles != n)
                broken.push_back("I4 counts match: " + str(rel) + " stores " + std::to_string(n) + " entries, counts " +
                                 std::to_string(info.m_nEntryCount) + ", total of piles " +
                                 std::to_string(info.m_nTotalPiles));
            // The statistics of the valid entries' files as they are now, gathered afresh.
            xoq::CDlxFile fresh = stored;
            const QString folder = QFileInfo(path).path();
            const int valid = fresh.BuildSelectedList();
            fresh.m_arrPileInfo.clear();
            if (valid <= 1) {
                fresh.m_Info.m_nPilesCounted = int16_t(valid);
                fresh.m_Info.ClearStatistics();
            } else {
                for (const int32_t i : fresh.m_arrValid) {
                    xoq::CQevFile pile;
                    const QString file = entryFile(folder, xoq::CQevPileInfo::FieldText(stored.m_arrEntries[size_t(i)].m_szFileName));
                    if (xoq::loadWithArchive(file, [&pile](xoq::Archive& ar) { pile.Serialize(ar); }))
                        fresh.m_arrPileInfo.push_back(pile.m_Header);
                }
                fresh.UpdateStatistics();
            }
            const auto bytes = [](xoq::CQevComInfo r) { return storedBytes([&r](xoq::Archive& ar) { r.Store(ar); }); };
            if (bytes(info) != bytes(fresh.m_Info))
                broken.push_back("I4 counts match: " + str(rel) + " stores statistics of " +
                                 std::to_string(info.m_nPilesCounted) + " piles (mean " +
                                 std::to_string(info.m_fMeanVelocity) + "), its valid entries' files give " +
                                 std::to_string(fresh.m_Info.m_nPilesCounted) + " (mean " +
                                 std::to_string(fresh.m_Info.m_fMeanVelocity) + ")");
        }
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

void WalkSession::fail(const std::vector<std::string>& broken)
{
    std::string text = "Broken after step " + std::to_string(m_history.size()) + ":\n";
    for (const std::string& b : broken)
        text += "  - " + b + "\n";
    text += "World: ";
    std::ostringstream os;
    showValue(world.spec(), os);
    text += os.str() + "\nSteps:\n";
    for (const std::string& h : m_history)
        text += "  " + h + "\n";
    RC_FAIL(text);
}

}
