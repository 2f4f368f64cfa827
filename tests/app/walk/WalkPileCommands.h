#pragma once
// The pile's commands: open, drop, recent, save, save as, statistics, Undo and Redo, sampling
// and its blows, the commands that rewrite the entries' files, edits, processing and marks.
#include "WalkCommandKit.h"

#include "DlgBatch.h"
#include "UndoStack.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>


namespace xoqtest::walk {

// A pile from a folder without a project offers a new one: its dialog gets projectName.
struct OpenFile : MenuCommand {
    QString projectName;
    explicit OpenFile(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged});
        projectName = QString::fromLatin1(*rc::gen::element("Job", "A", "B", "C"));
    }
    OpenFile(QStringList p, std::vector<WalkAnswer> a, QString name)
        : MenuCommand(std::move(a), std::move(p))
        , projectName(std::move(name))
    {
    }
    const char* name() const override { return "OpenFile"; }
    CommandId id() const override { return ID_OPEN_FILE; }
    void expect(WalkExpect& e) const override { e.openPile(); }
    void prepare(WalkStep& s, WalkSession&) const override { s.projectName = projectName; }
};

struct SaveFile : MenuCommand {
    explicit SaveFile(const WalkModel& m) { picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder}); }
    SaveFile(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveFile"; }
    CommandId id() const override { return ID_SAVE_FILE; }
    void prepare(WalkStep& s, WalkSession&) const override { s.savesPileUnasked = true; }
};

// Save File As: a new name, a listed one, another folder, a typed backslash, a name no
// entry holds.
struct SaveFileAs : MenuCommand {
    explicit SaveFileAs(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder, Pick::Backslash, Pick::TooLong});
    }
    SaveFileAs(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveFileAs"; }
    CommandId id() const override { return ID_SAVE_FILE_AS; }
    void expect(WalkExpect& e) const override { e.saveFileAs(); }
    void prepare(WalkStep& s, WalkSession&) const override { s.givesRowSavedFile = true; }
};

