// The waveform view's processing commands, run through the view's own command table and
// through the document's forwarders (as while another pane is active), with the dialogs
// answered by the test. The expected waves come from a separate engine run on a copy of the
// pile, so what is checked is which steps the commands run, with which header values and on
// which channels.
#include "XoqViewFixture.h"

#include "TestEnv.h"
#include "app/CommandIds.h"
#include "app/UndoStack.h"
#include "platform/CtrlId.h"
#include "processing/PileAnalyze.h"
#include "processing/dialogs/MacroOperation.h"
#include "records/IniData.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace xoq;
using xoqtest::makePile;

namespace {

using Waves = std::vector<std::vector<float>>;

// The route a command takes in a test. Loops over both values show that the two routes end in the
// same waves, header values and undo count; parameter recovery, which the document does not
// forward, is run through the view alone.
enum class Via { View, Document };

const char* name(Via via) { return via == Via::View ? "through the view" : "through the document"; }

// Copies the samples and nothing else, so comparisons of Waves say nothing about heads, display
// ratios or spectra; tests that care about those check them separately.
Waves samplesOf(const std::vector<CPileData>& waves)
{
    Waves out;
    for (const CPileData& w : waves)
        out.push_back(w.m_arrSamples);
    return out;
}

struct XoqViewProcess : xoqtest::ViewFixture {
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The file lies in the test home and can outlast a test. It is removed so that its
        // existence later proves that the test itself had it written.
        QFile::remove(settingsFile());
    }
    static QString settingsFile() { return xoqtest::testHome() + QStringLiteral("/qevpar.ini"); }

    // A three-wave pile in the chosen mode, with channel 1 current. The heads are not aligned
    // at the updates, so the waves are what the commands made of them.
    void loadPile(int nonPit, int allChannels = 1)
    {
        doc->m_bAlignPileHeads = 0;
        doc->m_nSpectrumKind = 0;
        doc->m_Settings.m_bNonPitMode = nonPit;
        // The mode is held both in the settings and in the document, and the two are kept equal
        // here.
        doc->m_bNonPitMode = nonPit;
        doc->m_Settings.m_bAllChannels = int16_t(allChannels);
        CQevFile pile = makePile(3, 1024);
        // The filter type and the amplification factor that parameter recovery also puts back.
        // Starting from them, an expected run differs from the document only by what the test
        // changes.
        pile.m_Header.m_nFilterType = -1;
        pile.m_Header.m_fAmpFactor = 1.0f;
        load(pile);
        doc->m_pUndo->Clear();  // as opening a pile file does
        // Set before the update, so that the update already works with channel 1 as the current
        // one.
        view->m_nCurChannel = 1;
        doc->UpdateAllViews(nullptr);
        // Cleared last, after the update, so that a test starts from an unmodified pile whatever
        // loading and updating did to the flag.
        doc->m_bPileModified = 0;
    }

    bool enabledVia(Via via, CommandId id)
    {
        CCmdUI ui(id);
        // The two pointers have different types; the cast gives the conditional expression the
        // common base that both routes are called through.
        CCmdTarget* target = via == Via::View ? static_cast<CCmdTarget*>(view.get()) : doc.get();
        EXPECT_TRUE(target->OnCmdMsg(id, &ui)) << id;
        return ui.m_bEnabled;
    }
    bool enabled(CommandId id) { return enabledVia(Via::View, id); }
    int checked(CommandId id)
    {
        CCmdUI ui(id);
        view->OnCmdMsg(id, &ui);
        return ui.m_nCheck;
    }
    // The command, enabled, from the view's table or from the document's forwarder.
    void run(Via via, CommandId id)
    {
        // A command that is greyed out on its route fails here before it is run. Further down, the
        // document gets a null pointer where enabledVia passes a CCmdUI, which makes OnCmdMsg
        // carry the command out.
        ASSERT_TRUE(enabledVia(via, id)) << id << " " << name(via);
        if (via == Via::View)
            ASSERT_TRUE(view->RunCommand(id)) << id;
        else
            ASSERT_TRUE(doc->OnCmdMsg(id, nullptr)) << id;
    }

    // The processed waves that a fresh engine makes of a copy of the pile: header changed by
    // change, then act on the engine bound to the copy with the given scope and channel.
    Waves expected(const std::function<void(CQevPileInfo&)>& change, const std::function<void(CPileAnalyze&)>& act,
                   int allWaves, int channel = 1)
    {
        // The copy is taken at the moment of the call, so a test has to call this after preparing
        // the header and waves and before running the command; later it would start from the
        // command's own result.
        CQevFile copy = doc->m_PileFile;
        change(copy.m_Header);
        CPileAnalyze engine;
        engine.m_pPile = &copy;
        engine.m_pHeader = &copy.m_Header;
        engine.m_nCurWave = channel;
        engine.m_bAllWaves = allWaves;
        // Identification can move the heads, and rotation and amplification read the sample at the
        // head. The reference engine therefore needs the same setting as the document to give
        // comparable waves.
        engine.m_bAutoIdentify = doc->m_Settings.m_bAutoIdentify;
        act(engine);
        return samplesOf(copy.m_arrProcessed);
    }
    Waves processed() const { return samplesOf(doc->m_PileFile.m_arrProcessed); }
    Waves raw() const { return samplesOf(doc->m_PileFile.m_arrRaw); }

    // One undo snapshot was pushed, and undoing it brings back the waves and header before.
    void expectUndoRestores(int countBefore, const Waves& before, const std::function<float(const CQevPileInfo&)>& field,
                            float fieldBefore)
    {
        // This helper performs the undo, so the document no longer holds the command's result
        // afterwards; callers check that result first. The count is compared before the undo and
        // has to be exactly one higher.
        EXPECT_EQ(undoCount(), countBefore + 1);
        doc->m_pUndo->Undo(*doc);
        EXPECT_EQ(processed(), before);
        EXPECT_FLOAT_EQ(field(doc->m_PileFile.m_Header), fieldBefore);
    }

    // The next modal dialog gets these edit texts and radio clicks, then OK or Cancel.
    xoqtest::ModalAnswer answer(std::vector<std::pair<int, QString>> edits, std::vector<int> clicks, bool ok)
    {
        return xoqtest::whenModal([=](QWidget* dlg) {
            // The clicks come before the texts because choosing a kind may change what the edit
            // fields hold; typed values have to go in last to survive.
            for (int id : clicks)
                findControlAs<QAbstractButton>(dlg, id)->click();
            for (const auto& [id, text] : edits)
                findControlAs<QLineEdit>(dlg, id)->setText(text);
            findControlAs<QAbstractButton>(dlg, ok ? 1 : 2)->click();
        });
    }
    CQevPileInfo& header() { return doc->m_PileFile.m_Header; }
};

}

TEST_F(XoqViewProcess, EnablingFollowsTheModeThePileAndTheSpectrum)
{
    struct Row {
        CommandId id;
        bool noPile, defaultMode, nonPit, nonPitSpectrum;
    };
    const Row rows[] = {
        {ID_INTEGRATE, false, true, true, false},
        {ID_REMOVE_DC, false, true, true, false},
        {ID_SMOOTH, false, false, true, false},
        {ID_MAGNIFY, false, false, true, false},
        {ID_FILTER, false, false, true, false},
        {ID_WAVELET, false, false, true, false},
        {ID_ROTATION, false, false, true, false},
        {ID_RECOVER_WAVEFORM, false, false, true, true},
        {ID_REVERSE, false, true, true, false},
        {ID_AMPLITUDE_SPECTRUM, false, true, true, true},
        {ID_AUTO_POWER_SPECTRUM, false, true, true, true},
        {ID_OPTIONS, false, true, true, true},
        {ID_MACRO_SETTINGS, false, false, true, false},
        {ID_BATCH_BY_MACRO, false, false, true, false},
        {ID_AMP_INCREASE, false, true, false, false},
        {ID_AMP_DECREASE, false, true, false, false},
        {ID_WAVELET_INCREASE, false, true, false, false},
        {ID_WAVELET_DECREASE, false, true, false, false},
        {ID_ROTATE_FORWARD, false, true, false, false},
        {ID_ROTATE_REVERSE, false, true, false, false},
        {ID_PARAMETER_RECOVERY, false, true, false, false},
    };
    auto check = [&](const char* state, bool Row::*column) {
        for (const Row& r : rows)
            EXPECT_EQ(enabled(r.id), r.*column) << state << " " << r.id;
    };
    // Without the macro switch, batch processing would be disabled in the Non-PIT column too, as
    // the next test shows, and that column expects it enabled.
    doc->m_Settings.m_bMacroOn = 1;
    load(makePile(3, 1024), NoPile);
    check("no pile", &Row::noPile);
    loadPile(0);
    check("default mode", &Row::defaultMode);
    loadPile(1);
    check("Non-PIT mode", &Row::nonPit);
    // The Non-PIT mode set by the last loadPile stays on, so this column shows the spectrum within
    // that mode. Of the processing commands that depend on the mode, recovering the waveform is
    // the one that stays available.
    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    check("Non-PIT mode, spectrum shown", &Row::nonPitSpectrum);
}

