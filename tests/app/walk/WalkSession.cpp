#include "WalkSession.h"

#include "Fixtures.h"
#include "WalkExpect.h"
#include "WalkRows.h"

#include "ComInfoDlg.h"
#include "Profile.h"
#include "SamplingEntry.h"
#include "StatistDlg.h"
#include "platform/CtrlId.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <rapidcheck.h>
#include <set>
#include <sstream>

namespace xoqtest {

using namespace rows;
using xoq::CXoqDoc;
using xoq::Prompt;

namespace {
uint64_t g_committedWrites = 0;
}

uint64_t walkCommittedWrites()
{
    return g_committedWrites;
}

WalkSession::WalkSession(const WorldSpec& spec, unsigned checks)
    : world(spec)
    , m_checks(checks)
{
    RC_ASSERT(world.valid());
    m_app.m_strExeFolder = world.programFolder() + u'/';
    // The user's home and the working folder are the world's: whatever lands there is seen.
    QDir().mkpath(world.root() + QStringLiteral("/home"));
    QDir().mkpath(world.root() + QStringLiteral("/work"));
    m_oldHome = qgetenv("HOME");
    m_oldCwd = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(world.root() + QStringLiteral("/home")));
    QDir::setCurrent(world.root() + QStringLiteral("/work"));
    // The exports' documents are not opened on a desktop.
    qputenv("XOQ_NO_DESKTOP_OPEN", "1");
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
    if (spec.numbersReused)
        m_numbers.emplace();
    m_doc = std::make_unique<CXoqDoc>();
    m_views = std::make_unique<WalkViews>(*m_doc);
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
    xoq::setCommittedHook({});
    m_dialogs.stop();
    m_doc.reset();
    m_guard.reset();
    xoq::SetBoardProbe({});
    QDir::setCurrent(m_oldCwd);
    qputenv("HOME", m_oldHome);
}

void WalkSession::answerDialog(QDialog* d)
{
    const QString name = QString::fromLatin1(d->metaObject()->className());
    m_prompt.dialogs << name;
    if (m_views->answer(d)) {
        m_prompt.note(QStringLiteral("dialog %1: answered as the step says").arg(name));
        return;
    }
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
    return m_views->enabled(id);
}

QByteArray WalkSession::freshToken()
{
    return QByteArrayLiteral("WALKEDIT") + QByteArray::number(++m_tokens);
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
    if (m_known.projectOpen)
        for (const WalkRow& r : m_known.rows)
            names << r.name;
    return names;
}

QStringList WalkSession::entryFilesNow() const
{
    // A new project without files has no folder yet: its rows name no file.
    if (!m_known.projectOpen || m_known.projectDir.isEmpty())
        return {};
    QStringList out;
    for (const QString& name : resolveRows(m_known.rows, folderOf(m_disk, m_known.projectDir)))
        out << world.abs(joinRel(m_known.projectDir, name));
    return out;
}

int WalkSession::rowOfPileNow() const
{
    const Known& k = m_known;
    if (!k.projectOpen || k.pile != Known::Pile::File || k.projectDir.isEmpty())
        return -1;
    const QString own = k.pileFiles.empty() ? QString() : *k.pileFiles.begin();
    if (folderOfRel(own) != k.projectDir)
        return -1;
    return rowOfFile(k.rows, folderOf(m_disk, k.projectDir), nameOfRel(own));
}

int WalkSession::namesakeRowNow() const
{
    const std::vector<WalkRow>& rows = m_known.rows;
    const auto namesakes = [&rows](size_t i, size_t j) {
        return i != j && sameName(lastPart(rows[i].name), lastPart(rows[j].name), Qt::CaseInsensitive) &&
               lastPart(rows[i].name) != lastPart(rows[j].name);
    };
    // The namesake of the pile shown's row, else the later of the first two namesakes.
    if (const int shown = shownRowNow(); shown >= 0)
        for (size_t j = 0; j < rows.size(); ++j)
            if (namesakes(size_t(shown), j))
                return int(j);
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < j; ++i)
            if (namesakes(i, j))
                return int(j);
    return -1;
}

std::vector<int> WalkSession::litRowsNow() const
{
    std::vector<int> rows;
    for (size_t i = 0; m_known.projectOpen && i < m_known.rows.size(); ++i)
        if (m_known.lit.count(m_known.rows[i].entry))
            rows.push_back(int(i));
    return rows;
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
    return world.abs(m_known.projectDir);
}

