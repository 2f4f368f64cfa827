#include "WalkSession.h"

#include "Fixtures.h"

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
        QString total;
        if (auto* edit = xoq::findControlAs<QLineEdit>(d, 1045); edit && m_typedTotal >= 0) {
            edit->setText(QString::number(m_typedTotal));
            total = QStringLiteral(", total of piles %1").arg(m_typedTotal);
        }
        d->accept();
        m_prompt.note(QStringLiteral("dialog %1: project name \"%2\"%3, OK%4")
                          .arg(name, m_projectName, total, d->isVisible() ? QStringLiteral(" refused, cancelled") : QString()));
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

QStringList walkEntryFiles(const QString& folder, const QStringList& stored)
{
    QStringList names;
    for (const QString& n : stored)
        names << n.mid(std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\')) + 1);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList out;
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(folder + u'/' + name);
        if (QFileInfo::exists(path)) {
            out << path;
            continue;
        }
        QString found = path;
        for (const QString& f : files)
            if (f.compare(name, Qt::CaseInsensitive) == 0 && !names.contains(f)) {
                found = QDir::cleanPath(folder + u'/' + f);
                break;
            }
        out << found;
    }
    return out;
}

QStringList WalkSession::Known::ownPileFiles() const
{
    if (pile == Pile::File)
        return QStringList(pileFiles.begin(), pileFiles.end());
    // A pile read from a tagged file is saved as the pile file beside it.
    if (pile == Pile::Foreign)
        return {foreign.left(foreign.lastIndexOf(u'.')) + QStringLiteral(".qev")};
    return {};
}

QStringList WalkSession::entryNamesNow() const
{
    QStringList names;
    if (m_doc->m_nProjectState != xoq::NoProject)
        for (int i = 0; i < usedEntries(*m_doc); ++i)
            names << entryName(*m_doc, i);
    return names;
}

QStringList WalkSession::entryFilesNow() const
{
    // The folder the walk knows; a new project's without files has none yet.
    const QString folder = m_known.projectDir.isEmpty() ? m_doc->m_strProjectDir : world.abs(m_known.projectDir);
    const QStringList names = entryNamesNow();
    return folder.isEmpty() || names.isEmpty() ? QStringList() : walkEntryFiles(folder, names);
}

QString WalkSession::knownPileFile() const
{
    const QStringList own = m_known.ownPileFiles();
    return own.isEmpty() || m_known.pile != Known::Pile::File ? QString() : world.abs(own.first());
}

QString WalkSession::knownProjectFile() const
{
    return world.abs(m_known.projectFile);
}

QString WalkSession::knownProjectDir() const
{
    return m_known.projectDir.isEmpty() ? m_doc->m_strProjectDir : world.abs(m_known.projectDir);
}

WalkSession::Before WalkSession::before() const
{
    Before b{m_disk, m_known, m_doc->PileShownSerial(), m_doc->ProjectSerial(), {}, {}};
    const QStringList names = entryNamesNow(), files = entryFilesNow();
    for (qsizetype i = 0; i < names.size() && i < files.size(); ++i) {
        const QString rel = world.rel(files[i]);
        const auto put = m_put.find(rel);
        const WalkFile* f = m_disk.find(rel);
        b.entryPiles.emplace_back(names[i], put != m_put.end() ? put->second : f ? f->pileNo : QString());
        b.entryFiles << rel;
    }
    return b;
}

void WalkSession::step(const WalkStep& s, const std::function<void()>& body)
{
    if (m_closed)
        return skipped(s.shown, QStringLiteral("the window closed"));
    const Before b = before();
    m_projectName = s.projectName;
    m_typedTotal = s.typedTotal;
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
    recordState();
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
    record(shown,
        {what, QStringLiteral("disk: ") + QString::fromStdString(walkDiff(b.disk, m_disk).text(b.disk, m_disk))});
    std::vector<std::string> broken;
    check(nullptr, b, broken);
    recordState();
    if (!broken.empty())
        fail(broken);
}

void WalkSession::start(const QString& projectRel)
{
    WalkStep s{"Start on " + str(projectRel), {}, {}};
    s.opens = world.abs(projectRel);
    step(s, [&] { m_doc->OpenProjectPath(world.abs(projectRel)); });
}

void WalkSession::skipped(const std::string& shown, const QString& why)
{
    record(shown, {QStringLiteral("not run: ") + why});
    recordState();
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
    m_history.push_back(text);
}