// Statistics work from the files: unsaved edits are asked about first.
struct Statistics : MenuCommand {
    Statistics() = default;
    explicit Statistics(std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
    {
    }
    const char* name() const override { return "Statistics"; }
    CommandId id() const override { return ID_STATISTICS; }
};

// Undo and Redo: a pile they change is marked modified.
struct UndoRedo : MenuCommand {
    bool redo;
    UndoRedo()
        : redo(*rc::gen::arbitrary<bool>())
    {
    }
    UndoRedo(bool r, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
        , redo(r)
    {
    }
    const char* name() const override { return redo ? "Redo" : "Undo"; }
    CommandId id() const override { return redo ? ID_REDO : ID_UNDO; }
    // The pile as its file would hold it.
    static QByteArray stored(CQevFile pile)
    {
        return storedBytes([&pile](Archive& ar) { pile.Serialize(ar); });
    }
    void prepare(WalkStep& s, WalkSession& session) const override
    {
        const CXoqDoc& d = session.doc();
        const QByteArray before = stored(d.m_PileFile);
        const int16_t waves = d.m_PileFile.m_nWaves;
        s.checked = [&d, before, waves]() -> std::vector<std::string> {
            std::vector<std::string> broken;
            if (stored(d.m_PileFile) != before && d.m_bPileModified != 1)
                broken.push_back("I5 no edit lost: Undo or Redo changed the pile and left it marked unmodified");
            // The walk's history holds no step that adds or deletes a wave: fewer waves after
            // are a blow taken out.
            if (d.m_PileFile.m_nWaves < waves)
                broken.push_back("I5 no blow lost: Undo or Redo took the pile from " + std::to_string(waves) + " waves to " +
                                 std::to_string(d.m_PileFile.m_nWaves));
            return broken;
        };
    }
};

// A file dropped on the window: a project is opened as Open Project opens it, a pile or a
// foreign file as Open File does, anything else refused.
struct DropFile : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers;
    explicit DropFile(const WalkModel& m)
        : answers(genAnswers())
    {
        std::vector<std::string> all{"C/notes.txt"};
        for (Pick k : {Pick::Project, Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged})
            for (const QString& c : walkCandidates(m.spec, k))
                all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    DropFile(QString p, std::vector<WalkAnswer> a)
        : pick(std::move(p))
        , answers(std::move(a))
    {
    }
    std::string text() const { return "DropFile(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        WalkStep step{text(), answers, {}};
        step.opens = s.world.abs(pick);
        const int16_t kind = CXoqDoc::GetFileKind(pick);
        step.expect = [kind](WalkExpect& e) {
            if (kind == KindProject)
                e.openProject();
            else if (kind == KindPileFile || kind == KindPteFile)
                e.openPile();
            else
                e.sampledRowFirst();
        };
        s.step(step, [&] { s.doc().OpenDroppedFile(s.world.abs(pick)); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A file of the recent list opened: the list holds it as if it had been opened before.
struct OpenRecentPile : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers;
    explicit OpenRecentPile(const WalkModel& m)
        : answers(genAnswers())
    {
        std::vector<std::string> all;
        for (Pick k : {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged})
            for (const QString& c : walkCandidates(m.spec, k))
                all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    OpenRecentPile(QString p, std::vector<WalkAnswer> a)
        : pick(std::move(p))
        , answers(std::move(a))
    {
    }
    std::string text() const { return "OpenRecentPile(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        WalkStep step{text(), answers, {}};
        step.opens = s.world.abs(pick);
        step.expect = [](WalkExpect& e) { e.openRecentPile(); };
        s.step(step, [&] {
            // As if opened before: the first of the File menu's recent pile files.
            CXoqDoc& d = s.doc();
            d.LoadRecentFiles();
            d.m_Mru.AddFile(s.world.abs(pick));
            s.views().run(ID_RECENT_PILE_FIRST);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// New Pile with the board there, and its pile number typed; then its first blow.
struct NewPile : MenuCommand {
    explicit NewPile(const WalkModel& m) { picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder}); }
    NewPile(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "NewPile"; }
    CommandId id() const override { return ID_NEW_PILE; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(id()))
            return s.skipped(text(), QStringLiteral("disabled"));
        const QString pileNo = s.freshPileNo();
        WalkStep step{text() + " as " + pileNo.toStdString(), answers, picks};
        auto made = std::make_shared<bool>(false);
        step.sampled = [made] { return *made; };
        step.expect = [made](WalkExpect& e) { e.newPile([made] { return *made; }); };
        s.step(step, [&] {
            if ((*made = sample(s, pileNo)))
                storeBlow(s);
        });
    }
    // New Pile with a board there, the pile made given pileNo; false when none was made.
    static bool sample(WalkSession& s, const QString& pileNo)
    {
        SetBoardProbe([] { return true; });
        const bool made = s.doc().OnNewPile();
        SetBoardProbe([] { return false; });
        if (made)
            CQevPileInfo::SetField(s.doc().m_PileFile.m_Header.m_szPileNo, pileNo);
        return made;
    }
    // A blow as the board gives it: the header's samples, a pulse near the start.
    static void storeBlow(WalkSession& s)
    {
        CPileData w = boardWave(s.doc());
        w.m_arrSamples[8] = 1.0f;
        storeWave(s.doc(), w);
    }
    // The header's samples, none fewer than 16, all zero.
    static CPileData boardWave(const CXoqDoc& d)
    {
        CPileData w;
        w.m_nSamples = std::max<int16_t>(d.m_PileFile.m_Header.m_nSamples, 16);
        w.m_arrSamples.assign(size_t(w.m_nSamples), 0.0f);
        return w;
    }
    // Stored as the sampling view stores a blow: raw and processed alike, then the views told.
    static void storeWave(CXoqDoc& d, const CPileData& w)
    {
        d.m_PileFile.m_arrRaw.push_back(w);
        d.m_PileFile.m_arrProcessed.push_back(w);
        d.m_PileFile.m_nWaves += 1;
        d.m_PileFile.m_Header.m_nBlowCount += 1;
        d.BlowStored();
        d.UpdateAllViews(nullptr);
    }
};

// Another blow into the acquired pile, as the sampling view stores it.
struct Blow : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (s.doc().m_nPileState != PileAcquired)
            return s.skipped("Blow", QStringLiteral("no acquired pile"));
        s.step({"Blow", {}, {}}, [&] { NewPile::storeBlow(s); });
    }
    void show(std::ostream& os) const override { os << "Blow"; }
};

// File Names as Pile Numbers: after its question the entries' files are rewritten.
struct PileNumbers : WalkCommand {
    std::vector<WalkAnswer> answers;
    PileNumbers()
        : answers(genAnswers())
    {
    }
    explicit PileNumbers(std::vector<WalkAnswer> a)
        : answers(std::move(a))
    {
    }
    std::string text() const { return "FileNamesAsPileNumbers" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(ID_FILE_NAMES_AS_PILE_NUMBERS) || !s.projectOpenNow())
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step{text(), answers, {}};
        step.expect = [](WalkExpect& e) { e.pileNumbers(); };
        const QStringList files = s.entryFilesNow();
        const WalkSession* session = &s;
        step.consented = [session, files] {
            return answeredYes(session->prompt(), QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？")) ? files : QStringList{};
        };
        s.step(step, [&] { s.views().run(ID_FILE_NAMES_AS_PILE_NUMBERS); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Batch with chosen groups ticked in its dialog and confirmed (with none ticked the dialog
// refuses): every other entry's file is rewritten.
struct Batch : WalkCommand {
    std::vector<bool> groups;
    bool lock;
    Batch()
        : groups(*rc::gen::container<std::vector<bool>>(12, rc::gen::arbitrary<bool>()))
        , lock(*rc::gen::arbitrary<bool>())
    {
    }
    Batch(std::vector<bool> g, bool l)
        : groups(std::move(g))
        , lock(l)
    {
    }
    std::string text() const
    {
        std::string s = "Batch(groups";
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i])
                s += " " + std::to_string(i);
        return s + (lock ? ", locked)" : ")");
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(ID_BATCH))
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step{text(), {}, {}};
        const QStringList files = s.entryFilesNow();
        step.consented = [files] { return files; };
        // The lock of pile length and velocity is a setting of the program's.
        s.doc().m_Settings.m_bLockLengthVelocity = lock ? 1 : 0;
        s.views().answerWith([this](QDialog* d) {
            if (!dynamic_cast<CDlgBatch*>(d))
                return false;
            for (size_t i = 0; i < CDlgBatch::kBoxIds.size(); ++i)
                if (auto* box = findControlAs<QAbstractButton>(d, CDlgBatch::kBoxIds[i]))
                    box->setChecked(i < groups.size() && groups[i]);
            if (auto* ok = findControlAs<QAbstractButton>(d, 1))
                ok->click();
            return true;
        });
        s.step(step, [&] { s.views().run(ID_BATCH); });
        s.views().answerWith({});
    }
    void show(std::ostream& os) const override { os << text(); }
};

// An edit of a header field no file command touches, to a token no file holds.
struct Edit : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (s.doc().m_nPileState == NoPile)
            return s.skipped("Edit", QStringLiteral("no pile shown"));
        const QByteArray token = s.freshToken();
        s.step({"Edit other pile type = " + token.toStdString(), {}, {}}, [&] {
            CXoqDoc& d = s.doc();
            char* f = d.m_PileFile.m_Header.m_szOtherPileType;
            std::memset(f, 0, sizeof d.m_PileFile.m_Header.m_szOtherPileType);
            std::memcpy(f, token.constData(), size_t(token.size()));
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
            s.edited(token);
        });
    }
    void show(std::ostream& os) const override { os << "Edit"; }
};

// A processing step (the amplification up, as F5 does): a snapshot first, then the change.
struct Step : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        CXoqDoc& d = s.doc();
        if (d.m_nPileState == NoPile || d.m_PileFile.m_nWaves <= 0)
            return s.skipped("Step", QStringLiteral("no wave shown"));
        s.step({"Step amplification up", {}, {}}, [&] {
            d.m_pUndo->Push(d);
            d.m_PileFile.m_Header.m_fAmpFactor *= 1.5f;
            for (CPileData& w : d.m_PileFile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x *= 1.5f;
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
        });
    }
    void show(std::ostream& os) const override { os << "Step"; }
};

// A mark on the current wave: a snapshot, the wave's head moved, its entry made valid.
struct Mark : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        CXoqDoc& d = s.doc();
        if (d.m_nPileState == NoPile || d.m_PileFile.m_arrProcessed.empty())
            return s.skipped("Mark", QStringLiteral("no wave shown"));
        WalkStep step{"Mark the pile head", {}, {}};
        step.expect = [](WalkExpect& e) { e.markShownRow(); };
        s.step(step, [&] {
            d.m_pUndo->Push(d);
            d.m_PileFile.m_arrProcessed[0].m_fHeadTime += 0.25f;
            d.MarkShownEntryValid();
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
        });
    }
    void show(std::ostream& os) const override { os << "Mark"; }
};

}