WalkSession::Before WalkSession::before() const
{
    Before b{m_disk, m_known, {}, {}, m_known.openRow};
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
    m_raced.clear();
    m_racedWith.clear();
    m_written.clear();
    m_afterRace.clear();
    m_race = {};
    m_racedOnRead = m_raceArmed && m_raceArmed->onRead;
    if (m_raceArmed) {
        armRace(*m_raceArmed);
        m_raceArmed.reset();
    }
    // Every file the program writes, as it commits it, and reads whole; someone else's save
    // may follow either.
    xoq::setCommittedHook([this](const QString& path) {
        ++g_committedWrites;
        const QString rel = world.rel(QDir::cleanPath(path));
        m_written.insert(rel);
        if (m_raced.count(rel))
            m_afterRace[rel] += u'w';
        if (extOf(rel) == u"dlx")
            for (const auto& [raced, bytes] : m_raced)
                m_afterRace[raced] += u'p';
        if (m_race)
            m_race(path, false);
    });
    xoq::setReadHook([this](const QString& path) {
        const QString rel = world.rel(QDir::cleanPath(path));
        if (m_raced.count(rel))
            m_afterRace[rel] += u'r';
        if (m_race)
            m_race(path, true);
    });
    body();
    xoq::setCommittedHook({});
    xoq::setReadHook({});
    m_disk = WalkSnapshot::take(world.root(), {WalkWorld::programFolderName()});
    QStringList lines = m_prompt.transcript;
    const QStringList warnings = m_warnings.warnings();
    for (qsizetype i = m_warningsSeen; i < warnings.size(); ++i)
        lines << QStringLiteral("Qt warning: ") + warnings[i];
    lines << QStringLiteral("disk: ") + QString::fromStdString(walkDiff(b.disk, m_disk, m_written).text(b.disk, m_disk));
    record(s.shown, lines);
    std::vector<std::string> broken;
    check(&s, b, broken);
    recordState();
    if (!broken.empty())
        fail(broken);
}

bool WalkSession::takenBehind(const QString& name) const
{
    // A file of the project's folder of that name, in any letter case, someone else took
    // away, and none of the name itself left.
    const QString dir = m_known.projectDir;
    return !dir.isEmpty() && !m_disk.find(joinRel(dir, lastPart(name))) &&
           std::any_of(m_behind.begin(), m_behind.end(), [&](const QString& b) {
               return folderOfRel(b) == dir && !m_disk.find(b) && sameName(nameOfRel(b), lastPart(name), Qt::CaseInsensitive);
           });
}

QByteArray WalkSession::programBytes(const QString& rel) const
{
    const WalkFile* f = m_disk.find(rel);
    // Someone else's save stands over the program's write or read, unless the program wrote
    // it again.
    if (const auto it = m_raced.find(rel); it != m_raced.end() && (!f || f->bytes == m_racedWith.at(rel)))
        return it->second;
    return f ? f->bytes : QByteArray();
}

WalkDiff WalkSession::stepDiff(const Before& b) const
{
    WalkDiff d = walkDiff(b.disk, m_disk, m_written);
    // A file only someone else saved within the step is no change of the program's.
    const auto theirs = [this](const QString& rel) {
        const auto it = m_racedWith.find(rel);
        const WalkFile* now = m_disk.find(rel);
        return it != m_racedWith.end() && !m_written.count(rel) && now && now->bytes == it->second;
    };
    d.changed.removeIf(theirs);
    return d;
}

void WalkSession::armRace(WalkRace race)
{
    auto left = std::make_shared<int>(race.nth);
    m_race = [this, race, left](const QString& path, bool read) {
        const QString rel = world.rel(QDir::cleanPath(path));
        // A pile file or a project file of the world's folders, as the program wrote or read it.
        const QByteArray mineBytes = readBytes(path);
        const bool project = extOf(rel) == u"dlx" && walkReadProject(mineBytes).has_value();
        const bool pile = !walkPileNumber(mineBytes).isEmpty();
        if (*left <= 0 || read != race.onRead || rel.startsWith(WalkWorld::programFolderName() + u'/') ||
            !path.startsWith(world.root() + u'/') || (!project && !pile) || --*left > 0)
            return;
        QByteArray other;
        if (project) {
            // Another copy of the program ticked the first entry, or renamed the site when
            // the list is empty: the flag after the 1892-byte record and 200 bytes of names.
            other = mineBytes;
            constexpr int kFlag = 1892 + 200, kName = 21;
            const int at = other.size() >= kFlag + 2 ? kFlag : kName;
            if (other.size() > at)
                other[at] = char(other[at] == 0 ? 1 : 0);
        } else {
            // Another recording of the same pile.
            const std::string no = walkCodePage(walkPileNumber(mineBytes));
            PileBytes p;
            p.pileNo = no.empty() ? "X1" : no.c_str();
            p.samples = 40;
            other = pileFile(p);
        }
        const QString fresh = path + QStringLiteral(".other");
        const bool ok = other != mineBytes && writeBytes(fresh, other) &&
                        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
        if (ok) {
            m_raced[rel] = mineBytes;
            m_racedWith[rel] = other;
        } else {
            QFile::remove(fresh);
        }
        m_prompt.note(QStringLiteral("someone else saved %1 right after the program's %2: %3")
                          .arg(rel, read ? QStringLiteral("read") : QStringLiteral("write"), ok ? QStringLiteral("done") : QStringLiteral("failed")));
    };
}

