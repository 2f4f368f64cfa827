// Each command's expectations of the project's list and of what is shown, as the command
// gives them beside its run: the rows it adds, removes, renames or reorders, the project it
// opens, closes or copies, the pile it shows.
#include "WalkExpect.h"

#include "WalkLearning.h"
#include "WalkRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <set>

namespace xoqtest {

using namespace rows;
using xoq::CXoqDoc;
using xoq::Prompt;

namespace {
const QString kFillBySampling = QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");
}

bool WalkSession::answered(const QString& text, Prompt::Answer a) const
{
    return std::any_of(m_prompt.questions.begin(), m_prompt.questions.end(),
                       [&](const WalkPrompt::Question& q) { return !q.withdrawn && q.text == text && q.answer == a; });
}

// New Project shows its information dialog once the project before it closed; confirmed, it
// goes on.
bool WalkSession::infoDialogShown(bool confirmed) const
{
    return std::any_of(m_prompt.transcript.begin(), m_prompt.transcript.end(), [confirmed](const QString& t) {
        return t.startsWith(QLatin1String("dialog CDIALOGCOMINFO")) && (!confirmed || t.endsWith(QLatin1String(", OK")));
    });
}

QString WalkSession::openedFile(const Learning& l) const
{
    for (const WalkPrompt::Chooser& ch : m_prompt.choosers)
        if (ch.kind == u"open" && !ch.result.isEmpty())
            return world.rel(QDir::cleanPath(ch.result.first()));
    return l.s.opens.isEmpty() ? QString() : world.rel(QDir::cleanPath(l.s.opens));
}

void WalkSession::placeSampledRow(Learning& l)
{
    // The first save of a sampled pile puts its file into the project's list, unless a row
    // names that file already; the project lives where the file went.
    Known& k = m_known;
    if (l.sampledFile.isEmpty() || l.sampledPlaced || !l.b.known.projectOpen)
        return;
    l.sampledPlaced = true;
    k.projectDir = folderOfRel(l.sampledFile);
    if (rowOfFile(k.rows, folderOf(m_disk, k.projectDir), nameOfRel(l.sampledFile)) < 0)
        k.rows.push_back({nameOfRel(l.sampledFile), 1});
}

void WalkSession::closeProjectNow(Learning& l)
{
    Known& k = m_known;
    l.projectReplaced = true;
    k.projectOpen = false;
    k.projectFile.clear();
    k.projectDir.clear();
    k.rows.clear();
    k.totalFollows = true;
    showNone(l);
}

void WalkSession::newProjectNow(Learning& l)
{
    // After the old one closed: its files, or an empty start for sampling; its first row shown.
    Known& k = m_known;
    if (!infoDialogShown(true))
        return;
    if (addFiles(l, 0, true)) {
        k.projectOpen = true;
        const QStringList files = resolveRows(k.rows, folderOf(m_disk, k.projectDir));
        if (!files.isEmpty() && !k.projectDir.isEmpty() && readablePile(m_disk, world, joinRel(k.projectDir, files[0])))
            showFile(l, joinRel(k.projectDir, files[0]));
    } else if (answered(kFillBySampling, Prompt::Answer::Yes)) {
        k.projectOpen = true;
        k.projectDir.clear();
        k.rows.clear();
    }
}

void WalkSession::learnList(Learning& l)
{
    WalkExpect e(*this, l);
    if (l.s.expect)
        l.s.expect(e);
    else
        e.sampledRowFirst();
    placeSampledRow(l);
}

WalkExpect::WalkExpect(WalkSession& s, WalkSession::Learning& l)
    : m_s(s)
    , m_l(l)
{
}

void WalkExpect::sampledRowFirst()
{
    m_s.placeSampledRow(m_l);
}

void WalkExpect::openProject()
{
    sampledRowFirst();
    const QString opened = m_s.openedFile(m_l);
    if (!opened.isEmpty() && m_s.savesHeld(m_l))
        m_s.openProject(m_l, opened);
}

void WalkExpect::closeProject()
{
    sampledRowFirst();
    if (m_s.savesHeld(m_l))
        m_s.closeProjectNow(m_l);
}

void WalkExpect::newProject()
{
    sampledRowFirst();
    if (m_s.infoDialogShown(false)) {
        m_s.closeProjectNow(m_l);
        m_s.newProjectNow(m_l);
    }
}

void WalkExpect::openPile()
{
    sampledRowFirst();
    m_s.expectOpenPile(m_l);
}

void WalkSession::expectOpenPile(Learning& l)
{
    const QString opened = openedFile(l);
    const QString ext = extOf(opened);
    // A folder without a project offers a new one: its questions are the new project's.
    size_t offer = m_prompt.questions.size();
    for (size_t i = 0; i < m_prompt.questions.size() && offer == m_prompt.questions.size(); ++i)
        if (m_prompt.questions[i].text == CXoqDoc::Msg(295))
            offer = i;
    if (opened.isEmpty() || (ext != u"qev" && ext != u"pte") || !savesHeld(l, 0, offer) || !readablePile(m_disk, world, opened))
        return;
    closeProjectNow(l);
    showFile(l, opened);
    const QString folder = folderOfRel(opened);
    const bool project = std::any_of(m_disk.files().begin(), m_disk.files().end(), [&](const auto& f) {
        return folderOfRel(f.first) == folder && extOf(f.first) == u"dlx";
    });
    if (!project && answered(CXoqDoc::Msg(295), Prompt::Answer::Yes) && infoDialogShown(false)) {
        closeProjectNow(l);
        newProjectNow(l);
    }
}

void WalkExpect::addFiles()
{
    sampledRowFirst();
    m_s.addFiles(m_l, 0, false);
}

void WalkExpect::openRecentPile()
{
    sampledRowFirst();
    const QString opened = m_s.openedFile(m_l);
    if (!opened.isEmpty() && m_l.b.disk.find(opened) && m_s.savesHeld(m_l) && readablePile(m_s.m_disk, m_s.world, opened))
        m_s.showFile(m_l, opened);
}

void WalkExpect::openEntry(int row)
{
    sampledRowFirst();
    const WalkSession::Known& k = m_s.m_known;
    if (row < 0 || row >= int(k.rows.size()) || !m_s.savesHeld(m_l) || k.projectDir.isEmpty())
        return;
    const QString file = joinRel(k.projectDir, resolveRows(k.rows, folderOf(m_s.m_disk, k.projectDir))[row]);
    if (readablePile(m_s.m_disk, m_s.world, file))
        m_s.showFile(m_l, file);
}

void WalkExpect::removeRows(const std::vector<int>& rows, bool forEver)
{
    // The rows as the user saw them when picking them.
    const int n = int(m_s.m_known.rows.size());
    sampledRowFirst();
    m_l.looksAgain = true;
    m_s.expectRemoveRows(m_l, rows, forEver, n);
}

void WalkSession::expectRemoveRows(Learning& l, std::vector<int> rows, bool forEver, int n)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r < 0 || r >= n; }), rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // At least one row stays; Delete for ever goes on only after its Yes.
    const WalkPrompt::Question* yes = deleteAnsweredYes(m_prompt);
    if (rows.empty() || int(rows.size()) >= n || (forEver && !yes))
        return;
    const Folder fb = folderOf(l.b.disk, was.projectDir);
    const QStringList files = resolveRows(k.rows, fb);
    bool shownFileGone = false;
    std::vector<int> removed;
    for (const int row : rows) {
        if (forEver) {
            const bool there = fb.has(files[row]);
            // A file a row that stays names stays too.
            bool named = false;
            for (int j = 0; there && j < n && !named; ++j)
                named = !std::binary_search(rows.begin(), rows.end(), j) && files[j] == files[row];
            if (there && !named) {
                const QString rel = joinRel(was.projectDir, files[row]);
                const WalkFile* now = m_disk.find(rel);
                // A file that could not be deleted keeps its row: it is there as it was, and
                // the program wrote nothing there.
                if (now && now->bytes == l.b.disk.find(rel)->bytes && !m_written.count(rel))
                    continue;
                shownFileGone = shownFileGone || (was.pile == Known::Pile::File && was.pileFiles.count(rel) > 0);
            }
        }
        removed.push_back(row);
    }
    // The question named each file that goes once: the chosen rows' own, none that a row
    // that stays names, none that is not there.
    if (forEver) {
        QStringList going;
        for (const int row : rows) {
            bool named = !fb.has(files[row]);
            for (int j = 0; j < n && !named; ++j)
                named = !std::binary_search(rows.begin(), rows.end(), j) && files[j] == files[row];
            if (!named && !going.contains(files[row], Qt::CaseInsensitive))
                going << files[row];
        }
        QStringList asked = deleteQuestionFiles(yes->text);
        const auto folded = [](QStringList l) {
            for (QString& s : l)
                s = s.toCaseFolded();
            l.sort();
            return l;
        };
        if (folded(asked) != folded(going))
            l.broken.push_back("I1 Delete for ever names the files it deletes: its question names [" + asked.join(u' ').toStdString() +
                               "], the rows chosen have [" + going.join(u' ').toStdString() + "]");
    }
    if (removed.empty())
        return;
    for (auto r = removed.rbegin(); r != removed.rend(); ++r)
        k.rows.erase(k.rows.begin() + *r);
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
}