void WalkSession::recordState()
{
    if (!m_history.empty())
        m_history.back() += "\n      document: " + state();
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
    const Known& k = m_known;
    static const char* const piles[] = {"none", "file", "foreign", "acquired"};
    s += "; the walk knows: pile " + std::string(piles[int(k.pile)]);
    for (const QString& f : k.pileFiles)
        s += " " + str(f);
    if (!k.foreign.isEmpty())
        s += " " + str(k.foreign);
    s += ", project " + (k.projectFile.isEmpty() ? std::string(k.projectOpen ? "new" : "none") : str(k.projectFile));
    if (!k.projectDir.isEmpty())
        s += " in " + str(k.projectDir);
    if (!k.totalFollows)
        s += ", total typed " + std::to_string(k.total);
    return s;
}

void WalkSession::check(const WalkStep* s, const Before& b, std::vector<std::string>& broken)
{
    // What the step did to the files first: a command's own consents may name the files
    // of the project's new folder.
    learn(s, b, broken);
    const Consent c = consent(s, b);
    if (s && (m_checks & CheckUnasked)) {
        checkUnasked(c, b, broken);
        checkChangedQuestion(c, b, broken);
    }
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
    if (m_checks & CheckOpenEntry) {
        checkOwnFiles(broken);
        checkOpenEntry(broken);
    }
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
        if (q.answer == Prompt::Answer::Yes && (q.text == pileQuestion || q.text == projectQuestion))
            c.own.insert(ownPile.begin(), ownPile.end());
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
            add(c.chosen, path);
    // The first save of a sampled pile puts it into the project's folder under the name
    // chosen (a new project without files makes its folder where it was chosen) and writes
    // the project file with its new entry, unasked. What it replaces needs its own question.
    if (b.known.pile == Known::Pile::Acquired) {
        const WalkDiff d = walkDiff(b.disk, m_disk);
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
    unasked(d.rewritten, "was written anew");
}

void WalkSession::checkChangedQuestion(const Consent& c, const Before& b, std::vector<std::string>& broken) const
{
    const WalkDiff d = walkDiff(b.disk, m_disk);
    const Known& k = b.known;
    // The bytes the program last read or wrote of a file of its own, by any spelling of it.
    const auto seen = [&](const QString& rel) -> const QByteArray* {
        for (const auto& [f, bytes] : k.seen)
            if (f == rel || sameFile(world.abs(f), world.abs(rel)))
                return &bytes;
        return nullptr;
    };
    QStringList replaceable;
    const QString tail = QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?");
    for (const WalkPrompt::Question& q : m_prompt.questions) {
        if (q.withdrawn || !q.text.endsWith(tail))
            continue;
        const QString rel = world.rel(QDir::cleanPath(q.text.section(u'\n', 0, 0)));
        const QByteArray* was = seen(rel);
        const WalkFile* now = b.disk.find(rel);
        if (!was)
            broken.push_back("I1 the changed-on-disk question is asked with cause: it was asked about " + str(rel) +
                             ", which is neither the pile's file nor the project's as the walk knows them");
        else if (now && now->bytes == *was)
            broken.push_back("I1 the changed-on-disk question is asked with cause: it was asked about " + str(rel) +
                             ", whose bytes nobody else changed since the program last read or wrote them");
        if (q.answer == Prompt::Answer::Yes)
            replaceable << rel;
    }
    // A file of its own that someone else saved since the program read or wrote it is
    // replaced only after the question that says so, or when the user chose it in a dialog.
    for (const auto& [rel, bytes] : k.seen) {
        const WalkFile* now = b.disk.find(rel);
        if (!now || now->bytes == bytes || !d.written(rel) || c.chosen.count(rel))
            continue;
        if (std::none_of(replaceable.begin(), replaceable.end(),
                         [&](const QString& r) { return r == rel || sameFile(world.abs(r), world.abs(rel)); }))
            broken.push_back("I1 nothing written or deleted unasked: " + str(rel) +
                             ", changed on disk by someone else since the program last read or wrote it, was replaced without its question");
    }
}

void WalkSession::learn(const WalkStep* s, const Before& b, std::vector<std::string>& broken)
{
    if (!s)
        return;
    Known& k = m_known;
    const CXoqDoc& d = *m_doc;
    const WalkDiff diff = walkDiff(b.disk, m_disk);
    const auto rel = [this](const QString& path) { return world.rel(QDir::cleanPath(path)); };
    const auto answered = [this](const QString& text, Prompt::Answer a) {
        return std::any_of(m_prompt.questions.begin(), m_prompt.questions.end(),
                           [&](const WalkPrompt::Question& q) { return !q.withdrawn && q.text == text && q.answer == a; });
    };
    // What the step opened, by a chooser or directly, and the files it chose to add.
    QStringList opened, added;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        for (const QString& r : ch.result) {
            if (ch.kind == u"open")
                opened << rel(r);
            else if (ch.kind == u"many")
                added << rel(r);
        }
    if (!s->opens.isEmpty())
        opened << rel(s->opens);
    const QString addQuestion = CXoqDoc::Msg(189) + CXoqDoc::Msg(190) + CXoqDoc::Msg(191) + CXoqDoc::Msg(192);
    const bool filesAdded = !added.isEmpty() && (answered(addQuestion, Prompt::Answer::Yes) || answered(addQuestion, Prompt::Answer::No));
    // The opening's offer of the folder's new files.
    const QString offer = CXoqDoc::Msg(202).section(QStringLiteral("%d"), -1);
    bool offerTaken = false;
    for (const WalkPrompt::Question& q : m_prompt.questions)
        offerTaken = offerTaken || (!q.withdrawn && q.answer == Prompt::Answer::Yes && !offer.isEmpty() && q.text.endsWith(offer));

    // The project: opened or closed, else given a file by a save.
    if (d.ProjectSerial() != b.projectSerial) {
        QString project;
        for (const QString& r : opened)
            if (r.endsWith(QLatin1String(".DLX"), Qt::CaseInsensitive))
                project = r;
        k.projectFile = project;
        k.projectOpen = !project.isEmpty();
        k.projectDir = project.isEmpty() ? QString() : QFileInfo(project).path();
        k.totalFollows = true;
        if (const WalkFile* f = m_disk.find(project)) {
            k.total = storedWord(f->bytes, kStoredTotalPiles);
            k.totalFollows = k.total == storedWord(f->bytes, kStoredEntryCount);
        }
        // A new project: its dialog confirmed, then files added or an empty start agreed to.
        const bool confirmed = m_prompt.dialogs.contains(QStringLiteral("CDIALOGCOMINFO"));
        if (project.isEmpty() && confirmed && (filesAdded || answered(QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?"), Prompt::Answer::Yes)))
            k.projectOpen = true;
    } else {
        for (const QStringList& files : {diff.changed, diff.created, diff.rewritten})
            for (const QString& r : files)
                if (r.endsWith(QLatin1String(".DLX"), Qt::CaseInsensitive) && k.projectOpen) {
                    k.projectFile = r;
                    k.projectDir = QFileInfo(r).path();
                }
    }
    // A new project lives in the folder of the first file it took.
    if (k.projectOpen && k.projectFile.isEmpty() && k.projectDir.isEmpty() && filesAdded) {
        const QStringList names = entryNamesNow();
        const bool all = answered(addQuestion, Prompt::Answer::No);
        for (const QString& a : added)
            if (k.projectDir.isEmpty() && (all ? a == added.last() : names.contains(QFileInfo(a).fileName())))
                k.projectDir = QFileInfo(a).path();
    }
    // A total typed in Project Information is the user's unless it is the list's count.
    const bool infoTyped = s->typedTotal >= 0 && std::any_of(m_prompt.transcript.begin(), m_prompt.transcript.end(), [](const QString& l) {
        return l.startsWith(QLatin1String("dialog CDIALOGCOMINFO")) && l.endsWith(QLatin1String(", OK"));
    });
    if (infoTyped) {
        k.total = s->typedTotal;
        k.totalFollows = s->typedTotal == int(entryNamesNow().size());
    }
    if (filesAdded || offerTaken)
        k.totalFollows = true;

    // The pile: another one shown, found by what it holds among what the step opened, or the
    // one shown given a file by a save.
    const QString shownNo = xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo);
    if (d.PileShownSerial() != b.shownSerial) {
        k.pileFiles.clear();
        k.foreign.clear();
        if (s->sampled && s->sampled()) {
            k.pile = Known::Pile::Acquired;
        } else if (shownNo.isEmpty()) {
            // Nothing shown: every pile of the walk has a number.
            k.pile = Known::Pile::None;
        } else {
            const QString foreign = walkCandidates(world.spec(), Pick::Foreign).value(0);
            const auto holds = [&](const QString& r) {
                if (r == foreign)
                    return shownNo == walkForeignPileNo();
                const WalkFile* f = m_disk.find(r);
                return f && !f->pileNo.isEmpty() && f->pileNo == shownNo;
            };
            std::set<QString> found;
            for (const QString& r : opened)
                if (holds(r))
                    found.insert(r);
            if (found.empty())
                for (const QString& f : entryFilesNow())
                    if (holds(rel(f)))
                        found.insert(rel(f));
            if (found.empty()) {
                broken.push_back("I3 the pile shown is its file's: it holds " + str(shownNo) +
                                 ", which no file the step opened holds");
                k.pile = Known::Pile::None;
            } else if (found.count(foreign)) {
                k.pile = Known::Pile::Foreign;
                k.foreign = foreign;
            } else {
                k.pile = Known::Pile::File;
                k.pileFiles = found;
            }
        }
        k.seen.clear();
        for (const QString& f : k.pileFiles)
            if (const WalkFile* now = m_disk.find(f))
                k.seen[f] = now->bytes;
    } else if (k.pile == Known::Pile::File) {
        // Save File As into the folder of a listed pile gives the pile its new file, as
        // Save Project As into another folder gives it its copy there; anywhere else the
        // save writes a copy and the pile stays on its own file.
        const bool listed = std::any_of(k.pileFiles.begin(), k.pileFiles.end(),
                                        [&](const QString& f) { return b.entryFiles.contains(f); });
        for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
            for (const QString& r : ch.kind == u"save" ? ch.result : QStringList()) {
                const QString to = rel(r);
                if (listed && !to.endsWith(QLatin1String(".DLX"), Qt::CaseInsensitive) && diff.written(to) &&
                    QFileInfo(to).path() == b.known.projectDir)
                    k.pileFiles = {to};
            }
        if (listed && !b.known.projectDir.isEmpty() && !k.projectDir.isEmpty() && b.known.projectDir != k.projectDir &&
            d.ProjectSerial() == b.projectSerial) {
            // Each file it may be on goes to its copy, where one was made.
            const QStringList names = entryNamesNow(), files = entryFilesNow();
            std::set<QString> moved;
            for (const QString& f : k.pileFiles) {
                QString to = f;
                const qsizetype j = b.entryFiles.indexOf(f);
                for (qsizetype i = 0; j >= 0 && j < qsizetype(b.entryPiles.size()) && i < names.size() && i < files.size(); ++i)
                    if (names[i] == b.entryPiles[size_t(j)].first && diff.written(rel(files[i])))
                        to = rel(files[i]);
                moved.insert(to);
            }
            k.pileFiles = moved;
        }
    } else if (k.pile == Known::Pile::Foreign || k.pile == Known::Pile::Acquired) {
        // Its first save: the file written that holds it, where the save goes: the name
        // chosen in the save dialog (a sampled pile's in the project's folder), or the file
        // beside the tagged one.
        QStringList targets = k.pile == Known::Pile::Foreign ? b.known.ownPileFiles() : QStringList();
        for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
            for (const QString& r : ch.kind == u"save" ? ch.result : QStringList())
                targets << rel(r);
        const auto target = [&](const QString& r) {
            return std::any_of(targets.begin(), targets.end(), [&](const QString& t) {
                return t == r || (k.pile == Known::Pile::Acquired && QFileInfo(t).fileName().compare(QFileInfo(r).fileName(), Qt::CaseInsensitive) == 0);
            });
        };
        std::set<QString> written;
        for (const QStringList& files : {diff.changed, diff.created, diff.rewritten})
            for (const QString& r : files)
                if (const WalkFile* f = m_disk.find(r); f && !shownNo.isEmpty() && f->pileNo == shownNo && target(r))
                    written.insert(r);
        if (!written.empty()) {
            k.pile = Known::Pile::File;
            k.pileFiles = written;
            k.foreign.clear();
        }
    }
    // What the program read or wrote of its own files is what it knows of them.
    std::map<QString, QByteArray> seen;
    QStringList own(k.pileFiles.begin(), k.pileFiles.end());
    if (!k.projectFile.isEmpty())
        own << k.projectFile;
    const bool projectRead = d.ProjectSerial() != b.projectSerial;
    for (const QString& f : own) {
        const WalkFile* now = m_disk.find(f);
        const bool fresh = diff.written(f) || (f == k.projectFile ? projectRead || b.known.projectFile != f
                                                                   : !b.known.pileFiles.count(f) || d.PileShownSerial() != b.shownSerial);
        if (fresh && now)
            seen[f] = now->bytes;
        else if (!fresh && b.known.seen.count(f))
            seen[f] = b.known.seen.at(f);
    }
    k.seen = seen;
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
    // Someone else wrote the file: whether it is still the pile's is the program's guess.
    const bool ok = (naming.empty() || behind ? open == -1 : false) ||
                    std::find(naming.begin(), naming.end(), open) != naming.end();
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
    xoq::CDlxFile stored;
    QStringList inFile;
    if (xoq::loadWithArchive(world.abs(rel), [&stored](xoq::Archive& ar) { stored.Serialize(ar); }))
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
    // Saved: in the pile's own file, now or before the step (saved, then another pile
    // shown), or in a file the step was let write (a first save's, a Save File As's).
    std::set<QString> files;
    for (const QString& f : b.known.ownPileFiles() + m_known.ownPileFiles())
        files.insert(f);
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
    const WalkDiff diff = walkDiff(b.disk, m_disk);
    for (const QString& own : b.known.ownPileFiles())
        declined = declined || ((diff.deleted.contains(own) || diff.changed.contains(own)) && c.chosen.count(own));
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
    const QStringList names = entryNamesNow(), files = entryFilesNow();
    if (d.m_nProjectState == xoq::NoProject || files.isEmpty())
        return;
    // The project saved into another folder: each entry's copy there is to hold the pile its
    // entry held (its name may take the letter case of the file it replaced).
    if (d.ProjectSerial() == b.projectSerial && !b.known.projectDir.isEmpty() && !m_known.projectDir.isEmpty() &&
        b.known.projectDir != m_known.projectDir)
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString rel = world.rel(files[i]);
            if (c.chosen.count(rel))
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
        for (qsizetype j = 0; j < paths.size(); ++j)
            if (sameFile(paths[j], path))
                broken.push_back("I2 each entry names its own file: entries " + std::to_string(j) + " and " +
                    std::to_string(int(i)) + " name one file, " + str(rel));
        paths << path;
        // Someone else took the file away (in whatever letter case the entry spells it, when
        // it has no file of its own).
        if (m_behind.count(rel) || (!m_disk.find(rel) && std::any_of(m_behind.begin(), m_behind.end(), [&](const QString& b) {
                                        return b.compare(rel, Qt::CaseInsensitive) == 0;
                                    })))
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
    for (const QStringList& files : {d.changed, d.created, d.rewritten})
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
            // The total is the list's count unless the user typed another, which Add Files
            // alone puts back to the count. A project is saved before another is opened (or
            // it again): it kept what it had then.
            const bool reopened = m_doc->ProjectSerial() != b.projectSerial;
            const Known& k = reopened || (rel != m_known.projectFile && rel == b.known.projectFile) ? b.known : m_known;
            const int total = k.totalFollows ? n : k.total;
            if (stored.m_nEntries != n || info.m_nEntryCount != n || info.m_nTotalPiles != total)
                broken.push_back("I4 counts match: " + str(rel) + " stores " + std::to_string(n) + " entries, counts " +
                                 std::to_string(info.m_nEntryCount) + ", total of piles " +
                                 std::to_string(info.m_nTotalPiles) + " (the user's total: " +
                                 (k.totalFollows ? std::string("the count") : std::to_string(k.total)) + ")");
            // The statistics of the valid entries' files as they are now, gathered afresh.
            xoq::CDlxFile fresh = stored;
            const QString folder = QFileInfo(path).path();
            const int valid = fresh.BuildSelectedList();
            fresh.m_arrPileInfo.clear();
            if (valid <= 1) {
                fresh.m_Info.m_nPilesCounted = int16_t(valid);
                fresh.m_Info.ClearStatistics();
            } else {
                QStringList names;
                for (const xoq::CQevFileInfo& e : stored.m_arrEntries)
                    names << xoq::CQevPileInfo::FieldText(e.m_szFileName);
                const QStringList files = walkEntryFiles(folder, names);
                for (const int32_t i : fresh.m_arrValid) {
                    xoq::CQevFile pile;
                    const QString file = files.value(i);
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
