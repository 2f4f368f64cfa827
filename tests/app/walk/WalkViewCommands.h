#pragma once
// The steps a walk draws through the waveform view's own commands, the view active, each
// command given through the window's router or its key: a processing (Amplification Increase
// and Decrease, F5 and F6, which change no setting together), the processing keys F4 to F10
// and Ctrl+Shift+Z, the Options with automatic identification and Non-PIT mode chosen, Align
// Pile Heads off and on with a head set by a click and Pile Head between, Pile Head at a
// click while the heads are aligned or not, Recover Waveform, blows recorded with heads of
// their own, and a pile saved by Save File, opened again and processed. Each checks what the
// program's rules promise of it: a processing repeated with no setting changed changes
// nothing, the alignment is a way of showing the waves that changes nothing a processing
// reads, a pile's bytes survive a save, an opening and a processing, and after each part the
// view shows what a fresh engine makes of the pile with the settings as they are.
#include "CalparaDlg.h"
#include "CommandIds.h"
#include "WalkCommands.h"
#include "WalkViews.h"
#include "XoqView.h"
#include "platform/CtrlId.h"
#include "platform/FileIo.h"
#include "processing/PileAnalyze.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>

namespace xoqtest::walk {

// The view's command as its menu item gives it with the view active: through the window's
// router, not run while its update handler disables it.
inline bool viewEnabled(WalkSession& s, CommandId id)
{
    s.views().activate(s.views().wave());
    return s.views().enabled(id);
}
inline bool viewRun(WalkSession& s, CommandId id)
{
    return viewEnabled(s, id) && s.views().run(id);
}

// One processing with no setting changed: F5, then F6. False when it cannot run so, or when
// the pair left the amplification changed (at the end of its range).
inline bool processOnce(WalkSession& s)
{
    CXoqDoc& d = s.doc();
    const float factor = d.m_PileFile.m_Header.m_fAmpFactor;
    if (!(factor >= 1.0f && factor <= 99.0f) || !viewEnabled(s, ID_AMP_INCREASE))
        return false;
    if (!viewRun(s, ID_AMP_INCREASE) || !viewRun(s, ID_AMP_DECREASE))
        return false;
    return d.m_PileFile.m_Header.m_fAmpFactor == factor;
}

inline void runOptions(WalkSession& s, bool autoIdentify, bool nonPit);

// Back in the default mode, through the Options, when Non-PIT mode is on: the processing
// commands are the default mode's.
inline bool stepMode(WalkSession& s)
{
    if (!viewEnabled(s, ID_AMP_INCREASE) && s.doc().m_Settings.m_bNonPitMode && viewEnabled(s, ID_OPTIONS))
        runOptions(s, s.doc().m_Settings.m_bAutoIdentify == 1, false);
    return viewEnabled(s, ID_AMP_INCREASE);
}
// Offered in either mode: Non-PIT mode is left first.
inline bool stepModeOffered(WalkSession& s)
{
    return viewEnabled(s, ID_AMP_INCREASE) || (s.doc().m_Settings.m_bNonPitMode && viewEnabled(s, ID_OPTIONS));
}

// After a processing, another one with no setting changed gives back the same waves.
inline void expectSettled(WalkSession& s, const std::vector<WalkWave>& settled, const std::string& after,
                          std::vector<std::string>& broken)
{
    if (!processOnce(s))
        return;
    if (const std::string d = walkWavesDiffer(settled, walkWaves(s.doc().m_PileFile)); !d.empty())
        broken.push_back("I9 a processing with no setting changed changes nothing: processed again " + after + ", " + d);
}

inline std::string modes(const CXoqDoc& d)
{
    return std::string(d.m_bAlignPileHeads ? "heads aligned" : "heads not aligned") +
           (d.m_Settings.m_bAutoIdentify == 1 ? ", identification on" : ", identification off");
}

// A view step: what it finds broken is reported with the session's own checks.
struct ViewCommand : WalkCommand {
    virtual std::string text() const = 0;
    virtual bool offered(WalkSession& s) const = 0;
    virtual void act(WalkSession& s, std::vector<std::string>& broken) const = 0;
    // What the step expects beyond the view's own work.
    virtual void prepare(WalkStep&, WalkSession&) const {}
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!offered(s))
            return s.skipped(text(), QStringLiteral("disabled"));
        auto broken = std::make_shared<std::vector<std::string>>();
        WalkStep step{text() + " (" + modes(s.doc()) + ")"};
        step.checked = [broken] { return *broken; };
        prepare(step, s);
        s.step(step, [&] {
            s.views().activate(s.views().wave());
            act(s, *broken);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Processed two or three times over with no setting changed: each time the same waves.
struct ViewProcess : ViewCommand {
    int times = *rc::gen::inRange(2, 4);
    std::string text() const override { return "ViewProcess x" + std::to_string(times); }
    bool offered(WalkSession& s) const override { return stepModeOffered(s); }
    void act(WalkSession& s, std::vector<std::string>& broken) const override
    {
        if (!stepMode(s) || !processOnce(s))
            return;
        s.checkProcessing(" after the first", broken);
        const std::vector<WalkWave> once = walkWaves(s.doc().m_PileFile);
        for (int i = 1; i < times && broken.empty(); ++i)
            expectSettled(s, once, "x" + std::to_string(i + 1), broken);
    }
};

// The Options confirmed with automatic identification and Non-PIT mode so; the Chinese
// program offers Non-PIT mode, which the dialog is opened as when nonPit is asked for.
inline void runOptions(WalkSession& s, bool autoIdentify, bool nonPit)
{
    CXoqApp* app = AfxGetApp();
    const int32_t language = app ? app->m_nLanguageFlag : 1;
    if (app && nonPit)
        app->m_nLanguageFlag = 0;
    s.views().answerWith([autoIdentify, nonPit](QDialog* d) {
        if (!dynamic_cast<CCalparaDlg*>(d))
            return false;
        if (auto* b = findControlAs<QAbstractButton>(d, 1085))
            b->setChecked(autoIdentify);
        if (auto* b = findControlAs<QAbstractButton>(d, 1087); b && b->isEnabled())
            b->setChecked(nonPit);
        if (auto* ok = findControlAs<QAbstractButton>(d, 1))
            ok->click();
        return true;
    });
    viewRun(s, ID_OPTIONS);
    s.views().answerWith({});
    if (app)
        app->m_nLanguageFlag = language;
}

// The Options confirmed with automatic identification and Non-PIT mode as drawn; Non-PIT
// mode is offered by the Chinese program only.
struct ViewOptions : ViewCommand {
    bool autoIdentify = *rc::gen::arbitrary<bool>();
    bool nonPit = *rc::gen::weightedOneOf<bool>({{3, rc::gen::just(false)}, {1, rc::gen::just(true)}});
    ViewOptions() = default;
    ViewOptions(bool identify, bool nonPitMode)
        : autoIdentify(identify)
        , nonPit(nonPitMode)
    {
    }
    std::string text() const override
    {
        return std::string("ViewOptions(identification ") + (autoIdentify ? "on" : "off") + (nonPit ? ", Non-PIT, Chinese)" : ")");
    }
    bool offered(WalkSession& s) const override { return viewEnabled(s, ID_OPTIONS); }
    void act(WalkSession& s, std::vector<std::string>& broken) const override
    {
        runOptions(s, autoIdentify, nonPit);
        // The Options' own update first, as the window shows it.
        s.checkProcessing(" after the Options", broken);
        if (processOnce(s))
            expectSettled(s, walkWaves(s.doc().m_PileFile), "after the Options", broken);
    }
};

// The head set by the view's command where a click put the cursor: on wave `wave`, `step`
// pixels of 25 (a whole sample at 1024 or 64 samples across the view's width) plus `more`.
struct HeadClick {
    int wave = *rc::gen::inRange(0, 3);
    int step = *rc::gen::inRange(1, 32);
    int more = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(0)}, {1, rc::gen::inRange(1, 25)}});
    HeadClick() = default;
    HeadClick(int w, int s, int m)
        : wave(w)
        , step(s)
        , more(m)
    {
    }
    std::string text() const
    {
        return "head set on wave " + std::to_string(wave + 1) + " at pixel " + std::to_string(25 * step + more);
    }
};