void WalkSession::outside(const std::string& shown, const std::function<QString()>& body)
{
    if (m_closed)
        return skipped(shown, QStringLiteral("the window closed"));
    const Before b = before();
    m_prompt.beginStep({}, {});
    m_written.clear();
    const QString what = body();
    m_disk = WalkSnapshot::take(world.root(), {WalkWorld::programFolderName()});
    const WalkDiff d = stepDiff(b);
    for (const QStringList& files : {d.changed, d.created, d.deleted})
        for (const QString& rel : files) {
            m_changedBehind.insert(rel);
            if ((!m_known.projectDir.isEmpty() && folderOfRel(rel) == m_known.projectDir) || m_known.pileFiles.count(rel))
                m_unseenBehind = true;
        }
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
    s.expect = [](WalkExpect& e) { e.openProject(); };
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
    static const char* const piles[] = {"none", "file", "foreign", "acquired", "with no file, titled"};
    s += "; the walk knows: pile " + std::string(piles[int(k.pile)]);
    for (const QString& f : k.pileFiles)
        s += " " + str(f);
    if (!k.foreign.isEmpty())
        s += " " + str(k.foreign);
    if (!k.title.isEmpty())
        s += " " + str(k.title);
    if (k.pile != Known::Pile::None)
        s += " holding " + str(k.pileNo);
    s += ", project " + (k.projectFile.isEmpty() ? std::string(k.projectOpen ? "new" : "none") : str(k.projectFile));
    if (!k.projectDir.isEmpty())
        s += " in " + str(k.projectDir);
    if (k.projectOpen)
        s += " listing " + rowsText(k.rows);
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
        const WalkDiff d = stepDiff(b);
        const std::set<QString> touched = m_changedBehind;
        for (const QStringList& files : {d.changed, d.created})
            for (const QString& rel : files)
                m_changedBehind.erase(rel);
        for (const QStringList& files : {d.changed, d.created})
            for (const QString& rel : files)
                for (const QString& t : touched)
                    if (const WalkFile* was = b.disk.find(t); was && was->bytes == m_disk.find(rel)->bytes)
                        m_changedBehind.insert(rel);
        // Someone else saved over the program's write, and the program left it so.
        for (const auto& [rel, other] : m_racedWith)
            if (const WalkFile* now = m_disk.find(rel); now && now->bytes == other)
                m_changedBehind.insert(rel);
    }
    if (m_checks & CheckOpenEntry) {
        checkOwnFiles(broken);
        checkOpenEntry(broken);
    }
    if (m_checks & CheckList) {
        checkList(broken);
        m_views->check(*m_doc, (m_checks & CheckHighlight) ? std::optional(litRowsNow()) : std::nullopt, broken);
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
    if (m_checks & CheckProcessing)
        checkProcessing("", broken);
    if (m_checks & CheckFaults)
        checkFaults(broken);
    // The document's own list of its broken rules; an entry whose file someone else took
    // away names no file until the next opening's check, and is no fault of the program.
    // Nor is an open entry found before someone else changed a file of the project's folder
    // (a row may now find the pile's file in another letter case): as the open entry's own
    // check, that is the program's guess until it looks again.
    static const QRegularExpression twoEntries(QStringLiteral("^entries (\\d+) and (\\d+) "));
    for (const QString& rule : m_doc->BrokenInvariants()) {
        bool gone = rule.contains(QLatin1String("names no file")) &&
                    std::any_of(m_behind.begin(), m_behind.end(), [&rule](const QString& rel) {
                        return rule.contains(u'(' + QFileInfo(rel).fileName() + u')', Qt::CaseInsensitive);
                    });
        // One of two entries that name one file finds it only since its own went.
        if (const QRegularExpressionMatch m = twoEntries.match(rule); m.hasMatch())
            for (const int i : {m.captured(1).toInt(), m.captured(2).toInt()})
                gone = gone || (i < int(m_known.rows.size()) && takenBehind(m_known.rows[size_t(i)].name));
        const bool guessed = m_unseenBehind && rule.startsWith(QLatin1String("the open entry is"));
        if (!gone && !guessed)
            broken.push_back("the document finds its rules broken: " + str(rule));
    }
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
