// Each command's expectations of the project's list and of what is shown.
#include "WalkLearning.h"

#include "WalkRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <rapidcheck.h>
#include <set>
#include <numeric>

namespace xoqtest {

using namespace rows;
using xoq::CXoqDoc;
using xoq::Prompt;

namespace {
const QString kFillBySampling = QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");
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


}