TEST_F(XoqViewProcess, EnablingFollowsTheHeaderAndTheMacroSwitch)
{
    loadPile(0);
    // Type 2 is the full-scale amplification, which takes its gain from the waves, so the commands
    // that step the factor are off. The wavelet factor has nothing to do with it and can still be
    // stepped.
    header().m_nAmpType = 2;
    EXPECT_FALSE(enabled(ID_AMP_INCREASE));
    EXPECT_FALSE(enabled(ID_AMP_DECREASE));
    EXPECT_TRUE(enabled(ID_WAVELET_INCREASE));
    header().m_nSensorType = 1;
    EXPECT_FALSE(enabled(ID_INTEGRATE));

    loadPile(1);
    doc->m_Settings.m_bMacroOn = 0;
    EXPECT_FALSE(enabled(ID_BATCH_BY_MACRO));
    doc->m_Settings.m_bMacroOn = 1;
    EXPECT_TRUE(enabled(ID_BATCH_BY_MACRO));
}

TEST_F(XoqViewProcess, TheSwitchesAndTheReverseOptionAreTicked)
{
    loadPile(0);
    header().m_nIntegrate = 1;
    header().m_nRemoveDC = 0;
    doc->m_Settings.m_bReverse = 1;
    EXPECT_EQ(checked(ID_INTEGRATE), 1);
    EXPECT_EQ(checked(ID_REMOVE_DC), 0);
    EXPECT_EQ(checked(ID_REVERSE), 1);
    // No update follows this assignment: the tick is taken from the header at the moment it is
    // asked for.
    header().m_nRemoveDC = 1;
    EXPECT_EQ(checked(ID_REMOVE_DC), 1);
}

TEST_F(XoqViewProcess, IntegrateInNonPitModeSetsBothSwitchesAndRunsBothSteps)
{
    for (Via via : {Via::View, Via::Document}) {
        SCOPED_TRACE(name(via));
        // Beginning with the switch already on shows that the command is no toggle in this mode:
        // it ends at 1 from 0 as well as from 1, and the waves are integrated either way.
        for (int16_t before : {0, 1}) {
            loadPile(1, 0);
            header().m_nIntegrate = before;
            // Integration sees the remove-DC switch as it was; DC removal follows as a step.
            const Waves want = expected(
                [](CQevPileInfo& h) { h.m_nIntegrate = 1; },
                [](CPileAnalyze& e) {
                    e.RunStep(StepIntegrate);
                    e.m_pHeader->m_nRemoveDC = 1;
                    e.RunStep(StepRemoveDC);
                },
                0);
            const int undo = undoCount();
            run(via, ID_INTEGRATE);
            EXPECT_EQ(header().m_nIntegrate, 1) << "never cleared";
            EXPECT_EQ(header().m_nRemoveDC, 1);
            EXPECT_EQ(processed(), want);
            EXPECT_EQ(processed()[0], raw()[0]) << "channel 0 is outside the scope";
            // Two steps ran, integration and DC removal, but they make up one command and so one
            // undo step.
            EXPECT_EQ(undoCount(), undo + 1);
            EXPECT_EQ(doc->m_bPileModified, 1);
        }
    }
}

TEST_F(XoqViewProcess, IntegrateInDefaultModeTogglesTheSwitchAndProcessesEveryChannelAgain)
{
    for (Via via : {Via::View, Via::Document}) {
        SCOPED_TRACE(name(via));
        loadPile(0);
        const auto reprocess = [](CPileAnalyze& e) { e.ReprocessAll(); };
        // Turned on, the integration finds the heads on the integrated waves.
        const auto findingHeads = [](CPileAnalyze& e) {
            // The object has to live until ReprocessAll has returned, which is why it is a named
            // local: an unnamed temporary would be gone before the processing starts.
            const IntegratedHeadSearch search(e, true);
            e.ReprocessAll();
        };
        const Waves on = expected([](CQevPileInfo& h) { h.m_nIntegrate = 1; }, findingHeads, 1);
        // Both expectations are made from the pile as loaded. The second press starts from
        // integrated waves and still has to match this one, so nothing of the first pass may
        // remain in the result.
        const Waves off = expected([](CQevPileInfo& h) { h.m_nIntegrate = 0; }, reprocess, 1);
        // If the two were equal, the checks after each press could not tell a toggle from a
        // command that does nothing.
        ASSERT_NE(on, off);
        const int undo = undoCount();
        run(via, ID_INTEGRATE);
        EXPECT_EQ(header().m_nIntegrate, 1);
        EXPECT_EQ(processed(), on);
        run(via, ID_INTEGRATE);
        EXPECT_EQ(header().m_nIntegrate, 0);
        EXPECT_EQ(processed(), off);
        EXPECT_EQ(undoCount(), undo + 2);
        EXPECT_EQ(doc->m_bPileModified, 1);
    }
}

TEST_F(XoqViewProcess, RemoveDcInNonPitModeRunsItsStepOnTheCurrentChannel)
{
    loadPile(1, 0);
    // The scope is 0, so the step touches channel 1 alone. Unlike the integration in this mode,
    // the command sets only its own switch, and m_nIntegrate stays 0.
    const Waves want = expected([](CQevPileInfo& h) { h.m_nRemoveDC = 1; }, [](CPileAnalyze& e) { e.RunStep(StepRemoveDC); }, 0);
    run(Via::Document, ID_REMOVE_DC);
    EXPECT_EQ(header().m_nRemoveDC, 1);
    EXPECT_EQ(header().m_nIntegrate, 0);
    EXPECT_EQ(processed(), want);
}

TEST_F(XoqViewProcess, ParameterDialogsStoreTheirValuesAndRunTheirStep)
{
    // One dialog each: the texts and clicks given to it, the header change they should amount to,
    // the step that should run, and one header value to follow through the undo.
    struct Row {
        const char* what;
        CommandId id;
        std::vector<std::pair<int, QString>> edits;
        std::vector<int> clicks;
        std::function<void(CQevPileInfo&)> change;
        int16_t step;
        std::function<float(const CQevPileInfo&)> field;
    };
    const Row rows[] = {
        {"smoothing", ID_SMOOTH, {{1032, "7"}}, {}, [](CQevPileInfo& h) { h.m_nSmoothPoints = 7; }, StepSmooth,
         [](const CQevPileInfo& h) { return float(h.m_nSmoothPoints); }},
        {"filter", ID_FILTER, {{1045, "150"}, {1046, "900"}}, {1039},
         [](CQevPileInfo& h) {
             h.m_nFilterType = 2;
             h.m_fLowCut = 150.0f;
             h.m_fHighCut = 900.0f;
         },
         StepFilter, [](const CQevPileInfo& h) { return h.m_fHighCut; }},
        {"wavelet", ID_WAVELET, {{1185, "2.5"}}, {}, [](CQevPileInfo& h) { h.m_fWaveletFactor = 2.5f; }, StepWavelet,
         [](const CQevPileInfo& h) { return h.m_fWaveletFactor; }},
        {"rotation", ID_ROTATION, {{1047, "-20"}}, {}, [](CQevPileInfo& h) { h.m_nRotation = -20; }, StepRotate,
         [](const CQevPileInfo& h) { return float(h.m_nRotation); }},
        {"amplification", ID_MAGNIFY, {{1017, "2"}, {1041, "4"}}, {1038},
         [](CQevPileInfo& h) {
             h.m_nAmpType = 1;
             h.m_fAmpStart = 2.0f;
             // The dialog stores the old factor times the typed one. loadPile leaves 1.0 in the
             // header, so here the total is the typed 4 itself and the reference engine can use it
             // directly.
             h.m_fAmpFactor = 4.0f;
         },
         StepAmplify, [](const CQevPileInfo& h) { return h.m_fAmpStart; }},
    };
    for (const Row& r : rows) {
        for (Via via : {Via::View, Via::Document}) {
            for (int all : {0, 1}) {
                SCOPED_TRACE(std::string(r.what) + " " + name(via) + (all ? " all channels" : " current channel"));
                loadPile(1, all);
                const Waves before = processed();
                const float fieldBefore = r.field(header());
                const int16_t step = r.step;
                // Made before the dialog is answered, from the untouched pile. With the scope 0
                // the reference changes channel 1 only; with 1 it changes the three waves.
                const Waves want = expected(r.change, [step](CPileAnalyze& e) { e.RunStep(step); }, all);
                const int undo = undoCount();
                auto answered = answer(r.edits, r.clicks, true);
                run(via, r.id);
                CQevPileInfo h = doc->m_PileFile.m_Header;
                CQevPileInfo w = h;
                // The change is applied to a copy of the resulting header. If the command stored
                // the typed value, applying it once more makes no difference and the two fields
                // agree.
                r.change(w);
                EXPECT_FLOAT_EQ(r.field(h), r.field(w));
                EXPECT_EQ(processed(), want);
                EXPECT_NE(processed(), before);
                EXPECT_EQ(doc->m_bPileModified, 1);
                // Comes last, since it takes the command's result back.
                expectUndoRestores(undo, before, r.field, fieldBefore);
            }
        }
    }
}