// Align Pile Heads on after a processing, a head maybe set by hand on the aligned waves, k
// processings, Align Pile Heads off: every wave comes back as one processing gives it, the
// head set by hand on the place of its wave where it was set.
struct ViewAlign : ViewCommand {
    int processings = *rc::gen::inRange(0, 3);
    bool marks = *rc::gen::arbitrary<bool>();
    HeadClick click;
    ViewAlign() = default;
    ViewAlign(int k, bool mark, HeadClick at = {0, 1, 0})
        : processings(k)
        , marks(mark)
        , click(at)
    {
    }
    std::string text() const override
    {
        return "ViewAlign(on, " + (marks ? click.text() + ", " : std::string()) + std::to_string(processings) +
               " processings, off)";
    }
    bool offered(WalkSession& s) const override
    {
        return viewEnabled(s, ID_ALIGN_PILE_HEAD) && stepModeOffered(s);
    }
    // The click's time as the view reads its cursor: the pixel's place in samples. The view
    // becomes the active one.
    static bool clickAt(CXoqView& v, const HeadClick& c, float interval, float& time)
    {
        const int x = v.m_rcWave.left + 25 * c.step + c.more;
        const int y = v.m_rcWave.top + c.wave * v.m_nRowHeight + v.m_nRowHeight / 2;
        if (x >= v.m_rcWave.right)
            return false;
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, v.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, v.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &release);
        if (v.m_nCurChannel != c.wave || !v.m_pCurWave || v.m_ptCursor.x() != x)
            return false;
        const float samples = float(x - v.m_rcWave.left) * v.PixelScale(v.m_rcWave, v.m_pCurWave, 0);
        time = samples * interval / 1000.0f;
        return true;
    }
    void act(WalkSession& s, std::vector<std::string>& broken) const override;
};