void WalkExpect::renameRow(int row, const QString& typed)
{
    // The project's save after it may place a sampled pile's first save: under the new name.
    WalkSession::Known& k = m_s.m_known;
    const WalkSession::Known& was = m_l.b.known;
    m_l.looksAgain = !m_l.diff.empty();
    if (row >= 0 && row < int(k.rows.size()) && !was.projectDir.isEmpty()) {
        // The row takes the typed name unless its file is still where it was, as it was: the
        // rename moved it to the file the new name finds.
        const QString old = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_l.b.disk, was.projectDir))[row]);
        const WalkFile* before = m_l.b.disk.find(old);
        const WalkFile* now = m_s.m_disk.find(old);
        if (before && (!now || now->bytes != before->bytes || m_s.m_written.count(old))) {
            k.rows[size_t(row)].name = extOf(lastPart(typed)).isEmpty() ? typed + QStringLiteral(".QEV") : typed;
            const QString to = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_s.m_disk, was.projectDir))[row]);
            if (to != old && m_s.m_disk.find(to))
                m_l.moved[old] = to;
        }
    }
    sampledRowFirst();
}

void WalkExpect::reorderRows(const std::vector<int32_t>& order)
{
    sampledRowFirst();
    m_l.looksAgain = true;
    WalkSession::Known& k = m_s.m_known;
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> all(k.rows.size());
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all)
        return;
    std::vector<WalkRow> rows;
    for (const int32_t i : order)
        rows.push_back(k.rows[size_t(i)]);
    k.rows = rows;
}