// Each dialog is given other values before Cancel (the smoothing and amplification dialogs
// take every change into their members at once, the filter dialog on a kind click): the
// header, the waves and the history stay as they were.
TEST_F(XoqViewProcess, CancelInAParameterDialogChangesNothing)
{
    const struct {
        CommandId id;
        std::vector<std::pair<int, QString>> edits;
        std::vector<int> clicks;
    } rows[] = {
        {ID_SMOOTH, {{1032, "7"}}, {}},
        {ID_FILTER, {{1045, "150"}, {1046, "900"}}, {1043, 1039}},
        {ID_WAVELET, {{1185, "2.5"}}, {}},
        {ID_ROTATION, {{1047, "-20"}}, {}},
        {ID_MAGNIFY, {{1017, "2"}, {1041, "4"}}, {1038}},
    };
    // Gathers the header values these five dialogs work on into one vector, so a dialog that
    // changed a value belonging to another one is noticed as well.
    auto fields = [](const CQevPileInfo& h) {
        return std::vector<float>{float(h.m_nSmoothPoints), float(h.m_nFilterType), h.m_fLowCut,  h.m_fHighCut,
                                  float(h.m_nAmpType),      h.m_fAmpStart,          h.m_fAmpFactor, float(h.m_nRotation),
                                  h.m_fWaveletFactor};
    };
    for (const auto& r : rows) {
        for (Via via : {Via::View, Via::Document}) {
            SCOPED_TRACE(std::to_string(r.id) + " " + name(via));
            loadPile(1);
            const Waves before = processed();
            const std::vector<float> stored = fields(header());
            // Set by the answer itself. If no dialog opened, the checks that nothing changed would
            // hold for the wrong reason; the assertion after the run rules that out.
            bool cancelled = false;
            auto answered = xoqtest::whenModal([&](QWidget* dlg) {
                // The filter row clicks two kinds one after the other, so its dialog has taken
                // over a choice at least once before Cancel has to discard it.
                for (int id : r.clicks)
                    findControlAs<QAbstractButton>(dlg, id)->click();
                for (const auto& [id, text] : r.edits)
                    findControlAs<QLineEdit>(dlg, id)->setText(text);
                findControlAs<QAbstractButton>(dlg, 2)->click();
                cancelled = true;
            });
            run(via, r.id);
            ASSERT_TRUE(cancelled);
            EXPECT_EQ(fields(header()), stored);
            EXPECT_EQ(processed(), before);
            EXPECT_EQ(undoCount(), 0);
            EXPECT_EQ(doc->m_bPileModified, 0);
        }
    }
}

TEST_F(XoqViewProcess, TheAmplificationDialogStoresTheTotalFactor)
{
    loadPile(1);
    header().m_nAmpType = 0;
    header().m_fAmpFactor = 2.0f;
    QString shown;
    auto answered = xoqtest::whenModal([&](QWidget* dlg) {
        auto* factor = findControlAs<QLineEdit>(dlg, 1041);
        shown = factor->text();
        factor->setText("3");
        findControlAs<QAbstractButton>(dlg, 1)->click();
    });
    run(Via::View, ID_MAGNIFY);
    EXPECT_EQ(shown.toFloat(), 2.0f) << "the dialog shows the stored factor";
    // The stored factor is the total, 2 x 3 = 6, while the step itself amplifies the processed
    // wave by the typed 3.
    EXPECT_FLOAT_EQ(header().m_fAmpFactor, 6.0f);

    // OK with the shown 6 amplifies the processed wave by 6 once more.
    const Waves want = expected([](CQevPileInfo& h) { h.m_fAmpFactor = 6.0f; }, [](CPileAnalyze& e) { e.RunStep(StepAmplify); }, 1);
    answered = answer({}, {}, true);
    run(Via::Document, ID_MAGNIFY);
    // The shown 6 was accepted unchanged, so the total becomes 6 x 6 = 36. The reference above
    // applied only 6 to the waves as they stood before this run.
    EXPECT_FLOAT_EQ(header().m_fAmpFactor, 36.0f);
    EXPECT_EQ(processed(), want);
}

TEST_F(XoqViewProcess, TheAmplificationDialogStoresOnlyTheFactorItApplied)
{
    // Full scale takes its gain from each wave: the factor is not applied and stays as it was.
    loadPile(1);
    header().m_nAmpType = 2;
    header().m_fAmpFactor = 5.0f;
    // Repeated because a factor multiplied at each OK would grow: 25 after the first run, 125
    // after the second, 625 after the third. It has to stay at 5.
    for (int i = 0; i < 3; ++i) {
        auto answered = answer({}, {}, true);
        run(Via::View, ID_MAGNIFY);
        EXPECT_EQ(header().m_nAmpType, 2);
        EXPECT_FLOAT_EQ(header().m_fAmpFactor, 5.0f) << "full-scale run " << i + 1;
    }
    QString offered;
    auto answered = xoqtest::whenModal([&](QWidget* dlg) {
        // Changes the kind from full scale to the exponential one, reads the factor offered for it
        // and cancels, so this look into the dialog leaves the header as it was.
        findControlAs<QAbstractButton>(dlg, 1037)->click();
        offered = findControlAs<QLineEdit>(dlg, 1041)->text();
        findControlAs<QAbstractButton>(dlg, 2)->click();
    });
    run(Via::View, ID_MAGNIFY);
    EXPECT_EQ(offered.toFloat(), 5.0f) << "the next exponential run";

    // A stored factor below 1 was never applied: the dialog offers 5 and 5 is what is applied.
    loadPile(1);
    header().m_nAmpType = 0;
    header().m_fAmpFactor = 0.0f;
    const Waves want = expected([](CQevPileInfo& h) { h.m_fAmpFactor = 5.0f; }, [](CPileAnalyze& e) { e.RunStep(StepAmplify); }, 1);
    answered = xoqtest::whenModal([&](QWidget* dlg) {
        offered = findControlAs<QLineEdit>(dlg, 1041)->text();
        findControlAs<QAbstractButton>(dlg, 1)->click();
    });
    run(Via::View, ID_MAGNIFY);
    EXPECT_EQ(offered.toFloat(), 5.0f);
    EXPECT_EQ(processed(), want);
    // The 5 that was applied is stored as it is. A product with the old factor of 0 would have
    // given 0.
    EXPECT_FLOAT_EQ(header().m_fAmpFactor, 5.0f);
}

TEST_F(XoqViewProcess, TypedValuesBeyondSixteenBitsAreClampedNotWrapped)
{
    struct Row {
        CommandId id;
        int edit;
        const char* typed;
        int16_t stored;
        int16_t CQevPileInfo::*field;
        int16_t step;
    };
    // The typed numbers do not fit 16 bits. Cut to their low bits they would still look plausible:
    // 65539 would become 3, 40000 would become -25536 and -40000 would become 25536. The nearest
    // end of the range is expected instead.
    const Row rows[] = {
        {ID_SMOOTH, 1032, "65539", 32767, &CQevPileInfo::m_nSmoothPoints, StepSmooth},
        {ID_ROTATION, 1047, "40000", 32767, &CQevPileInfo::m_nRotation, StepRotate},
        {ID_ROTATION, 1047, "-40000", -32768, &CQevPileInfo::m_nRotation, StepRotate},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        loadPile(1);
        // The reference runs the step with the clamped value, so the test also shows that the
        // processing used the same number that the header keeps.
        const Waves want = expected([&r](CQevPileInfo& h) { h.*r.field = r.stored; },
                                    [&r](CPileAnalyze& e) { e.RunStep(r.step); }, 1);
        auto answered = answer({{r.edit, r.typed}}, {}, true);
        run(Via::View, r.id);
        EXPECT_EQ(header().*r.field, r.stored);
        EXPECT_EQ(processed(), want);
    }
}