inline void ViewAlign::act(WalkSession& s, std::vector<std::string>& broken) const
{
    CXoqDoc& d = s.doc();
    CXoqView& v = s.views().wave();
    // Align Pile Heads, and what the view shows after its update.
    const auto toggle = [&] {
        viewRun(s, ID_ALIGN_PILE_HEAD);
        s.checkProcessing(d.m_bAlignPileHeads ? " after Align Pile Heads on" : " after Align Pile Heads off", broken);
    };
    if (!stepMode(s))
        return;
    if (d.m_bAlignPileHeads)
        toggle();
    if (!processOnce(s))
        return;
    const std::vector<WalkWave> once = walkWaves(d.m_PileFile);
    toggle();
    // The head set by hand, where it was set on its wave as the alignment showed it.
    int marked = -1, shift = 0;
    float time = 0;
    const float interval = d.m_PileFile.m_Header.m_fInterval;
    if (marks && click.wave < int(once.size()) && clickAt(v, click, interval, time)) {
        shift = std::max<int>(d.m_PileFile.m_arrProcessed[size_t(click.wave)].m_nAlignShift, 0);
        const int undo = d.m_pUndo->Count();
        viewRun(s, ID_PILE_HEAD);
        if (d.m_pUndo->Count() > undo)
            marked = click.wave;
    }
    for (int i = 0; i < processings; ++i)
        processOnce(s);
    toggle();
    const std::vector<WalkWave> off = walkWaves(d.m_PileFile);
    const std::string after = "after Align Pile Heads on and off";
    // With identification on every processing finds the heads again: the hand's mark too.
    if (marked < 0 || d.m_Settings.m_bAutoIdentify == 1) {
        if (const std::string diff = walkWavesDiffer(once, off); !diff.empty())
            broken.push_back("I10 the alignment changes nothing a processing reads: " + after + ", " + diff);
        return expectSettled(s, off, after, broken);
    }
    std::vector<WalkWave> untouched = once, now = off;
    untouched.erase(untouched.begin() + marked);
    now.erase(now.begin() + marked);
    if (const std::string diff = walkWavesDiffer(untouched, now, false); !diff.empty())
        broken.push_back("I10 the alignment gives back every head as it was: " + after + ", of the waves left as they were, " + diff);
    // The sample the steps read is the one set, and the fraction of a sample is kept.
    const double place = double(time) * 1000.0 / double(interval) - shift;
    const int expected = std::max(int(std::floor(place + kWholeSampleTolerance)), 0);
    const float own = off[size_t(marked)].own;
    const float read = own * 1000.0f / interval;
    if (std::isnan(read) || int(std::trunc(read)) != expected || (place > 0 && std::fabs(double(read) - place) > 2e-3)) {
        std::ostringstream os;
        os.precision(9);
        os << "I10 the alignment gives back every head as it was: " << after << ", wave " << marked + 1 << ", set at " << time
           << " ms while moved " << shift << " samples, has its head at " << own << " ms, read as sample " << read << " (the steps read "
           << std::trunc(read) << ") for " << place << " (" << expected << ")";
        broken.push_back(os.str());
    }
    expectSettled(s, off, after, broken);
}

