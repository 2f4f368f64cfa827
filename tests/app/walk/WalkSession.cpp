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
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <rapidcheck.h>
#include <set>
#include <sstream>

namespace xoqtest {

using xoq::CXoqDoc;
using xoq::Prompt;

namespace {

// Two paths are one file when they spell one place: the world's folders hold no links, and
// its file system tells letter case apart.
bool sameFile(const QString& a, const QString& b)
{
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

QString folderOfRel(const QString& rel)
{
    const qsizetype cut = rel.lastIndexOf(u'/');
    return cut < 0 ? QString() : rel.left(cut);
}

QString nameOfRel(const QString& rel)
{
    return rel.mid(rel.lastIndexOf(u'/') + 1);
}

QString joinRel(const QString& dir, const QString& name)
{
    return dir.isEmpty() ? name : dir + u'/' + name;
}

// The file name a stored name gives: its last part, as a name carrying a folder from a
// damaged or foreign project is read.
QString lastPart(const QString& stored)
{
    return stored.mid(std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1);
}

bool sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    return a.compare(b, cs) == 0;
}

// The files of one folder as a snapshot holds them, by name, with their lengths: two names
// are two files. Names in code-unit order, as the folder lists them sorted by name.
struct Folder {
    struct File {
        qsizetype size = 0;
    };
    std::map<QString, File> files;
    bool has(const QString& name) const { return files.count(name) > 0; }
    const File* find(const QString& name) const
    {
        const auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    }
};

Folder folderOf(const WalkSnapshot& disk, const QString& dir)
{
    Folder f;
    if (dir.isEmpty())
        return f;
    for (const auto& [rel, file] : disk.files())
        if (folderOfRel(rel) == dir)
            f.files[nameOfRel(rel)] = {file.bytes.size()};
    return f;
}

// The file each row names in its folder: its own name, else the first of another letter case
// that no other row names exactly (with anyNamesake, any such file), else its name as it
// stands (no file); an empty text for a name that names no file at all.
QStringList resolveRows(const std::vector<WalkRow>& rows, const Folder& f, bool anyNamesake = false)
{
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = lastPart(rows[i].name);
        if (name.isEmpty() || name == u"." || name == u"..") {
            out << QString();
            continue;
        }
        QString found = name;
        if (!f.has(name))
            for (const auto& [other, file] : f.files) {
                if (!sameName(other, name, Qt::CaseInsensitive))
                    continue;
                bool named = false;
                for (size_t j = 0; j < rows.size() && !anyNamesake && !named; ++j)
                    named = j != i && lastPart(rows[j].name) == other;
                if (!named) {
                    found = other;
                    break;
                }
            }
        out << found;
    }
    return out;
}

// The row whose file name is (a file of the folder or none): the one naming that very file,
// else, with no file there, the row naming it exactly, else one naming it in another letter
// case that has no file of its own either. -1 for none.
int rowOfFile(const std::vector<WalkRow>& rows, const Folder& f, const QString& name)
{
    const QStringList files = resolveRows(rows, f);
    if (f.has(name))
        return int(files.indexOf(name));
    int alike = -1;
    for (qsizetype j = 0; j < files.size(); ++j) {
        const QString stored = lastPart(rows[size_t(j)].name);
        if (stored == name)
            return int(j);
        if (alike < 0 && sameName(stored, name, Qt::CaseInsensitive) && !f.has(files[j]))
            alike = int(j);
    }
    return alike;
}

// A row whose name differs from name in letter case only and that names another file than
// the one of that name (or none): two rows would name one file where projects come from.
// -1 when none, or when a row has the name itself.
int rowNamedLike(const std::vector<WalkRow>& rows, const Folder& f, const QString& name)
{
    for (const WalkRow& r : rows)
        if (lastPart(r.name) == name)
            return -1;
    const QStringList files = resolveRows(rows, f);
    for (size_t j = 0; j < rows.size(); ++j) {
        if (!sameName(lastPart(rows[j].name), name, Qt::CaseInsensitive))
            continue;
        if (files[qsizetype(j)] == name && f.has(name))
            continue;
        return int(j);
    }
    return -1;
}

// A name a row can hold whole: a plain file name of at most 99 bytes in the code page.
bool rowCanHold(const QString& name)
{
    if (name.trimmed().isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (const QChar c : name)
        if (c.unicode() > 0x7f && c != QChar(0x6869))
            return false;
    return walkCodePage(name).size() <= 99;
}

QString extOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A name the program reads as a foreign file or a project wherever it meets it.
bool namesAnotherKind(const QString& name)
{
    const QString ext = extOf(name);
    return ext == u"pte" || ext == u"dlx";
}

std::string rowsText(const std::vector<WalkRow>& rows)
{
    std::string s = "[";
    for (size_t i = 0; i < rows.size(); ++i)
        s += (i ? " " : "") + str(rows[i].name) + (rows[i].valid == 1 ? "+" : rows[i].valid == 0 ? "-" : "?" + std::to_string(rows[i].valid));
    return s + "]";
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
}

void WalkSession::answerDialog(QDialog* d)
{
    const QString name = QString::fromLatin1(d->metaObject()->className());
    m_prompt.dialogs << name;
    if (m_views->answer(d))
        return;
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
    m_readAfterRace.clear();
    m_race = {};
    m_racedOnRead = m_raceArmed && m_raceArmed->onRead;
    if (m_raceArmed) {
        armRace(*m_raceArmed);
        m_raceArmed.reset();
    }
    // Every file the program writes, as it commits it, and reads whole; someone else's save
    // may follow either.
    xoq::setCommittedHook([this](const QString& path) {
        const QString rel = world.rel(QDir::cleanPath(path));
        m_written.insert(rel);
        if (m_race)
            m_race(path, false);
    });
    xoq::setReadHook([this](const QString& path) {
        const QString rel = world.rel(QDir::cleanPath(path));
        if (m_raced.count(rel))
            m_readAfterRace.insert(rel);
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
    s.act = WalkAct::OpenProject;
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
        m_views->check(*m_doc, broken);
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
    // after the question.
    for (const auto& [rel, copy] : m_copies) {
        const WalkFile* now = m_disk.find(rel);
        if (!now || copy.known == copy.bytes || now->bytes == copy.bytes || c.chosenOrTold(rel) || m_racedWith.count(rel))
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
        if (!now || now->bytes == other || c.chosen.count(rel) || (c.told.count(rel) && m_readAfterRace.count(rel)))
            continue;
        if (std::none_of(replaceable.begin(), replaceable.end(),
                         [&](const QString& r) { return r == rel || sameFile(world.abs(r), world.abs(rel)); }))
            broken.push_back("I1 nothing written or deleted unasked: " + str(rel) +
                             ", saved by someone else right after the program wrote or read it, was replaced again without its question");
    }
}

struct WalkSession::Learning {
    Learning(const WalkStep& step, const Before& before, std::vector<std::string>& found, WalkDiff d)
        : s(step)
        , b(before)
        , broken(found)
        , diff(std::move(d))
    {
    }
    const WalkStep& s;
    const Before& b;
    std::vector<std::string>& broken;
    WalkDiff diff;
    QString renamedTo;      // Save File As gave the pile shown's row this file
    QString sampledFile;    // the first save of a sampled pile wrote it
    bool sampledPlaced = false;
    bool projectReplaced = false;
    bool projectCopied = false;  // Save Project As copied the files into another folder
    bool pileBound = false;      // the pile shown was bound to a file it was written to
    bool shown = false;          // another pile (or none) came to be shown
    std::set<QString> read;      // the files the program read this step
    std::set<size_t> taken;      // the questions a copy's consent was found in
    std::map<QString, QString> moved; // the files the list's rename moved, to where
    // The copies the step made of the files the program knows: what it knew of each source.
    std::map<QString, WalkSession::Copy> copies;
};

namespace {
const QString kFillBySampling = QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");
}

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

namespace {
// What the program reads as a pile: a pile file's bytes, whole, or a foreign tagged file.
bool readablePile(const WalkSnapshot& disk, const WalkWorld& world, const QString& rel)
{
    const WalkFile* f = disk.find(rel);
    if (!f || f->bytes.isEmpty() || f->bytes == world.damagedBytes())
        return false;
    return extOf(rel) == u"pte" || !f->pileNo.isEmpty();
}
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
        if (l.s.act == WalkAct::SaveFileAs && l.b.pileRow >= 0)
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
        !file ? std::nullopt : walkReadProject(m_readAfterRace.count(rel) ? file->bytes : programBytes(rel));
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

bool WalkSession::addFiles(Learning& l, size_t chooser, bool newProject)
{
    Known& k = m_known;
    // The chooser's files; then Yes adds them, No every pile file of their folder.
    QStringList chosen;
    size_t seen = 0;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"many" && seen++ == chooser)
            for (const QString& r : ch.result)
                chosen << world.rel(QDir::cleanPath(r));
    if (chosen.isEmpty())
        return false;
    const QString question = CXoqDoc::Msg(189) + CXoqDoc::Msg(190) + CXoqDoc::Msg(191) + CXoqDoc::Msg(192);
    std::optional<Prompt::Answer> answer;
    for (size_t i = 0; i < m_prompt.questions.size() && !answer; ++i)
        if (!m_prompt.questions[i].withdrawn && m_prompt.questions[i].text == question && !l.taken.count(i)) {
            answer = m_prompt.questions[i].answer;
            l.taken.insert(i);
        }
    if (!answer || *answer == Prompt::Answer::Cancel)
        return false;
    QStringList paths = chosen;
    if (*answer == Prompt::Answer::No) {
        paths.clear();
        const QString from = folderOfRel(chosen.last());
        for (const auto& [name, file] : folderOf(m_disk, from).files)
            if (extOf(name) == u"qev")
                paths << joinRel(from, name);
        if (paths.isEmpty())
            return false;
    }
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
    const Folder fs = folderOf(l.b.disk, source), ft = folderOf(l.b.disk, folder);
    const QStringList names = resolveRows(k.rows, fs);
    // Each row's copy goes under its file's name, or over the file of that name in another
    // letter case that no other row's name or earlier copy takes.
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
    // What the program knows of a file goes with its copy: its own write of the source in the
    // step (whatever someone else saved over it), else what it last read or wrote of it.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString from = joinRel(source, names[i]);
        const WalkFile* now = m_disk.find(from);
        if (!landed[size_t(i)] || !now)
            continue;
        Copy c{now->bytes, now->bytes};
        if (l.diff.written(from))
            c.known = programBytes(from);
        else if (const auto it = was.seen.find(from); it != was.seen.end())
            c.known = it->second;
        l.copies[joinRel(folder, targets[i])] = c;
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

void WalkSession::learnList(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    const WalkStep& s = l.s;
    const auto answered = [this](const QString& text, Prompt::Answer a) {
        return std::any_of(m_prompt.questions.begin(), m_prompt.questions.end(),
                           [&](const WalkPrompt::Question& q) { return !q.withdrawn && q.text == text && q.answer == a; });
    };
    // The first save of a sampled pile puts its file into the project's list, unless a row
    // names that file already; the project lives where the file went.
    const auto placeSampledRow = [&] {
        if (l.sampledFile.isEmpty() || l.sampledPlaced || !was.projectOpen)
            return;
        l.sampledPlaced = true;
        k.projectDir = folderOfRel(l.sampledFile);
        if (rowOfFile(k.rows, folderOf(m_disk, k.projectDir), nameOfRel(l.sampledFile)) < 0)
            k.rows.push_back({nameOfRel(l.sampledFile), 1});
    };
    QString opened;
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"open" && opened.isEmpty() && !ch.result.isEmpty())
            opened = world.rel(QDir::cleanPath(ch.result.first()));
    if (opened.isEmpty() && !s.opens.isEmpty())
        opened = world.rel(QDir::cleanPath(s.opens));
    const auto closeProject = [&] {
        l.projectReplaced = true;
        k.projectOpen = false;
        k.projectFile.clear();
        k.projectDir.clear();
        k.rows.clear();
        k.totalFollows = true;
        showNone(l);
    };
    // New Project shows its information dialog once the project before it closed.
    const auto dialogShown = [this] {
        return std::any_of(m_prompt.transcript.begin(), m_prompt.transcript.end(),
                           [](const QString& t) { return t.startsWith(QLatin1String("dialog CDIALOGCOMINFO")); });
    };
    const auto dialogConfirmed = [this] {
        return std::any_of(m_prompt.transcript.begin(), m_prompt.transcript.end(), [](const QString& t) {
            return t.startsWith(QLatin1String("dialog CDIALOGCOMINFO")) && t.endsWith(QLatin1String(", OK"));
        });
    };
    // New Project after the old one closed: its files, or an empty start for sampling; its
    // first row shown.
    const auto newProject = [&](size_t chooser) {
        if (!dialogConfirmed())
            return;
        if (addFiles(l, chooser, true)) {
            k.projectOpen = true;
            const QStringList files = resolveRows(k.rows, folderOf(m_disk, k.projectDir));
            if (!files.isEmpty() && !k.projectDir.isEmpty() && readablePile(m_disk, world, joinRel(k.projectDir, files[0])))
                showFile(l, joinRel(k.projectDir, files[0]));
        } else if (answered(kFillBySampling, Prompt::Answer::Yes)) {
            k.projectOpen = true;
            k.projectDir.clear();
            k.rows.clear();
        }
    };
    const int n = int(k.rows.size());
    const bool rowThere = s.row >= 0 && s.row < n;
    if (s.act != WalkAct::RenameRow && s.act != WalkAct::SaveProjectAs)
        placeSampledRow();
    switch (s.act) {
    case WalkAct::Other:
        break;
    case WalkAct::OpenProject:
        if (!opened.isEmpty() && savesHeld(l))
            openProject(l, opened);
        break;
    case WalkAct::CloseProject:
        if (savesHeld(l))
            closeProject();
        break;
    case WalkAct::NewProject:
        if (dialogShown()) {
            closeProject();
            newProject(0);
        }
        break;
    case WalkAct::OpenPile: {
        const QString ext = extOf(opened);
        // A folder without a project offers a new one: its questions are the new project's.
        size_t offer = m_prompt.questions.size();
        for (size_t i = 0; i < m_prompt.questions.size() && offer == m_prompt.questions.size(); ++i)
            if (m_prompt.questions[i].text == CXoqDoc::Msg(295))
                offer = i;
        if (opened.isEmpty() || (ext != u"qev" && ext != u"pte") || !savesHeld(l, 0, offer) ||
            !readablePile(m_disk, world, opened))
            break;
        closeProject();
        showFile(l, opened);
        const QString folder = folderOfRel(opened);
        const bool project = std::any_of(m_disk.files().begin(), m_disk.files().end(), [&](const auto& f) {
            return folderOfRel(f.first) == folder && extOf(f.first) == u"dlx";
        });
        if (!project && answered(CXoqDoc::Msg(295), Prompt::Answer::Yes) && dialogShown()) {
            closeProject();
            newProject(0);
        }
        break;
    }
    case WalkAct::AddFiles:
        addFiles(l, 0, false);
        break;
    case WalkAct::OpenRecentPile:
        if (!opened.isEmpty() && l.b.disk.find(opened) && savesHeld(l) && readablePile(m_disk, world, opened))
            showFile(l, opened);
        break;
    case WalkAct::OpenEntry:
        if (rowThere && savesHeld(l) && !k.projectDir.isEmpty()) {
            const QString file = joinRel(k.projectDir, resolveRows(k.rows, folderOf(m_disk, k.projectDir))[s.row]);
            if (readablePile(m_disk, world, file))
                showFile(l, file);
        }
        break;
    case WalkAct::RemoveRow: {
        if (!rowThere || n <= 1 || (s.deleteForEver && !answered(CXoqDoc::Msg(80), Prompt::Answer::Yes)))
            break;
        const Folder fb = folderOf(l.b.disk, was.projectDir);
        const QStringList files = resolveRows(k.rows, fb);
        bool removed = true, shownFileGone = false;
        if (s.deleteForEver) {
            const bool there = fb.has(files[s.row]);
            bool named = false;
            for (int j = 0; there && j < n && !named; ++j)
                named = j != s.row && files[j] == files[s.row];
            if (there && !named) {
                const QString rel = joinRel(was.projectDir, files[s.row]);
                const WalkFile* now = m_disk.find(rel);
                // A file that could not be deleted keeps its row: it is there as it was, and
                // the program wrote nothing there.
                if (now && now->bytes == l.b.disk.find(rel)->bytes && !m_written.count(rel))
                    removed = false;
                else
                    shownFileGone = was.pile == Known::Pile::File && was.pileFiles.count(rel) > 0;
            }
        }
        if (!removed)
            break;
        k.rows.erase(k.rows.begin() + s.row);
        // The pile shown no row names any more, or its file deleted: the first row is shown.
        int after = -1;
        if (was.pile == Known::Pile::File && !was.pileFiles.empty() && folderOfRel(*was.pileFiles.begin()) == was.projectDir)
            after = rowOfFile(k.rows, folderOf(m_disk, was.projectDir), nameOfRel(*was.pileFiles.begin()));
        if ((l.b.pileRow >= 0 && after < 0) || shownFileGone) {
            const QString first = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_disk, was.projectDir)).value(0));
            if ((shownFileGone || savesHeld(l)) && readablePile(m_disk, world, first))
                showFile(l, first);
            else if (shownFileGone)
                showNone(l);
        }
        break;
    }
    case WalkAct::RenameRow: {
        if (rowThere && !was.projectDir.isEmpty()) {
            // The row takes the typed name unless its file is still where it was, as it was:
            // the rename moved it to the file the new name finds.
            const QString old = joinRel(was.projectDir, resolveRows(k.rows, folderOf(l.b.disk, was.projectDir))[s.row]);
            const WalkFile* before = l.b.disk.find(old);
            const WalkFile* now = m_disk.find(old);
            if (before && (!now || now->bytes != before->bytes || m_written.count(old))) {
                k.rows[size_t(s.row)].name = extOf(lastPart(s.typed)).isEmpty() ? s.typed + QStringLiteral(".QEV") : s.typed;
                const QString to = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_disk, was.projectDir))[s.row]);
                if (to != old && m_disk.find(to))
                    l.moved[old] = to;
            }
        }
        placeSampledRow();
        break;
    }
    case WalkAct::ReorderRows: {
        std::vector<int32_t> sorted = s.order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int32_t> all(static_cast<size_t>(n));
        std::iota(all.begin(), all.end(), 0);
        if (sorted != all)
            break;
        std::vector<WalkRow> rows;
        for (const int32_t i : s.order)
            rows.push_back(k.rows[size_t(i)]);
        k.rows = rows;
        break;
    }
    case WalkAct::ToggleValid:
        if (rowThere)
            k.rows[size_t(s.row)].valid = k.rows[size_t(s.row)].valid == 1 ? 0 : 1;
        break;
    case WalkAct::AllValid:
        for (WalkRow& r : k.rows)
            r.valid = int16_t(s.row);
        break;
    case WalkAct::Mark:
        if (was.projectOpen && l.b.pileRow >= 0 && l.b.pileRow < n)
            k.rows[size_t(l.b.pileRow)].valid = 1;
        break;
    case WalkAct::SaveFileAs:
        if (!l.renamedTo.isEmpty() && l.b.pileRow >= 0 && l.b.pileRow < n) {
            // The row takes the new name; a listed file it replaced loses its row.
            const QString name = nameOfRel(l.renamedTo);
            const int replaced = rowOfFile(k.rows, folderOf(l.b.disk, was.projectDir), name);
            k.rows[size_t(l.b.pileRow)].name = name;
            if (replaced >= 0 && replaced != l.b.pileRow)
                k.rows.erase(k.rows.begin() + replaced);
        }
        break;
    case WalkAct::SaveProjectAs:
        copyProject(l);
        placeSampledRow();
        break;
    case WalkAct::PileNumbers: {
        const int shown = l.b.pileRow;
        // Its save question, when it was asked, held when the files were rewritten after it.
        const bool rewritten = std::any_of(l.b.entryFiles.begin(), l.b.entryFiles.end(), [&](const QString& f) { return l.diff.written(f); });
        if (!answered(QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"), Prompt::Answer::Yes) || shown < 0 || shown >= n ||
            !rewritten)
            break;
        // The pile shown is read again from its rewritten file.
        const QString file = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_disk, was.projectDir))[shown]);
        if (readablePile(m_disk, world, file))
            showFile(l, file);
        break;
    }
    case WalkAct::NewPile:
        if (s.sampled && s.sampled()) {
            l.shown = true;
            k.pile = Known::Pile::Acquired;
            k.pileFiles.clear();
            k.foreign.clear();
            k.title.clear();
            k.pileNo = xoq::CQevPileInfo::FieldText(m_doc->m_PileFile.m_Header.m_szPileNo);
        }
        break;
    }
    placeSampledRow();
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
    const CXoqDoc& d = *m_doc;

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

    // The rename moved the pile shown's file: the pile follows it.
    if (s->act == WalkAct::RenameRow && !l.shown && was.pile == Known::Pile::File && k.pile == Known::Pile::File &&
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
                        l.projectCopied || l.projectReplaced || s->act == WalkAct::RemoveRow || s->act == WalkAct::ReorderRows ||
                        (s->act == WalkAct::RenameRow && !l.diff.empty());
    k.openRow = looked ? rowOfPileNow() : was.openRow;
    if (looked)
        m_unseenBehind = false;
    // What the pile shown holds is the file's it was read from, or the one it held.
    const QString shownNo = xoq::CQevPileInfo::FieldText(d.m_PileFile.m_Header.m_szPileNo);
    if (k.pile != Known::Pile::None && d.m_nPileState != xoq::NoPile && shownNo != k.pileNo)
        broken.push_back("I3 the pile shown is its file's: it holds " + str(shownNo) + ", the walk " +
                         (l.shown ? "finds the step showed " + str(k.pileFiles.empty() ? k.foreign : *k.pileFiles.begin()) + " holding "
                                  : std::string("finds no other pile shown, the pile shown held ")) +
                         str(k.pileNo));

    // A total typed in Project Information is the user's unless it is the list's count.
    const bool infoTyped = s->typedTotal >= 0 && std::any_of(m_prompt.transcript.begin(), m_prompt.transcript.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("dialog CDIALOGCOMINFO")) && line.endsWith(QLatin1String(", OK"));
    });
    if (infoTyped && k.projectOpen && !l.projectReplaced) {
        k.total = s->typedTotal;
        k.totalFollows = s->typedTotal == int(k.rows.size());
    }

    // What the program read or wrote of its own files is what it knows of them: the bytes it
    // read, or those it wrote, whatever someone else saved over them since.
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
        } else if (racedOver && !(l.read.count(f) && m_readAfterRace.count(f))) {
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
    k.seen = seen;
    m_copies = l.copies;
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
                    // A file someone else saved right after the program read it counts as read.
                    bool loaded = false;
                    if (m_racedOnRead && m_raced.count(fileRel) && !m_readAfterRace.count(fileRel)) {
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