TEST_F(XoqViewProcess, SingleStepsKeepTheirLimitsAndProcessEveryChannelAgain)
{
    struct Row {
        CommandId id;
        unsigned index;
        float CQevPileInfo::*factor;  // null: the rotation percent
        float from, to;
    };
    // The amplification goes in steps of 1 between 1 and 100: 99.5 ends at 100, 1.5 at 1. The
    // wavelet factor goes in steps of 0.5 between 0.1 and 8: 7.8 ends at 8, 0.3 at 0.1. A factor
    // of 0.5, already below its limit, is lifted to 1 by a decrease.
    const Row rows[] = {
        {ID_AMP_INCREASE, 0, &CQevPileInfo::m_fAmpFactor, 5.0f, 6.0f},
        {ID_AMP_INCREASE, 0, &CQevPileInfo::m_fAmpFactor, 100.0f, 100.0f},
        {ID_AMP_INCREASE, 0, &CQevPileInfo::m_fAmpFactor, 99.5f, 100.0f},
        {ID_AMP_DECREASE, 1, &CQevPileInfo::m_fAmpFactor, 1.5f, 1.0f},
        {ID_AMP_DECREASE, 1, &CQevPileInfo::m_fAmpFactor, 1.0f, 1.0f},
        {ID_AMP_DECREASE, 1, &CQevPileInfo::m_fAmpFactor, 0.5f, 1.0f},
        {ID_WAVELET_INCREASE, 2, &CQevPileInfo::m_fWaveletFactor, 7.8f, 8.0f},
        {ID_WAVELET_INCREASE, 2, &CQevPileInfo::m_fWaveletFactor, 1.0f, 1.5f},
        {ID_WAVELET_DECREASE, 3, &CQevPileInfo::m_fWaveletFactor, 0.3f, 0.1f},
        {ID_WAVELET_DECREASE, 3, &CQevPileInfo::m_fWaveletFactor, 2.0f, 1.5f},
        {ID_ROTATE_FORWARD, 4, nullptr, 0.0f, 5.0f},
        {ID_ROTATE_REVERSE, 5, nullptr, 0.0f, -5.0f},
        // No limit but the 16-bit field's: the end stays the end, it never wraps.
        {ID_ROTATE_FORWARD, 4, nullptr, 32765.0f, 32767.0f},
        {ID_ROTATE_FORWARD, 4, nullptr, 32767.0f, 32767.0f},
        {ID_ROTATE_REVERSE, 5, nullptr, -32766.0f, -32768.0f},
        {ID_ROTATE_REVERSE, 5, nullptr, -32768.0f, -32768.0f},
    };
    // Reads the value a row is about: the factor its member pointer names or, where that is null,
    // the rotation as a float. A float holds any 16-bit whole number exactly, so the limits
    // compare without loss.
    auto value = [](const CQevPileInfo& h, const Row& r) { return r.factor ? h.*r.factor : float(h.m_nRotation); };
    for (const Row& r : rows) {
        for (Via via : {Via::View, Via::Document}) {
            SCOPED_TRACE(std::to_string(r.id) + " from " + std::to_string(r.from) + " " + name(via));
            loadPile(0);
            // Type 0, because with the full-scale type the two amplification commands would be
            // disabled and run would fail.
            header().m_nAmpType = 0;
            header().m_fAmpStart = 1.0f;
            if (r.factor)
                header().*r.factor = r.from;
            else
                header().m_nRotation = int16_t(r.from);
            const Waves want = expected(
                [&](CQevPileInfo& h) {
                    if (r.factor)
                        h.*r.factor = r.to;
                    else
                        h.m_nRotation = int16_t(r.to);
                },
                [](CPileAnalyze& e) { e.ReprocessAll(); }, 1);
            const int undo = undoCount();
            // The second route calls StepParameter with the index directly. Which index the
            // document picks for which command is the subject of the next test.
            if (via == Via::View)
                run(via, r.id);
            else
                view->StepParameter(r.index);
            EXPECT_FLOAT_EQ(value(header(), r), r.to);
            EXPECT_EQ(processed(), want);
            // A step that meets its limit counts too: in the row that goes from 100 to 100 the
            // value stays, yet an undo step is made and the pile is marked modified.
            EXPECT_EQ(undoCount(), undo + 1);
            EXPECT_EQ(doc->m_bPileModified, 1);
        }
    }
}

TEST_F(XoqViewProcess, TheDocumentMapsTheStepCommandsToTheirIndexes)
{
    const std::pair<CommandId, float CQevPileInfo::*> factors[] = {
        {ID_AMP_INCREASE, &CQevPileInfo::m_fAmpFactor}, {ID_WAVELET_INCREASE, &CQevPileInfo::m_fWaveletFactor}};
    loadPile(0);
    // Both factors start at 3, and their steps differ in size: the amplification goes to 4, the
    // wavelet to 3.5. A command sent to the wrong index would change the wrong field or by the
    // wrong amount.
    header().m_fAmpFactor = 3.0f;
    header().m_fWaveletFactor = 3.0f;
    for (auto [id, field] : factors) {
        run(Via::Document, id);
        EXPECT_FLOAT_EQ(header().*field, field == &CQevPileInfo::m_fAmpFactor ? 4.0f : 3.5f) << id;
    }
    run(Via::Document, ID_AMP_DECREASE);
    run(Via::Document, ID_WAVELET_DECREASE);
    EXPECT_FLOAT_EQ(header().m_fAmpFactor, 3.0f);
    EXPECT_FLOAT_EQ(header().m_fWaveletFactor, 3.0f);
    // Five steps of 5 percent give 25, and the one step back gives 20.
    for (int i = 0; i < 5; ++i)
        run(Via::Document, ID_ROTATE_FORWARD);
    EXPECT_EQ(header().m_nRotation, 25) << "rotation has no limit";
    run(Via::Document, ID_ROTATE_REVERSE);
    EXPECT_EQ(header().m_nRotation, 20);
}

TEST_F(XoqViewProcess, AnUnknownStepIndexDoesNothing)
{
    loadPile(0);
    const Waves before = processed();
    // The valid indexes are 0 to 5. Tried here are the first value past them and the largest an
    // unsigned can hold.
    view->StepParameter(6);
    view->StepParameter(~0u);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(processed(), before);
}

TEST_F(XoqViewProcess, ParameterRecoveryClearsTheStepsAndProcessesAgain)
{
    loadPile(0);
    CQevPileInfo& h = header();
    h.m_nIntegrate = 1;
    h.m_nSmoothPoints = 9;
    h.m_nRotation = 15;
    h.m_fAmpFactor = 7.0f;
    doc->UpdateAllViews(nullptr);
    const Waves processedBefore = processed();
    const Waves want = expected(
        [](CQevPileInfo& c) {
            c.m_nIntegrate = 0;
            c.m_nSmoothPoints = 0;
            c.m_nRotation = 0;
            c.m_fAmpFactor = 1.0f;
        },
        [](CPileAnalyze& e) { e.ReprocessAll(); }, 1);
    EXPECT_FALSE(doc->HasCommandHandler(ID_PARAMETER_RECOVERY)) << "the document does not forward it";
    run(Via::View, ID_PARAMETER_RECOVERY);
    EXPECT_EQ(h.m_nIntegrate, 0);
    EXPECT_EQ(h.m_nSmoothPoints, 0);
    EXPECT_EQ(h.m_nRotation, 0);
    EXPECT_EQ(h.m_nFilterType, -1);
    EXPECT_FLOAT_EQ(h.m_fAmpFactor, 1.0f);
    EXPECT_EQ(processed(), want);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // The count before is 0 because loadPile cleared the history. After the undo the smoothing
    // count has to be 9 again, along with the waves as they were.
    expectUndoRestores(0, processedBefore, [](const CQevPileInfo& c) { return float(c.m_nSmoothPoints); }, 9.0f);
}