// Recover Waveform twice, in Non-PIT mode: the second gives back what the first gave.
struct ViewRecover : ViewCommand {
    std::string text() const override { return "ViewRecover x2 (Non-PIT mode set in the Options first)"; }
    bool offered(WalkSession& s) const override
    {
        return viewEnabled(s, ID_RECOVER_WAVEFORM) || viewEnabled(s, ID_OPTIONS);
    }
    void act(WalkSession& s, std::vector<std::string>& broken) const override
    {
        if (!viewEnabled(s, ID_RECOVER_WAVEFORM))
            runOptions(s, s.doc().m_Settings.m_bAutoIdentify == 1, true);
        // Ctrl+Shift+Z in the Non-PIT set.
        if (!viewEnabled(s, ID_RECOVER_WAVEFORM) || s.views().accelerator(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier) != ID_RECOVER_WAVEFORM)
            return;
        s.views().key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        const std::vector<WalkWave> once = walkWaves(s.doc().m_PileFile);
        if (!viewRun(s, ID_RECOVER_WAVEFORM))
            return;
        if (const std::string d = walkWavesDiffer(once, walkWaves(s.doc().m_PileFile)); !d.empty())
            broken.push_back("I9 a processing with no setting changed changes nothing: recovered again, " + d);
    }
};

// A blow as the board gives it, into the pile being sampled: a pulse at `at` (a share of the
// samples), its head a fraction of a sample after, and with `tail` the wave's largest
// magnitude in its last sample, which an alignment moves out.
struct ViewBlow : ViewCommand {
    int at = *rc::gen::inRange(5, 95);
    int quarter = *rc::gen::inRange(0, 4);
    bool tail = *rc::gen::arbitrary<bool>();
    ViewBlow() = default;
    ViewBlow(int share, int quarters, bool largestAtEnd)
        : at(share)
        , quarter(quarters)
        , tail(largestAtEnd)
    {
    }
    std::string text() const override
    {
        return "ViewBlow(pulse at " + std::to_string(at) + "%, head +" + std::to_string(quarter) + "/4 sample" +
               (tail ? ", largest at the end)" : ")");
    }
    bool offered(WalkSession& s) const override { return s.doc().m_nPileState == PileAcquired; }
    void act(WalkSession& s, std::vector<std::string>&) const override { store(s.doc()); }
    void store(CXoqDoc& d) const
    {
        CPileData w = NewPile::boardWave(d);
        const int n = w.m_nSamples;
        const int peak = std::clamp(n * at / 100, 2, n - 3);
        for (int i = 0; i < n; ++i) {
            const double x = (i - peak) / 1.5;
            w.m_arrSamples[size_t(i)] = float(100.0 * std::exp(-x * x));
        }
        if (tail)
            w.m_arrSamples[size_t(n - 1)] = 300.0f;
        const float interval = d.m_PileFile.m_Header.m_fInterval;
        w.m_fHeadTime = (float(peak) + 0.25f * float(quarter)) * interval / 1000.0f;
        // The toe at the record's end: a head set anywhere before it is taken.
        w.m_fToeTime = float(n) * interval / 1000.0f;
        NewPile::storeWave(d, w);
    }
};

