#pragma once
// The pile list's commands on its rows: open, remove or delete for ever, rename, reorder and
// tick valid.
#include "WalkCommandKit.h"

#include <numeric>

namespace xoqtest::walk {

// A row of the project's list opened (a double click): only rows there are.
struct OpenEntry : WalkCommand {
    RowPick row;
    std::vector<WalkAnswer> answers;
    OpenEntry()
        : row(RowPick::gen())
        , answers(genAnswers())
    {
    }
    OpenEntry(RowPick r, std::vector<WalkAnswer> a)
        : row(r)
        , answers(std::move(a))
    {
    }
    std::string text(const WalkSession* s = nullptr) const { return "OpenEntry(" + row.text(s) + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), answers, {}};
        step.opens = s.entryFilesNow().value(r);
        step.expect = [r](WalkExpect& e) { e.openEntry(r); };
        s.step(step, [&] { s.doc().OpenProjectFile(r); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The pile list's Remove Files of a row, or Delete for ever: its question deletes the file.
struct RemoveRow : WalkCommand {
    RowPick row;
    bool deleteForEver;
    std::vector<WalkAnswer> answers;
    RemoveRow()
        : row(RowPick::gen())
        , deleteForEver(*rc::gen::weightedElement<bool>({{2, false}, {1, true}}))
        , answers(genAnswers())
    {
    }
    RemoveRow(RowPick r, bool forEver, std::vector<WalkAnswer> a)
        : row(r)
        , deleteForEver(forEver)
        , answers(std::move(a))
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        return std::string(deleteForEver ? "DeleteForEver(" : "RemoveRow(") + row.text(s) + ")" + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), answers, {}};
        step.expect = [r, forEver = deleteForEver](WalkExpect& e) { e.removeRow(r, forEver); };
        const QString file = s.entryFilesNow().value(r);
        const WalkSession* session = &s;
        const bool forEver = deleteForEver;
        // The user picked the row and said Yes to deleting it: that is its file.
        step.consented = [session, file, forEver] {
            return forEver && answeredYes(session->prompt(), CXoqDoc::Msg(80)) ? QStringList{file} : QStringList{};
        };
        s.step(step, [&] { s.doc().RemoveFilesFromProject({r}, deleteForEver); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The list's rename of a row's file: a new name, another row's, one differing from it in
// letter case, one too long, one with a folder in it. A sampled pile waiting for its first
// save is saved with the project that follows: its dialog gets the name just typed, the
// row's old name, a new name, another row's, or Cancel.
struct RenameRow : WalkCommand {
    enum class SavePick { Typed, OldName, NewName, Listed, Cancel };
    RowPick row;
    int kind;
    std::vector<SavePick> savePicks;
    std::vector<WalkAnswer> answers;
    RenameRow()
        : row(RowPick::gen())
        , kind(*rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}))
        , savePicks(*rc::gen::resize(2, rc::gen::nonEmpty(rc::gen::container<std::vector<SavePick>>(rc::gen::weightedElement<SavePick>(
              {{3, SavePick::Typed}, {2, SavePick::OldName}, {1, SavePick::NewName}, {1, SavePick::Listed}, {1, SavePick::Cancel}})))))
        , answers(genAnswers())
    {
    }
    RenameRow(RowPick r, int k, std::vector<SavePick> p, std::vector<WalkAnswer> a)
        : row(r)
        , kind(k)
        , savePicks(std::move(p))
        , answers(std::move(a))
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
        std::string t = "RenameRow(" + row.text(s) + ", kind " + std::to_string(kind) + ") save dialog[";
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
        step.expect = [r, name](WalkExpect& e) { e.renameRow(r, name); };
        // The typed name is the user's word for the row's file; the project is then saved.
        const QString to = s.knownProjectDir() + u'/' + newName;
        step.consented = [from, to] { return QStringList{from, to}; };
        step.savesProjectUnasked = true;
        step.savesPileUnasked = true;
        s.step(step, [&] { s.doc().RenameProjectEntry(r, name); });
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

// A row ticked valid or invalid.
struct ToggleValid : WalkCommand {
    RowPick row;
    ToggleValid()
        : row(RowPick::gen())
    {
    }
    explicit ToggleValid(RowPick r)
        : row(r)
    {
    }
    std::string text(const WalkSession* s = nullptr) const { return "ToggleValid(" + row.text(s) + ")"; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), {}, {}};
        step.expect = [r](WalkExpect& e) { e.toggleValid(r); };
        s.step(step, [&] { s.doc().ToggleEntriesValid({r}); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The list's tick of every row valid or invalid at once.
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
        WalkStep step{text(), {}, {}};
        step.expect = [v = valid](WalkExpect& e) { e.allValid(v); };
        s.step(step, [&] { s.doc().SetAllEntriesValid(valid); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

}