void WalkExpect::toggleValid(const std::vector<int>& rowsTicked)
{
    sampledRowFirst();
    std::vector<WalkRow>& rows = m_s.m_known.rows;
    for (const int row : rowsTicked)
        if (row >= 0 && row < int(rows.size()))
            rows[size_t(row)].valid = rows[size_t(row)].valid == 1 ? 0 : 1;
}

void WalkExpect::allValid(int16_t valid)
{
    sampledRowFirst();
    for (WalkRow& r : m_s.m_known.rows)
        r.valid = valid;
}

void WalkExpect::markShownRow()
{
    // The shown row made valid.
    sampledRowFirst();
    WalkSession::Known& k = m_s.m_known;
    if (m_l.b.known.projectOpen && m_l.b.pileRow >= 0 && m_l.b.pileRow < int(k.rows.size()))
        k.rows[size_t(m_l.b.pileRow)].valid = 1;
}

void WalkExpect::saveFileAs()
{
    sampledRowFirst();
    WalkSession::Known& k = m_s.m_known;
    const int shown = m_l.b.pileRow;
    if (m_l.renamedTo.isEmpty() || shown < 0 || shown >= int(k.rows.size()))
        return;
    // The row takes the new name; a listed file it replaced loses its row.
    const QString name = nameOfRel(m_l.renamedTo);
    const int replaced = rowOfFile(k.rows, folderOf(m_l.b.disk, m_l.b.known.projectDir), name);
    k.rows[size_t(shown)].name = name;
    // The row of the file written is the pile shown's now: another entry is the open one.
    if (replaced >= 0 && replaced != shown) {
        k.rows[size_t(shown)].entry = k.rows[size_t(replaced)].entry;
        k.rows.erase(k.rows.begin() + replaced);
    }
}

void WalkExpect::saveProjectAs()
{
    // The copies first: a sampled pile's first save within it goes to the new folder.
    m_s.copyProject(m_l);
    sampledRowFirst();
}

void WalkExpect::pileNumbers()
{
    sampledRowFirst();
    m_s.expectPileNumbers(m_l);
}

void WalkSession::expectPileNumbers(Learning& l)
{
    Known& k = m_known;
    const Known& was = l.b.known;
    const int shown = l.b.pileRow;
    // Past the pile's save question (its save done when asked for), the files are rewritten,
    // each as its own question lets it, and the pile shown is read again from its file
    // whether or not its rewrite was kept.
    const bool rewritten = std::any_of(l.b.entryFiles.begin(), l.b.entryFiles.end(), [&](const QString& f) { return l.diff.written(f); });
    const bool held = rewritten || savesHeld(l);
    if (!answered(QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"), Prompt::Answer::Yes) || shown < 0 ||
        shown >= int(k.rows.size()) || !held)
        return;
    const QString file = joinRel(was.projectDir, resolveRows(k.rows, folderOf(m_disk, was.projectDir))[shown]);
    if (readablePile(m_disk, world, file))
        showFile(l, file);
}

void WalkExpect::newPile(const std::function<bool()>& sampled)
{
    sampledRowFirst();
    if (!sampled || !sampled())
        return;
    WalkSession::Known& k = m_s.m_known;
    m_l.shown = true;
    k.pile = WalkSession::Known::Pile::Acquired;
    k.pileFiles.clear();
    k.foreign.clear();
    k.title.clear();
    k.pileNo = xoq::CQevPileInfo::FieldText(m_s.m_doc->m_PileFile.m_Header.m_szPileNo);
}

}