// New Pile with two to four blows as the board gives them, each with a head of its own, and
// then the alignment's round trip on them, automatic identification set in the Options as
// drawn (off, a head stays where it was found or set).
struct ViewSampled : NewPile {
    std::vector<ViewBlow> blows;
    ViewAlign align;
    bool identify = *rc::gen::weightedOneOf<bool>({{1, rc::gen::just(true)}, {2, rc::gen::just(false)}});
    explicit ViewSampled(const WalkModel& m)
        : NewPile(m)
        , blows(size_t(*rc::gen::inRange(2, 5)))
    {
    }
    ViewSampled(QStringList p, std::vector<WalkAnswer> a, std::vector<ViewBlow> b, bool identification, ViewAlign then)
        : NewPile(std::move(p), std::move(a))
        , blows(std::move(b))
        , align(then)
        , identify(identification)
    {
    }
    const char* name() const override { return "NewPileWithBlows"; }
    std::string blowsText() const
    {
        std::string t;
        for (const ViewBlow& b : blows)
            t += ", " + b.text();
        return t + (identify ? ", identification on, " : ", identification off, ") + align.text();
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(id()))
            return s.skipped(text() + blowsText(), QStringLiteral("disabled"));
        const QString pileNo = s.freshPileNo();
        WalkStep step{text() + " as " + pileNo.toStdString() + blowsText(), answers, picks};
        auto made = std::make_shared<bool>(false);
        step.sampled = [made] { return *made; };
        step.expect = [made](WalkExpect& e) { e.newPile([made] { return *made; }); };
        auto broken = std::make_shared<std::vector<std::string>>();
        step.checked = [broken] { return *broken; };
        s.step(step, [&] {
            if (!(*made = sample(s, pileNo)))
                return;
            for (const ViewBlow& b : blows)
                b.store(s.doc());
            if ((s.doc().m_Settings.m_bAutoIdentify == 1) != identify)
                runOptions(s, identify, false);
            if (align.offered(s))
                align.act(s, *broken);
        });
    }
    void show(std::ostream& os) const override { os << text() << blowsText(); }
};