TEST_F(XoqViewProcess, RecoverWaveformRestoresTheScopeAndKeepsParametersForOneChannel)
{
    for (Via via : {Via::View, Via::Document}) {
        for (int all : {0, 1}) {
            SCOPED_TRACE(std::string(name(via)) + (all ? " all channels" : " current channel"));
            loadPile(1, all);
            header().m_nSmoothPoints = 9;
            header().m_fAmpFactor = 3.0f;
            // The processed waves are halved so that they differ from the raw ones. Without this,
            // a restore would leave no trace, and a channel outside the scope could not be told
            // from a restored one.
            for (CPileData& w : doc->m_PileFile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x *= 0.5f;
            const Waves before = processed();
            const Waves want = expected([](CQevPileInfo&) {}, [all](CPileAnalyze& e) { e.RestoreChannels(all ? 0 : 1); }, all);
            run(via, ID_RECOVER_WAVEFORM);
            EXPECT_EQ(processed(), want);
            EXPECT_EQ(processed()[1], raw()[1]);
            if (all)
                EXPECT_EQ(processed()[0], raw()[0]);
            else
                EXPECT_EQ(processed()[0], before[0]);
            // There is one header for the three waves. With every channel restored the smoothing
            // count goes to 0; with one restored it stays at 9, as the header still describes the
            // others. The amplification factor returns to 1 in both cases.
            EXPECT_EQ(header().m_nSmoothPoints, all ? 0 : 9);
            EXPECT_FLOAT_EQ(header().m_fAmpFactor, 1.0f);
            EXPECT_EQ(undoCount(), 1);
            EXPECT_EQ(doc->m_bPileModified, 1);
        }
    }
}

TEST_F(XoqViewProcess, RecoverWaveformPutsTheHeadMarkOnTheRecoveredHeadAndTheNextUpdateAlignsIt)
{
    for (int all : {0, 1}) {
        SCOPED_TRACE(all ? "all channels" : "current channel");
        // loadPile is not used here, because it switches the alignment off and makes channel 1
        // current. This test needs the alignment on and works on channel 0, the wave that gets
        // moved.
        doc->m_bAlignPileHeads = 1;
        doc->m_nSpectrumKind = 0;
        doc->m_Settings.m_bNonPitMode = 1;
        doc->m_bNonPitMode = 1;
        doc->m_Settings.m_bAllChannels = int16_t(all);
        // Heads at 1 ms and 2 ms; at 10 us a sample, wave 0 moves 100 samples later.
        CQevFile pile = makePile(2, 1024);
        pile.m_arrProcessed[1].m_fHeadTime = 2.0f;
        // The raw waves' own marks (as acquisition leaves them) are not the processed heads.
        pile.m_arrRaw[0].m_fHeadTime = 0.3f;
        pile.m_arrRaw[1].m_fHeadTime = 0.7f;
        load(pile);
        ASSERT_EQ(view->m_nCurChannel, 0);
        const Waves opened = processed();
        ASSERT_FLOAT_EQ(wave(0).m_fHeadTime, 2.0f);
        // The shift is (2 ms - 1 ms) / 10 us = 100 samples, so what is shown at 300 is raw sample
        // 200.
        ASSERT_EQ(opened[0][300], raw()[0][200]) << "aligned when opened";

        run(Via::View, ID_RECOVER_WAVEFORM);
        EXPECT_EQ(processed()[0], raw()[0]);
        // The recovered samples are no longer shifted, so the mark has to leave 2 ms as well. If
        // it stayed, it would point 100 samples behind the pulse it marks.
        EXPECT_FLOAT_EQ(wave(0).m_fHeadTime, 1.0f) << "where the recovered samples have their head";
        EXPECT_FLOAT_EQ(wave(0).m_fToeTime, 4.0f);
        EXPECT_FLOAT_EQ(wave(1).m_fHeadTime, 2.0f);

        // Recovering does not align by itself; the next update does. It moves wave 0 by the same
        // 100 samples and so arrives at the waves shown after loading.
        doc->UpdateAllViews(nullptr);
        EXPECT_FLOAT_EQ(wave(0).m_fHeadTime, 2.0f);
        EXPECT_EQ(processed(), opened) << "aligned again as when opened";
    }
}

// The spectrum shown after Recover Waveform is that of the samples then shown: the raw
// samples of the recovered channels, the processed ones of the others. The expected values are
// the discrete Fourier transform of those samples, summed here term by term: the first 512 of
// 1024 magnitudes, squared for the auto-power spectrum.
TEST_F(XoqViewProcess, RecoverWaveformRecomputesAShownSpectrum)
{
    constexpr int M = 1024;
    auto dft = [](const std::vector<float>& x, bool power) {
        std::vector<double> c(M), s(M);
        for (int i = 0; i < M; ++i) {
            // One full period of cosine and sine is tabulated. A term of the sum needs the angle
            // of i x k, which repeats after M, so the remainder finds it in the table. The largest
            // product, 1023 x 511, fits an int easily.
            c[size_t(i)] = std::cos(2.0 * M_PI * i / M);
            s[size_t(i)] = std::sin(2.0 * M_PI * i / M);
        }
        std::vector<double> out(M / 2);
        for (int k = 0; k < M / 2; ++k) {
            double re = 0.0, im = 0.0;
            // Stops at the end of the samples if there are fewer than M, which amounts to filling
            // up with zeros.
            for (int i = 0; i < M && i < int(x.size()); ++i) {
                const size_t at = size_t((i * k) % M);
                re += x[size_t(i)] * c[at];
                im -= x[size_t(i)] * s[at];
            }
            const double square = re * re + im * im;
            out[size_t(k)] = power ? square : std::sqrt(square);
        }
        return out;
    };
    const std::pair<CommandId, bool> kinds[] = {{ID_AMPLITUDE_SPECTRUM, false},
                                                {ID_AUTO_POWER_SPECTRUM, true}};
    for (auto [id, power] : kinds) {
        for (int all : {0, 1}) {
            SCOPED_TRACE(std::to_string(id) + (all ? " all channels" : " current channel"));
            loadPile(1, all);
            doc->m_Settings.m_nSpectrumLength = 0;
            // Halving the processed waves separates the two cases: a recovered channel has the
            // spectrum of the full raw samples, while the others keep that of the halved ones,
            // half as high in amplitude and a quarter in power.
            for (CPileData& w : doc->m_PileFile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x *= 0.5f;
            const Waves halved = processed();
            run(Via::View, id);
            ASSERT_EQ(wave(1).m_arrSpectrum.size(), 512u);

            run(Via::View, ID_RECOVER_WAVEFORM);
            EXPECT_EQ(view->m_bSpectrumShown, 1);
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE(c);
                const bool recovered = all || c == 1;
                ASSERT_EQ(processed()[size_t(c)], recovered ? raw()[size_t(c)] : halved[size_t(c)]);
                const std::vector<double> want = dft(processed()[size_t(c)], power);
                const double peak = *std::max_element(want.begin(), want.end());
                // Checked on all three channels: a spectrum recomputed for the recovered one must
                // not leave the others without a valid one.
                EXPECT_EQ(wave(c).m_nSpectrumValid, 1);
                ASSERT_EQ(wave(c).m_arrSpectrum.size(), want.size());
                for (size_t k = 0; k < want.size(); ++k)
                    ASSERT_NEAR(wave(c).m_arrSpectrum[k], want[k], 1e-5 * peak) << k;
                EXPECT_NEAR(wave(c).m_fPeakValue, peak, 1e-5 * peak);
            }
        }
    }
}

TEST_F(XoqViewProcess, ReverseNegatesRawAndProcessedWavesAndLeavesTheDisplayOption)
{
    for (Via via : {Via::View, Via::Document}) {
        for (int all : {0, 1}) {
            SCOPED_TRACE(std::string(name(via)) + (all ? " all channels" : " current channel"));
            loadPile(1, all);
            doc->m_Settings.m_bReverse = 0;
            const Waves rawBefore = raw();
            run(via, ID_REVERSE);
            for (int c = 0; c < 3; ++c) {
                const bool flipped = all || c == 1;
                for (size_t i : {size_t(10), size_t(500)}) {
                    EXPECT_EQ(raw()[size_t(c)][i], flipped ? -rawBefore[size_t(c)][i] : rawBefore[size_t(c)][i]) << c;
                    // The two vectors start out equal in this pile. They stay equal only if the
                    // raw and the processed wave were both negated, or neither was.
                    EXPECT_EQ(processed()[size_t(c)][i], raw()[size_t(c)][i]) << c;
                }
            }
            // Reversing changes the samples. The setting of the same name is a separate option,
            // and the tick of the command follows that option.
            EXPECT_EQ(doc->m_Settings.m_bReverse, 0);
            EXPECT_EQ(undoCount(), 1);
            EXPECT_EQ(doc->m_bPileModified, 1);
        }
    }
}

TEST_F(XoqViewProcess, SpectraToggleSwitchAndComeBackWhenForced)
{
    for (Via via : {Via::View, Via::Document}) {
        SCOPED_TRACE(name(via));
        loadPile(0);
        run(via, ID_AMPLITUDE_SPECTRUM);
        EXPECT_EQ(view->m_bSpectrumShown, 1);
        EXPECT_EQ(view->m_nSpectrumKind, 1);
        EXPECT_EQ(doc->m_nSpectrumKind, 1);
        EXPECT_EQ(view->m_nSpectrumType, 0);
        EXPECT_EQ(view->m_Drawer.m_bSpectrum, 1);
        EXPECT_FALSE(wave(0).m_arrSpectrum.empty());
        EXPECT_EQ(checked(ID_AMPLITUDE_SPECTRUM), 1);

        run(via, ID_AUTO_POWER_SPECTRUM);
        EXPECT_EQ(view->m_nSpectrumKind, 2);
        EXPECT_EQ(view->m_nSpectrumType, 2);
        EXPECT_EQ(view->m_Analyzer.m_nSpectrumKind, 2);
        EXPECT_EQ(doc->m_nSpectrumKind, 2);

        // The command of the kind already shown switches the spectrum off. The step before, with
        // the other kind's command, changed the kind and left the spectrum on.
        run(via, ID_AUTO_POWER_SPECTRUM);
        EXPECT_EQ(view->m_bSpectrumShown, 0);
        EXPECT_EQ(view->m_nSpectrumKind, 0);
        EXPECT_EQ(doc->m_nSpectrumKind, 0);
        EXPECT_EQ(view->m_Drawer.m_bSpectrum, 0);

        // Forced: shown again and recomputed, with the longer transform, and the flag cleared.
        run(via, ID_AMPLITUDE_SPECTRUM);
        const size_t shortLength = wave(1).m_arrSpectrum.size();
        doc->m_Settings.m_nSpectrumLength = 2;
        // Without this flag the next run would hide the spectrum, being the command of the kind
        // already shown. With it the spectrum stays and is computed again, which the greater
        // number of values proves.
        doc->m_bForceSpectrum = 1;
        run(via, ID_AMPLITUDE_SPECTRUM);
        EXPECT_EQ(view->m_nSpectrumKind, 1);
        EXPECT_EQ(doc->m_nSpectrumKind, 1);
        EXPECT_EQ(doc->m_bForceSpectrum, 0);
        EXPECT_GT(wave(1).m_arrSpectrum.size(), shortLength);
        // loadPile does not reset the spectrum length, so the second route would otherwise start
        // with the longer transform and could not show an increase.
        doc->m_Settings.m_nSpectrumLength = 0;

        EXPECT_EQ(undoCount(), 0);
        EXPECT_EQ(doc->m_bPileModified, 0);
    }
}

TEST_F(XoqViewProcess, BatchByMacroRunsTheStepsInOrderFromTheRawWaves)
{
    for (Via via : {Via::View, Via::Document}) {
        for (int all : {0, 1}) {
            SCOPED_TRACE(std::string(name(via)) + (all ? " all channels" : " current channel"));
            loadPile(1, all);
            CIniData& s = doc->m_Settings;
            s.m_bMacroOn = 1;
            // The entries 13 and 40 have no counterpart in the expected run below: the macro has
            // to pass over them and go on with the steps that follow.
            s.m_MacroSteps = {MacroRemoveDC, MacroSmooth, 13, MacroBandPass, MacroLinearAmplify, 40, MacroRotate, MacroWavelet};
            s.m_nMacroStepCount = int16_t(s.m_MacroSteps.size());
            s.m_nMacroSmoothPoints = 5;
            s.m_fMacroLowCut = 120.0f;
            s.m_fMacroHighCut = 1500.0f;
            s.m_fMacroAmpStart = 1.5f;
            s.m_fMacroAmpFactor = 3.0f;
            s.m_nMacroRotation = 10;
            s.m_nMacroWaveletMode = 1;
            s.m_fMacroWaveletFactor = 2.0f;
            // Earlier processing that the macro starts over from.
            header().m_nIntegrate = 1;
            // An offset that the raw waves do not have. It would remain in the result if the macro
            // went on from the processed waves.
            for (CPileData& w : doc->m_PileFile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x += 100.0f;

            const Waves want = expected(
                [](CQevPileInfo&) {},
                [&s](CPileAnalyze& e) {
                    // Restoring comes first, since it also clears the step values in the header.
                    // From there each value is set just before the step that reads it, in the
                    // order of the macro's list.
                    e.RestoreChannels(0);
                    CQevPileInfo& h = *e.m_pHeader;
                    h.m_nRemoveDC = 1;
                    e.RunStep(StepRemoveDC);
                    h.m_nSmoothPoints = 5;
                    e.RunStep(StepSmooth);
                    h.m_nFilterType = 2;
                    h.m_fLowCut = 120.0f;
                    h.m_fHighCut = 1500.0f;
                    e.RunStep(StepFilter);
                    h.m_fAmpStart = 1.5f;
                    h.m_fAmpFactor = 3.0f;
                    h.m_nAmpType = 1;
                    e.RunStep(StepAmplify);
                    h.m_nRotation = 10;
                    e.RunStep(StepRotate);
                    h.m_nWaveletMode = s.m_nMacroWaveletMode;
                    h.m_fWaveletFactor = s.m_fMacroWaveletFactor;
                    e.RunStep(StepWavelet);
                },
                all);
            run(via, ID_BATCH_BY_MACRO);
            EXPECT_EQ(processed(), want);
            const CQevPileInfo& h = header();
            EXPECT_EQ(h.m_nIntegrate, 0) << "the steps were cleared first";
            EXPECT_EQ(h.m_nRemoveDC, 1);
            EXPECT_EQ(h.m_nSmoothPoints, 5);
            EXPECT_EQ(h.m_nFilterType, 2);
            EXPECT_FLOAT_EQ(h.m_fHighCut, 1500.0f);
            EXPECT_EQ(h.m_nAmpType, 1);
            EXPECT_FLOAT_EQ(h.m_fAmpFactor, 3.0f);
            EXPECT_EQ(h.m_nRotation, 10);
            EXPECT_EQ(h.m_nWaveletMode, 1);
            EXPECT_FLOAT_EQ(h.m_fWaveletFactor, 2.0f);
            // Six steps ran, but the macro is one command and can be taken back with one undo.
            EXPECT_EQ(undoCount(), 1);
            EXPECT_EQ(doc->m_bPileModified, 1);
        }
    }
}

TEST_F(XoqViewProcess, BatchByMacroIntegratesAndScalesTheCurrentWave)
{
    loadPile(1, 1);
    CIniData& s = doc->m_Settings;
    s.m_MacroSteps = {MacroIntegrate, MacroStretch, MacroStretch, MacroCompress};
    s.m_nMacroStepCount = 4;
    const float ratio = wave(1).m_fHorzRatio;
    const Waves want = expected(
        [](CQevPileInfo& h) { h.m_nIntegrate = 1; },
        [](CPileAnalyze& e) {
            e.RestoreChannels(0);
            e.m_pHeader->m_nIntegrate = 1;
            e.RunStep(StepIntegrate);
        },
        1);
    view->BatchByMacro();
    EXPECT_EQ(header().m_nIntegrate, 1);
    EXPECT_EQ(processed(), want);
    // Two stretches and one compression of 0.1 each leave the ratio 0.1 lower. The samples do not
    // depend on these steps, so the expected run leaves them out.
    EXPECT_FLOAT_EQ(wave(1).m_fHorzRatio, ratio - 0.1f);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

// Identification off: the macro's integration of waves the pile did not integrate before the
// run finds their heads on the integrated waves, as turning the integration on does; on a pile
// integrated before, the heads stand where they were.
TEST_F(XoqViewProcess, TheMacrosIntegrationFindsTheHeadsOnlyOfAPileNotIntegratedBefore)
{
    for (int16_t before : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "integrated before: " << before);
        loadPile(1, 1);
        header().m_nIntegrate = before;
        CIniData& s = doc->m_Settings;
        s.m_MacroSteps = {MacroIntegrate};
        s.m_nMacroStepCount = 1;
        // The reference is built by hand here because expected returns the samples only, and this
        // test also compares the heads.
        CQevFile ref = doc->m_PileFile;
        CPileAnalyze e;
        e.m_pPile = &ref;
        e.m_pHeader = &ref.m_Header;
        e.m_bAllWaves = 1;
        e.RestoreChannels(0);
        // Set after RestoreChannels(0), which clears the switch; in the other order the step would
        // run on a pile not marked as integrated.
        ref.m_Header.m_nIntegrate = 1;
        {
            // The second argument turns the search on only for a pile that was not integrated
            // before. The braces keep the object alive for just this one step.
            const IntegratedHeadSearch search(e, before == 0);
            e.RunStep(StepIntegrate);
        }
        view->BatchByMacro();
        EXPECT_EQ(processed(), samplesOf(ref.m_arrProcessed));
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(wave(w).m_fHeadTime, ref.m_arrProcessed[size_t(w)].m_fHeadTime) << "wave " << w;
            if (before == 1)
                EXPECT_EQ(wave(w).m_fHeadTime, 1.0f) << "wave " << w << " as the pile came";
            else
                EXPECT_NE(wave(w).m_fHeadTime, 1.0f) << "wave " << w << " found on the integrated wave";
        }
    }
}

TEST_F(XoqViewProcess, OneUndoTakesBackAWholeMacroRunWithScaleSteps)
{
    loadPile(1, 1);
    CIniData& s = doc->m_Settings;
    s.m_bMacroOn = 1;
    // Scale steps stand between the processing steps on purpose: as a command of its own,
    // stretching makes an undo step, and within a macro it must not add one.
    s.m_MacroSteps = {MacroSmooth, MacroStretch, MacroIntegrate, MacroCompress, MacroCompress};
    s.m_nMacroStepCount = int16_t(s.m_MacroSteps.size());
    s.m_nMacroSmoothPoints = 5;
    const Waves before = processed();
    const float ratio = wave(1).m_fHorzRatio;
    run(Via::View, ID_BATCH_BY_MACRO);
    ASSERT_EQ(header().m_nIntegrate, 1);
    ASSERT_NE(processed(), before);
    EXPECT_EQ(undoCount(), 1) << "one macro run, one undo step";
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(processed(), before);
    EXPECT_EQ(header().m_nSmoothPoints, 0);
    EXPECT_EQ(header().m_nIntegrate, 0);
    EXPECT_FLOAT_EQ(wave(1).m_fHorzRatio, ratio);
}

TEST_F(XoqViewProcess, BatchByMacroWithoutAWaveStopsAtAScaleStep)
{
    CQevFile empty = makePile(0, 1024);
    empty.m_Header.m_nSmoothPoints = 9;
    empty.m_Header.m_nFilterType = 1;
    load(empty);
    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    doc->m_bPileModified = 0;
    ASSERT_EQ(view->m_pCurWave, nullptr);
    CIniData& s = doc->m_Settings;
    // DC removal needs no wave and sets its switch. Stretching needs a current wave, finds none
    // and ends the run, so the smoothing behind it never gets its 5. The values cleared at the
    // start stay cleared, and neither an undo step nor the modified flag results.
    s.m_MacroSteps = {MacroRemoveDC, MacroStretch, MacroSmooth};
    s.m_nMacroStepCount = 3;
    s.m_nMacroSmoothPoints = 5;
    view->BatchByMacro();
    EXPECT_EQ(header().m_nRemoveDC, 1) << "the steps before the scale step ran";
    EXPECT_EQ(header().m_nSmoothPoints, 0) << "cleared at the start, never set";
    EXPECT_EQ(header().m_nFilterType, -1);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(XoqViewProcess, BatchByMacroWithoutStepsDoesNothing)
{
    loadPile(1);
    doc->m_Settings.m_MacroSteps.clear();
    doc->m_Settings.m_nMacroStepCount = 0;
    // A value that clearing would wipe out: it shows that an empty macro returns before it
    // restores the waves and resets the steps.
    header().m_nSmoothPoints = 9;
    const Waves before = processed();
    view->BatchByMacro();
    EXPECT_EQ(processed(), before);
    EXPECT_EQ(header().m_nSmoothPoints, 9);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(XoqViewProcess, MacroSettingsStoreTheEditedMacroInTheSettingsFile)
{
    for (Via via : {Via::View, Via::Document}) {
        SCOPED_TRACE(name(via));
        // Removed on each pass, so that the second route cannot pass on the file that the first
        // one wrote.
        QFile::remove(settingsFile());
        loadPile(1);
        doc->m_Settings.m_MacroSteps = {MacroSmooth};
        doc->m_Settings.m_nMacroStepCount = 1;
        auto answered = answer({{1152, "11"}}, {}, true);
        run(via, ID_MACRO_SETTINGS);
        EXPECT_EQ(doc->m_Settings.m_nMacroSmoothPoints, 11);
        ASSERT_TRUE(QFile::exists(settingsFile()));
        CIniData stored;
        stored.Read(settingsFile());
        ASSERT_EQ(stored.m_bFirstUse, 0);
        EXPECT_EQ(stored.m_nMacroSmoothPoints, 11);
        EXPECT_EQ(stored.m_MacroSteps, std::vector<uint32_t>{MacroSmooth});
        EXPECT_EQ(undoCount(), 0);
        EXPECT_EQ(doc->m_bPileModified, 0);
    }
    // With the file gone, Cancel has to leave two things alone: the setting keeps the 11 from the
    // accepted dialog, and no file is written.
    QFile::remove(settingsFile());
    auto answered = answer({{1152, "13"}}, {}, false);
    run(Via::View, ID_MACRO_SETTINGS);
    EXPECT_EQ(doc->m_Settings.m_nMacroSmoothPoints, 11);
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

namespace {

// What a processing leaves of the waves, bit for bit.
struct Shown {
    Waves samples;
    std::vector<float> heads, factors;
};

Shown shownOf(const CQevFile& f)
{
    Shown s{samplesOf(f.m_arrProcessed), {}, {}};
    for (const CPileData& w : f.m_arrProcessed) {
        s.heads.push_back(w.m_fHeadTime);
        s.factors.push_back(w.m_fDisplayFactor);
    }
    return s;
}

// Compares the bytes, which is stricter than comparing values: 0.0 and -0.0 count as different,
// and a NaN equals itself if its bits are the same. The sizes are compared first, so memcmp never
// reads past the shorter vector.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The samples and heads bit for bit, the display factors within one float step: a command and
// its opposite round the factor between them once, and what the rounding lost does not come
// back.
void expectSame(const Shown& is, const Shown& was, const std::string& when)
{
    // The loops below index both sides by the same number, so unequal counts have to stop the
    // function here.
    ASSERT_EQ(is.samples.size(), was.samples.size()) << when;
    for (size_t w = 0; w < is.samples.size(); ++w)
        EXPECT_TRUE(sameBits(is.samples[w], was.samples[w])) << when << ": the samples of wave " << w;
    EXPECT_TRUE(sameBits(is.heads, was.heads)) << when << ": the heads";
    ASSERT_EQ(is.factors.size(), was.factors.size()) << when;
    for (size_t w = 0; w < is.factors.size(); ++w)
        EXPECT_TRUE(is.factors[w] == was.factors[w] || std::nextafter(is.factors[w], was.factors[w]) == was.factors[w])
            << when << ": the display factor of wave " << w << ", " << is.factors[w] << " for " << was.factors[w];
}

}

// The default mode with identification off and the heads aligned, as at start: three blows of
// a velocity record with their marks between samples and far apart (1.1537, 2.15 and 0.3426 ms
// at 10 us a sample), the third with its largest value in its last sample, which the alignment
// moves out; rotation and amplification read the head's sample. A mark set by hand on the moved
// first blow, then F5 and F6, saving and opening the pile, and F5 and F6 again give the pile
// that the mark's processing gave. Turning the alignment off gives back every mark
// as it was found or set, on the same place of its wave, and the pile one processing of the
// never aligned pile gives; turning it on again, the pile as it was aligned.
TEST_F(XoqViewProcess, TurningTheAlignmentOffGivesBackEveryMarkAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    doc->m_bAlignPileHeads = 1;
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_Settings.m_bNonPitMode = 0;
    doc->m_bNonPitMode = 0;
    doc->m_nSpectrumKind = 0;
    CQevFile pile = makePile(3, 1024);
    CQevPileInfo& h = pile.m_Header;
    h.m_nSensorType = 1;
    h.m_nRotation = 10;
    h.m_nAmpType = 0;
    h.m_fAmpFactor = 2.0f;
    h.m_fAmpStart = 0.0f;
    h.m_nFilterType = -1;
    const float marks[3] = {1.1537f, 2.15f, 0.3426f};
    // Far larger than the other values, and in the last sample: a display factor taken from the
    // shifted wave would miss it and come out differently from one taken from the whole wave.
    pile.m_arrRaw[2].m_arrSamples.back() = 1.0e5f;
    for (int w = 0; w < 3; ++w) {
        // The processed wave starts as a copy of the raw one, and only its mark is then set. The
        // marks that have to come back are thus on the processed waves alone.
        pile.m_arrProcessed[size_t(w)] = pile.m_arrRaw[size_t(w)];
        pile.m_arrProcessed[size_t(w)].m_fHeadTime = marks[w];
    }
    load(pile);
    // The latest mark is at sample 215. The others are at 115.37 and 34.26, which leaves distances
    // of 99.63 and 180.74 samples; the waves move by the whole samples in them, 99 and 180.
    ASSERT_EQ(wave(0).m_nAlignShift, 99);
    ASSERT_EQ(wave(2).m_nAlignShift, 180);

    // At pixel 200 of the first blow's band: sample 256 as shown, 157 of the wave as it is.
    view->m_nCurChannel = 0;
    click(10 + 200, bandY(0));
    run(Via::View, ID_PILE_HEAD);
    const float own = 157 * 10.0f / 1000;
    // OwnHeadTime gives the mark on the wave before it was moved: 200 x 1.28 = 256 as shown, less
    // the shift of 99, is sample 157 or 1.57 ms.
    EXPECT_EQ(CPileAnalyze::OwnHeadTime(wave(0), header().m_fInterval), own);
    const Shown marked = shownOf(doc->m_PileFile);

    // The factor goes from 2 to 3 and back to 2, so the waves are processed twice. A mark that was
    // shifted again at each processing would drift away here.
    run(Via::View, ID_AMP_INCREASE);
    run(Via::View, ID_AMP_DECREASE);
    expectSame(shownOf(doc->m_PileFile), marked, "F5 and F6");
    const QString path = dir.filePath(QStringLiteral("P1.QEV"));
    doc->BindPile(CXoqDoc::PileBinding::FileWritten, path, 1);
    ASSERT_TRUE(doc->OnSaveFile());
    // The document is emptied before opening, so whatever is compared next can only have come out
    // of the file.
    doc->m_PileFile = CQevFile();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    settle();
    expectSame(shownOf(doc->m_PileFile), marked, "opened again");
    run(Via::View, ID_AMP_INCREASE);
    run(Via::View, ID_AMP_DECREASE);
    expectSame(shownOf(doc->m_PileFile), marked, "F5 and F6 after opening again");

    ASSERT_TRUE(doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr));
    ASSERT_EQ(doc->m_bAlignPileHeads, 0);
    EXPECT_EQ(wave(0).m_fHeadTime, own) << "where the mark was set on the wave";
    EXPECT_EQ(wave(1).m_fHeadTime, marks[1]);
    EXPECT_EQ(wave(2).m_fHeadTime, marks[2]);
    // Built from the pile as it was before loading, which has never been aligned, with the
    // hand-set mark put on its first wave. One processing of it is what the document has to show
    // once the alignment is off.
    CQevFile never = pile;
    never.m_arrProcessed[0].m_fHeadTime = own;
    CPileAnalyze engine;
    engine.m_pPile = &never;
    engine.m_pHeader = &never.m_Header;
    engine.m_bAllWaves = 1;
    engine.ReprocessAll();
    expectSame(shownOf(doc->m_PileFile), shownOf(never), "alignment off");

    ASSERT_TRUE(doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr));
    expectSame(shownOf(doc->m_PileFile), marked, "alignment on again");
}

namespace {

// Bit for bit, the display factors too.
void expectIdentical(const Shown& is, const Shown& was, const std::string& when)
{
    ASSERT_EQ(is.samples.size(), was.samples.size()) << when;
    for (size_t w = 0; w < is.samples.size(); ++w)
        EXPECT_TRUE(sameBits(is.samples[w], was.samples[w])) << when << ": the samples of wave " << w;
    EXPECT_TRUE(sameBits(is.heads, was.heads)) << when << ": the heads";
    // No allowance of one float step as in expectSame: the sides compared here come from the same
    // processing, with no command and its opposite rounding the factor in between.
    EXPECT_TRUE(sameBits(is.factors, was.factors)) << when << ": the display factors";
}

// A generated pile: one to three blows, each a pulse at its head with a reflection, a drift
// and noise, recorded by a velocity sensor or an accelerometer, under drawn processing steps,
// each wave coming with a mark of its own; what was drawn, to name a failing case.
struct DrawnPile {
    CQevFile pile;
    std::string text;
};

// The generator is taken by reference, so each call goes on in the sequence and gives another
// pile. A fixed seed repeats the same piles in each run of a build, but the distributions may draw
// differently with another standard library.
DrawnPile drawPile(std::mt19937& random)
{
    auto in = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int waves = in(1, 3);
    constexpr int n = 1024;
    DrawnPile d{makePile(waves, n, 20.0f, 4000, 10.0f), {}};
    CQevPileInfo& h = d.pile.m_Header;
    h.m_nSensorType = int16_t(in(0, 1));
    h.m_nIntegrate = int16_t(in(0, 1));
    h.m_nRemoveDC = int16_t(in(0, 1));
    h.m_fWaveletFactor = 0.5f * float(in(0, 4));
    h.m_nFilterType = int16_t(in(-1, 2));
    // The two cuts are drawn independently, up to 2000 and up to 10000, so the low one can lie
    // above the high one and either can be 0.
    h.m_fLowCut = 100.0f * float(in(0, 20));
    h.m_fHighCut = 500.0f * float(in(0, 20));
    h.m_nSmoothPoints = int16_t(in(0, 9));
    h.m_nAmpType = int16_t(in(0, 1));
    h.m_fAmpFactor = float(in(1, 8));
    h.m_fAmpStart = 0.5f * float(in(0, 10));
    h.m_nRotation = int16_t(5 * in(-4, 4));
    d.text = "sensor " + std::to_string(h.m_nSensorType) + ", integrate " + std::to_string(h.m_nIntegrate) +
             ", wavelet " + std::to_string(h.m_fWaveletFactor) + ", filter " + std::to_string(h.m_nFilterType) +
             ", smooth " + std::to_string(h.m_nSmoothPoints) + ", amplification " + std::to_string(h.m_fAmpFactor) +
             ", rotation " + std::to_string(h.m_nRotation);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (int w = 0; w < waves; ++w) {
        // The reflection starts at least 10 samples after the pulse has ended, so the two do not
        // overlap. The latest possible end is 300 + 500 + 40 = 840, still within the 1024 samples.
        const int head = in(40, 300), width = in(8, 40), echo = in(width + 10, 500);
        const double echoAmp = 0.1 * in(-6, 6), drift = 0.05 * in(-10, 10);
        CPileData& raw = d.pile.m_arrRaw[size_t(w)];
        // With a velocity sensor the pulse is half a sine wave, on one side of zero. With an
        // accelerometer it is a full one, which swings to both sides and becomes a one-sided pulse
        // when integrated.
        const double period = h.m_nSensorType == 1 ? 2.0 * width : width;
        auto pulse = [&](int i, int at) {
            const int k = i - at;
            return k >= 0 && k < width ? std::sin(2.0 * M_PI * k / period) : 0.0;
        };
        for (int i = 0; i < n; ++i)
            raw.m_arrSamples[size_t(i)] =
                float(1000.0 * (pulse(i, head) + echoAmp * pulse(i, head + echo) + drift * i / n + noise(random)));
        // The mark is drawn without regard to the pulse, from 0 to 400 samples of 20 us, so 0 to 8
        // ms. Identification then usually has something to move.
        raw.m_fHeadTime = float(in(0, 400)) * 20.0f / 1000.0f;
        raw.m_fToeTime = 20.0f;
        d.pile.m_arrProcessed[size_t(w)] = raw;
        d.text += "; blow " + std::to_string(w) + " at " + std::to_string(head) + ", mark " +
                  std::to_string(raw.m_fHeadTime) + " ms";
    }
    return d;
}

}

// The view processes with the settings it shows: the first update after the Options (the one
// the Options send) already processes with what they set, so the next update, which binds
// nothing new, gives the same waves bit for bit: samples, heads and display factors. Over
// generated piles, automatic identification on or off before and after the Options, the
// heads aligned or not, a head set by hand first or not. Not aligned, the update gives what an
// engine bound to the settings after the Options makes of the pile as it stood before them.
TEST_F(XoqViewProcess, TheFirstUpdateAfterTheOptionsProcessesWithWhatTheySet)
{
    std::mt19937 random(57011);
    auto in = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int turnedOn = 0, moved = 0;
    for (int k = 0; k < 300; ++k) {
        DrawnPile drawn = drawPile(random);
        const int16_t before = int16_t(in(0, 1)), after = int16_t(in(0, 1));
        const bool align = in(0, 1) == 1, byHand = in(0, 1) == 1;
        SCOPED_TRACE(testing::Message() << "case " << k << ": " << drawn.text << "; identification " << before << " -> "
                                        << after << (align ? ", aligned" : ", not aligned")
                                        << (byHand ? ", a head set by hand" : ""));
        doc->m_Settings.m_bAutoIdentify = before;
        doc->m_Settings.m_bNonPitMode = 0;
        doc->m_bNonPitMode = 0;
        doc->m_bAlignPileHeads = align ? 1 : 0;
        doc->m_nSpectrumKind = 0;
        load(drawn.pile);
        if (byHand) {
            const int channel = in(0, drawn.pile.m_nWaves - 1);
            click(10 + in(10, 150), bandY(channel));
            ASSERT_EQ(view->m_nCurChannel, channel);
            run(Via::View, ID_PILE_HEAD);
        }
        // Taken after the head was set by hand and before the Options, as the starting point for
        // the reference engine.
        const CQevFile was = doc->m_PileFile;
        auto answered = xoqtest::whenModal([after](QWidget* dlg) {
            // Sets the box to the wanted state instead of clicking it, as a click would turn it
            // over from whatever it showed.
            findControlAs<QAbstractButton>(dlg, 1085)->setChecked(after == 1);
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        run(Via::View, ID_OPTIONS);
        ASSERT_EQ(doc->m_Settings.m_bAutoIdentify, after);
        const Shown first = shownOf(doc->m_PileFile);
        doc->UpdateAllViews(nullptr);
        expectIdentical(shownOf(doc->m_PileFile), first, "the second update after the Options");
        // The reference engine does not align, so it can stand for the document only where the
        // alignment is off. The aligned cases rest on the comparison of the two updates.
        if (!align) {
            CQevFile ref = was;
            CPileAnalyze engine;
            engine.m_pPile = &ref;
            engine.m_pHeader = &ref.m_Header;
            engine.m_bAllWaves = 1;
            engine.m_bAutoIdentify = after;
            engine.ReprocessAll();
            expectIdentical(first, shownOf(ref), "the first update against the settings after the Options");
        }
        // Each condition adds 0 or 1. The counts checked after the loop make sure that the drawn
        // cases really include the ones that matter and did not pass for lack of them.
        turnedOn += before == 0 && after == 1 && !align;
        moved += !sameBits(shownOf(was).heads, first.heads);
        // Ends the test at the first failing pile, whose description is in the trace; the
        // remaining cases would only bury it.
        if (HasFailure())
            return;
    }
    // The cases the stale engine fails: identification turned on, heads that move.
    EXPECT_GE(turnedOn, 25);
    EXPECT_GE(moved, 25);
}

// As the fault was found: automatic identification off, the heads aligned off, a head set by
// hand on each of two blows and the pile saved; the Options turn identification on. The heads
// are at once the ones identification finds, a click into another pane (another update)
// moves nothing, and the pile is marked modified: what it shows is no longer its file's. The
// Options changing nothing a processing reads change nothing and mark nothing.
TEST_F(XoqViewProcess, OptionsTurningIdentificationOnFindTheHeadsAtOnce)
{
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_bAlignPileHeads = 0;
    doc->m_Settings.m_bNonPitMode = 0;
    doc->m_bNonPitMode = 0;
    doc->m_nSpectrumKind = 0;
    std::mt19937 random(4);
    CQevFile pile = drawPile(random).pile;
    // Draws on until there is a pile with at least two blows. This ends because the generator
    // moves on with each draw.
    while (pile.m_nWaves < 2)
        pile = drawPile(random).pile;
    load(pile);
    for (int c = 0; c < 2; ++c) {
        // Pixels 40 and 70 of the two bands, so the heads set by hand differ from each other.
        click(10 + 40 + 30 * c, bandY(c));
        run(Via::View, ID_PILE_HEAD);
    }
    const Shown byHand = shownOf(doc->m_PileFile);
    doc->m_bPileModified = 0;  // as Save File leaves it

    auto options = [this](bool identify) {
        // The answer lives until the lambda returns and so covers the whole run of the command.
        auto answered = xoqtest::whenModal([identify](QWidget* dlg) {
            findControlAs<QAbstractButton>(dlg, 1085)->setChecked(identify);
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        run(Via::View, ID_OPTIONS);
    };
    // The opposite case first: accepting the Options with nothing changed must leave the waves bit
    // for bit alone and must not mark the pile.
    options(false);
    expectIdentical(shownOf(doc->m_PileFile), byHand, "the Options with identification still off");
    EXPECT_EQ(doc->m_bPileModified, 0);

    // Copied before the Options turn identification on, and processed by an engine that already
    // has it on: this is what their first update has to give.
    CQevFile ref = doc->m_PileFile;
    CPileAnalyze engine;
    engine.m_pPile = &ref;
    engine.m_pHeader = &ref.m_Header;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = 1;
    engine.ReprocessAll();
    options(true);
    const Shown found = shownOf(doc->m_PileFile);
    expectIdentical(found, shownOf(ref), "the Options' own update");
    // If identification happened to find the heads set by hand, the comparison above could not
    // tell whether it had run at all.
    EXPECT_FALSE(sameBits(found.heads, byHand.heads)) << "identification finds other heads than the ones set";
    EXPECT_EQ(doc->m_bPileModified, 1) << "the pile shows other heads than its file";
    doc->UpdateAllViews(nullptr);
    expectIdentical(shownOf(doc->m_PileFile), found, "the next update");
}
