#pragma once
// The pile list's commands on its rows, given through the list's own input: a double click or
// Enter opens, a click selects (Ctrl-click adds or takes out), its editor renames, its check
// box, Space or Validity Modification ticks, Shift+Del or Remove Files removes or deletes for
// ever the rows highlighted after the remove dialog; the header ticks every row. Only the new
// order is given to the document directly.
#include "WalkCommandKit.h"

#include "DlgRemove.h"
#include "PileView.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <numeric>

namespace xoqtest::walk {

// How the user picks the rows a command of the list acts on: a click on the row, a Ctrl-click
// that adds it to the rows highlighted or takes it out, or none: the highlight as it stands.
enum class Choose { Click, CtrlClick, Highlight };

inline const char* chooseName(Choose c)
{
    return c == Choose::Click ? "click" : c == Choose::CtrlClick ? "Ctrl-click" : "highlight";
}

inline rc::Gen<Choose> genChoose()
{
    return rc::gen::weightedElement<Choose>({{3, Choose::Click}, {1, Choose::CtrlClick}, {2, Choose::Highlight}});
}

// The rows selected after the user's click on row (as the walk finds the list highlighted).
inline std::vector<int> rowsAfter(const WalkSession& s, Choose how, int row)
{
    if (how == Choose::Click)
        return {row};
    std::vector<int> lit = s.litRowsNow();
    if (how == Choose::CtrlClick) {
        const auto at = std::find(lit.begin(), lit.end(), row);
        if (at == lit.end())
            lit.push_back(row);
        else
            lit.erase(at);
        std::sort(lit.begin(), lit.end());
    }
    return lit;
}

inline void clickAs(WalkSession& s, Choose how, int row)
{
    if (how == Choose::Click)
        s.views().clickRow(row);
    else if (how == Choose::CtrlClick)
        s.views().clickRow(row, Qt::ControlModifier);
    else
        s.views().activate(s.views().list());
}

// A row of the project's list opened: a double click on it, or a click and Enter.
struct OpenEntry : WalkCommand {
    RowPick row;
    std::vector<WalkAnswer> answers;
    bool enter = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
    OpenEntry()
        : row(RowPick::gen())
        , answers(genAnswers())
    {
    }
    OpenEntry(RowPick r, std::vector<WalkAnswer> a, bool byEnter = false)
        : row(r)
        , answers(std::move(a))
        , enter(byEnter)
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        return "OpenEntry(" + row.text(s) + (enter ? ", click and Enter)" : ", double click)") + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), answers, {}};
        step.opens = s.entryFilesNow().value(r);
        step.selected = std::vector<int>{r};
        step.expect = [r](WalkExpect& e) { e.openEntry(r); };
        s.step(step, [&] {
            if (enter) {
                s.views().clickRow(r);
                s.views().key(Qt::Key_Return);
            } else {
                s.views().doubleClickRow(r);
            }
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The user's own selection in the list: one to three clicks, each plain or with Ctrl.
struct ListSelect : WalkCommand {
    std::vector<std::pair<RowPick, bool>> clicks;
    ListSelect()
        : clicks(*rc::gen::resize(3, rc::gen::nonEmpty(rc::gen::container<std::vector<std::pair<RowPick, bool>>>(
              rc::gen::pair(rc::gen::exec([] { return RowPick::gen(); }), rc::gen::weightedElement<bool>({{2, false}, {1, true}}))))))
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        std::string t = "ListSelect(";
        for (size_t i = 0; i < clicks.size(); ++i)
            t += (i ? ", " : "") + std::string(clicks[i].second ? "Ctrl-click " : "click ") + clicks[i].first.text(s);
        return t + ")";
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (s.rowsNow() == 0)
            return s.skipped(text(&s), QStringLiteral("no rows"));
        // Each click as the list stands after the one before.
        std::vector<int> lit = s.litRowsNow(), rows;
        for (const auto& [pick, ctrl] : clicks) {
            const int r = pick.at(s);
            rows.push_back(r);
            if (r < 0)
                continue;
            if (!ctrl) {
                lit = {r};
            } else if (const auto at = std::find(lit.begin(), lit.end(), r); at == lit.end()) {
                lit.push_back(r);
            } else {
                lit.erase(at);
            }
        }
        std::sort(lit.begin(), lit.end());
        WalkStep step{text(&s), {}, {}};
        step.selected = lit;
        s.step(step, [&] {
            for (size_t i = 0; i < clicks.size(); ++i)
                if (rows[i] >= 0)
                    s.views().clickRow(rows[i], clicks[i].second ? Qt::ControlModifier : Qt::NoModifier);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Remove Files of the rows highlighted, or Delete for ever, by Shift+Del or the command, the
// remove dialog confirmed or cancelled; Delete for ever's question deletes the files.
struct RemoveRow : WalkCommand {
    RowPick row;
    bool deleteForEver;
    std::vector<WalkAnswer> answers;
    Choose how = *genChoose();
    bool byKey = *rc::gen::arbitrary<bool>();
    bool confirmed = *rc::gen::weightedElement<bool>({{5, true}, {1, false}});
    RemoveRow()
        : row(RowPick::gen())
        , deleteForEver(*rc::gen::weightedElement<bool>({{2, false}, {1, true}}))
        , answers(genAnswers())
    {
    }
    // The row clicked, then Shift+Del, the dialog confirmed.
    RemoveRow(RowPick r, bool forEver, std::vector<WalkAnswer> a, Choose c = Choose::Click, bool key = true, bool ok = true)
        : row(r)
        , deleteForEver(forEver)
        , answers(std::move(a))
        , how(c)
        , byKey(key)
        , confirmed(ok)
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        return std::string(deleteForEver ? "DeleteForEver(" : "RemoveRow(") + chooseName(how) +
               (how == Choose::Highlight ? std::string() : " " + row.text(s)) + (byKey ? ", Shift+Del" : ", Remove Files") +
               (confirmed ? ", OK)" : ", Cancel)") + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0 && how != Choose::Highlight)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        if (s.rowsNow() == 0)
            return s.skipped(text(&s), QStringLiteral("no rows"));
        const std::vector<int> rows = rowsAfter(s, how, r);
        WalkStep step{text(&s) + " of rows" + rowsShown(rows), answers, {}};
        if (how != Choose::Highlight)
            step.selected = rows;
        step.expect = [rows, forEver = deleteForEver, ok = confirmed](WalkExpect& e) {
            if (ok)
                e.removeRows(rows, forEver);
            else
                e.sampledRowFirst();
        };
        QStringList files;
        for (const int i : rows)
            files << s.entryFilesNow().value(i);
        const WalkSession* session = &s;
        const bool forEver = deleteForEver;
        // The user picked the rows and said Yes to deleting the files the question named.
        step.consented = [session, files, forEver] {
            const WalkPrompt::Question* q = forEver ? deleteAnsweredYes(session->prompt()) : nullptr;
            QStringList out;
            for (const QString& f : files)
                if (q && deleteQuestionFiles(q->text).contains(QFileInfo(f).fileName(), Qt::CaseInsensitive))
                    out << f;
            return out;
        };
        s.views().answerWith([this](QDialog* d) {
            if (!dynamic_cast<CDlgRemove*>(d))
                return false;
            if (auto* b = findControlAs<QAbstractButton>(d, deleteForEver ? 1314 : 1313))
                b->click();
            if (auto* b = findControlAs<QAbstractButton>(d, confirmed ? 1 : 2))
                b->click();
            return true;
        });
        s.step(step, [&] {
            clickAs(s, how, r);
            if (byKey)
                s.views().key(Qt::Key_Delete, Qt::ShiftModifier);
            else
                s.views().run(ID_REMOVE_FILES);
        });
        s.views().answerWith({});
    }
    static std::string rowsShown(const std::vector<int>& rows)
    {
        std::string t = " [";
        for (size_t i = 0; i < rows.size(); ++i)
            t += (i ? "," : "") + std::to_string(rows[i]);
        return t + "]";
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The list's rename of a row's file in its editor: a new name, another row's, one differing
// from it in letter case, one too long, one with a folder in it; or the editor left with Esc.
// A sampled pile waiting for its first save is saved with the project that follows: its
// dialog gets the name just typed, the row's old name, a new name, another row's, or Cancel.
struct RenameRow : WalkCommand {
    enum class SavePick { Typed, OldName, NewName, Listed, Cancel };
    RowPick row;
    int kind;
    std::vector<SavePick> savePicks;
    std::vector<WalkAnswer> answers;
    bool cancel = *rc::gen::weightedElement<bool>({{6, false}, {1, true}});
    RenameRow()
        : row(RowPick::gen())
        , kind(*rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}))
        , savePicks(*rc::gen::resize(2, rc::gen::nonEmpty(rc::gen::container<std::vector<SavePick>>(rc::gen::weightedElement<SavePick>(
              {{3, SavePick::Typed}, {2, SavePick::OldName}, {1, SavePick::NewName}, {1, SavePick::Listed}, {1, SavePick::Cancel}})))))
        , answers(genAnswers())
    {
    }
    RenameRow(RowPick r, int k, std::vector<SavePick> p, std::vector<WalkAnswer> a, bool esc = false)
        : row(r)
        , kind(k)
        , savePicks(std::move(p))
        , answers(std::move(a))
        , cancel(esc)
    {
    }
    QString typed(const WalkSession& s, int r) const
    {
        const QStringList names = s.entryNamesNow();
        const QString other = names.isEmpty() ? QString() : names[(r + 1) % names.size()];
        switch (kind) {
        case 0:
            return QStringLiteral("R1");
        case 1:
            return QStringLiteral("R2.QEV");
        case 2:
            return other;
        case 3:
            return other.toLower() == other ? other.toUpper() : other.toLower();
        case 4:
            return QString(150, u'R');
        default:
            return QStringLiteral("sub\\R3");
        }
    }
    static const char* savePickName(SavePick p)
    {
        switch (p) {
        case SavePick::Typed:
            return "typed";
        case SavePick::OldName:
            return "old name";
        case SavePick::NewName:
            return "new name";
        case SavePick::Listed:
            return "listed";
        case SavePick::Cancel:
            return "Cancel";
        }
        return "?";
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        std::string t = "RenameRow(" + row.text(s) + ", kind " + std::to_string(kind) + (cancel ? ", Esc" : "") + ") save dialog[";
        for (size_t i = 0; i < savePicks.size(); ++i)
            t += (i ? ", " : "") + std::string(savePickName(savePicks[i]));
        return t + "]" + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        const QString name = typed(s, r);
        const QString dir = s.world.rel(s.knownProjectDir());
        const QString newName = name.contains(u'.') ? name : name + QStringLiteral(".QEV");
        const QString from = s.entryFilesNow().value(r);
        QStringList picks;
        for (const SavePick p : savePicks) {
            switch (p) {
            case SavePick::Typed:
                picks << dir + u'/' + newName;
                break;
            case SavePick::OldName:
                picks << s.world.rel(from);
                break;
            case SavePick::NewName:
                picks << dir + QStringLiteral("/N3");
                break;
            case SavePick::Listed:
                picks << s.world.rel(s.entryFilesNow().value((r + 1) % std::max(1, s.rowsNow())));
                break;
            case SavePick::Cancel:
                picks << QString();
                break;
            }
        }
        WalkStep step{text(&s) + " to \"" + name.left(20).toStdString() + "\"" + showPicks(picks), answers, picks};
        step.selected = std::vector<int>{r};
        auto edited = std::make_shared<bool>(true);
        step.checked = [edited]() -> std::vector<std::string> {
            if (*edited)
                return {};
            return {"I8 the pile list shows the document's list: a click on the one selected row brought up no editor"};
        };
        if (cancel) {
            s.step(step, [&] { *edited = s.views().editRow(r, name, true); });
            return;
        }
        step.expect = [r, name](WalkExpect& e) { e.renameRow(r, name); };
        // The typed name is the user's word for the row's file; the project is then saved.
        const QString to = s.knownProjectDir() + u'/' + newName;
        step.consented = [from, to] { return QStringList{from, to}; };
        step.savesProjectUnasked = true;
        step.savesPileUnasked = true;
        s.step(step, [&] { *edited = s.views().editRow(r, name, false); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A sort or a drag in the list: the rows in a new order.
struct ReorderRows : WalkCommand {
    std::vector<int> keys;
    ReorderRows()
        : keys(*rc::gen::container<std::vector<int>>(6, wholeRange(0, 100)))
    {
    }
    explicit ReorderRows(std::vector<int> k)
        : keys(std::move(k))
    {
    }
    std::string text() const
    {
        std::string s = "ReorderRows(keys";
        for (int k : keys)
            s += " " + std::to_string(k);
        return s + ")";
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int n = s.rowsNow();
        if (n < 2)
            return s.skipped(text(), QStringLiteral("no rows to order"));
        std::vector<int32_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
            return keys[size_t(a) % keys.size()] < keys[size_t(b) % keys.size()];
        });
        WalkStep step{text(), {}, {}};
        step.expect = [order](WalkExpect& e) { e.reorderRows(order); };
        s.step(step, [&] { s.doc().ReorderProjectEntries(order); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Rows ticked valid or invalid: a click on a row's check box, or Space or Validity
// Modification on the rows highlighted.
struct ToggleValid : WalkCommand {
    enum class How { Tick, Space, Command };
    RowPick row;
    How how = *rc::gen::weightedElement<How>({{3, How::Tick}, {1, How::Space}, {2, How::Command}});
    Choose choose = *genChoose();
    ToggleValid()
        : row(RowPick::gen())
    {
    }
    explicit ToggleValid(RowPick r, How h = How::Tick, Choose c = Choose::Click)
        : row(r)
        , how(h)
        , choose(c)
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        if (how == How::Tick)
            return "ToggleValid(tick " + row.text(s) + ")";
        return std::string("ToggleValid(") + chooseName(choose) + (choose == Choose::Highlight ? std::string() : " " + row.text(s)) +
               (how == How::Space ? ", Space)" : ", Validity Modification)");
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0 && (how == How::Tick || choose != Choose::Highlight))
            return s.skipped(text(&s), QStringLiteral("no such row"));
        if (s.rowsNow() == 0)
            return s.skipped(text(&s), QStringLiteral("no rows"));
        const std::vector<int> rows = how == How::Tick ? std::vector<int>{r} : rowsAfter(s, choose, r);
        WalkStep step{text(&s) + RemoveRow::rowsShown(rows), {}, {}};
        // A click on a check box ticks its row and leaves the selection alone.
        if (how != How::Tick && choose != Choose::Highlight)
            step.selected = rows;
        step.expect = [rows](WalkExpect& e) { e.toggleValid(rows); };
        s.step(step, [&] {
            if (how == How::Tick)
                return s.views().tickRow(r);
            clickAs(s, choose, r);
            if (how == How::Space)
                s.views().key(Qt::Key_Space);
            else
                s.views().run(ID_VALIDITY);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Every row ticked valid or invalid at once: the click on the number column's header and a
// Yes to its question, twice when the header offers the other first.
struct AllValid : WalkCommand {
    int16_t valid = *rc::gen::element(int16_t(0), int16_t(1));
    AllValid() = default;
    explicit AllValid(int16_t v)
        : valid(v)
    {
    }
    std::string text() const { return "AllValid(" + std::to_string(valid) + ")"; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.projectOpenNow())
            return s.skipped(text(), QStringLiteral("no project"));
        const int clicks = s.views().list().m_bAllValid == valid ? 1 : 2;
        WalkStep step{text() + (clicks == 2 ? " (the header offered the other first)" : ""),
                      std::vector<WalkAnswer>(size_t(clicks), WalkAnswer::Yes), {}};
        step.expect = [v = valid](WalkExpect& e) { e.allValid(v); };
        s.step(step, [&] {
            for (int i = 0; i < clicks; ++i)
                s.views().clickHeader(0);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

}