// The pile shown, once processed, saved by Save File into its own file and opened again from
// the recent files, then processed: the same waves as before the save; and once more saved,
// opened and processed, Save File then writes the bytes of the save before (the first reading
// fills what an older file leaves out, as the preset velocity).
struct ViewSaveReopen : ViewCommand {
    std::string text() const override { return "ViewSaveReopen"; }
    bool offered(WalkSession& s) const override { return !s.knownPileFile().isEmpty() && stepModeOffered(s); }
    void prepare(WalkStep& step, WalkSession& s) const override
    {
        step.savesPileUnasked = true;
        step.opens = s.knownPileFile();
        step.expect = [](WalkExpect& e) { e.openRecentPile(); };
    }
    static std::string firstDifference(const QByteArray& a, const QByteArray& b)
    {
        qsizetype at = 0;
        while (at < std::min(a.size(), b.size()) && a[at] == b[at])
            ++at;
        return std::to_string(b.size()) + " bytes for " + std::to_string(a.size()) + ", the first differing at " + std::to_string(at);
    }
    // Save File, then the file opened again from the recent files and processed; false when
    // the file does not hold the program's save as it read it back (not saved, someone
    // else's save) or the processing could not run.
    static bool saveAndReopen(WalkSession& s, const QString& file, QByteArray& written)
    {
        CXoqDoc& d = s.doc();
        viewRun(s, ID_SAVE_FILE);
        const bool saved = d.m_bPileModified == 0;
        written = readBytes(file);
        d.LoadRecentFiles();
        d.m_Mru.AddFile(file);
        s.views().run(ID_RECENT_PILE_FIRST);
        s.pileRead();
        return saved && !s.racedInStep() && QDir::cleanPath(d.PileFile()) == QDir::cleanPath(file) && processOnce(s);
    }
    void act(WalkSession& s, std::vector<std::string>& broken) const override
    {
        CXoqDoc& d = s.doc();
        const QString file = s.knownPileFile();
        if (!stepMode(s) || !processOnce(s))
            return;
        const std::vector<WalkWave> saved = walkWaves(d.m_PileFile);
        QByteArray first, second, third;
        if (!saveAndReopen(s, file, first))
            return;
        if (const std::string diff = walkWavesDiffer(saved, walkWaves(d.m_PileFile)); !diff.empty()) {
            broken.push_back("I11 a pile saved, opened again and processed is as it was: " + diff);
            return;
        }
        if (!saveAndReopen(s, file, second))
            return;
        viewRun(s, ID_SAVE_FILE);
        third = readBytes(file);
        if (d.m_bPileModified == 0 && !s.racedInStep() && third != second)
            broken.push_back("I11 a pile saved, opened again and processed saves the bytes it was read with: " +
                             firstDifference(second, third));
    }
};

// One to four processing keys (F4 to F10, Ctrl+Shift+Z) or Align Pile Heads, in the default
// mode: after each the view shows what a fresh engine makes of the pile.
struct ViewKeys : ViewCommand {
    static constexpr int kAlign = 0;
    std::vector<int> keys = *rc::gen::resize(
        4, rc::gen::nonEmpty(rc::gen::container<std::vector<int>>(rc::gen::elementOf(std::vector<int>{
               kAlign, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_Z}))));
    static std::string keyName(int k)
    {
        if (k == kAlign)
            return "Align Pile Heads";
        if (k == Qt::Key_Z)
            return "Ctrl+Shift+Z";
        return "F" + std::to_string(k - Qt::Key_F1 + 1);
    }
    std::string text() const override
    {
        std::string t = "ViewKeys(";
        for (size_t i = 0; i < keys.size(); ++i)
            t += (i ? ", " : "") + keyName(keys[i]);
        return t + ")";
    }
    bool offered(WalkSession& s) const override { return stepModeOffered(s); }
    void act(WalkSession& s, std::vector<std::string>& broken) const override
    {
        if (!stepMode(s))
            return;
        for (const int k : keys) {
            s.views().activate(s.views().wave());
            if (k == kAlign)
                viewRun(s, ID_ALIGN_PILE_HEAD);
            else
                s.views().key(k, k == Qt::Key_Z ? Qt::ControlModifier | Qt::ShiftModifier : Qt::NoModifier);
            s.checkProcessing(" after " + keyName(k), broken);
        }
    }
};

// Pile Head where a click on a wave put the cursor, the heads aligned or not.
struct ViewHead : ViewCommand {
    HeadClick click;
    std::string text() const override { return "ViewHead(" + click.text() + ")"; }
    bool offered(WalkSession& s) const override { return stepModeOffered(s) && s.doc().m_PileFile.m_nWaves > 0; }
    void act(WalkSession& s, std::vector<std::string>&) const override
    {
        float time = 0;
        if (stepMode(s) && click.wave < s.doc().m_PileFile.m_nWaves &&
            ViewAlign::clickAt(s.views().wave(), click, s.doc().m_PileFile.m_Header.m_fInterval, time))
            viewRun(s, ID_PILE_HEAD);
    }
};

}
