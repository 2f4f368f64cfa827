#include "CalparaDlg.h"
#include "UndoStack.h"
#include "XoqDoc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace xoq;

namespace {

// A document with one pile of two waves; an edit changes the amplification factor and the
// first processed sample, so each state is told by the factor.
struct UndoFixture : ::testing::Test {
    CXoqDoc doc;
    CUndoStack& undo = *doc.m_pUndo;

    void SetUp() override
    {
        doc.m_nPileState = PileOnDisk;
        CQevFile& p = doc.m_PileFile;
        p.m_nWaves = 2;
        for (int i = 0; i < 2; ++i) {
            CPileData w;
            w.m_nSamples = 4;
            w.m_arrSamples = {0.0f, 1.0f, 2.0f, 3.0f};
            p.m_arrRaw.push_back(w);
            p.m_arrProcessed.push_back(w);
        }
        p.m_Header.m_fAmpFactor = 1.0f;
    }
    float factor() const { return doc.m_PileFile.m_Header.m_fAmpFactor; }
    void edit(float newFactor)
    {
        undo.Push(doc);
        doc.m_PileFile.m_Header.m_fAmpFactor = newFactor;
        doc.m_PileFile.m_arrProcessed[0].m_arrSamples[0] = newFactor;
    }
};

}

TEST_F(UndoFixture, AFreshHistoryCanNeitherUndoNorRedo)
{
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo(doc);
    undo.Redo(doc);
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(undo.Count(), 0);
}

TEST_F(UndoFixture, OneEditUndoesAndRedoes)
{
    edit(2.0f);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo(doc);
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(doc.m_PileFile.m_arrProcessed[0].m_arrSamples[0], 0.0f);
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo(doc);
    EXPECT_EQ(factor(), 2.0f);
    EXPECT_EQ(doc.m_PileFile.m_arrProcessed[0].m_arrSamples[0], 2.0f);
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoFixture, TheWorkedSequence)
{
    edit(2.0f);  // S0 = 1 recorded
    edit(3.0f);  // S1 = 2 recorded; C = 3 shown
    EXPECT_EQ(undo.Count(), 2);
    undo.Undo(doc);  // C appended, S1 restored
    EXPECT_EQ(undo.Count(), 3);
    EXPECT_EQ(undo.Index(), 1);
    EXPECT_EQ(factor(), 2.0f);
    undo.Undo(doc);
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo(doc);
    EXPECT_EQ(factor(), 2.0f);
    undo.Redo(doc);
    EXPECT_EQ(factor(), 3.0f);
    EXPECT_FALSE(undo.CanRedo());

    // After one Undo a new edit drops the redo tail; the next Undo records the edited state
    // and brings back S1.
    undo.Undo(doc);
    EXPECT_EQ(factor(), 2.0f);
    edit(5.0f);
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.Index(), 2);
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo(doc);
    EXPECT_EQ(undo.Count(), 3);
    EXPECT_EQ(factor(), 2.0f);
    undo.Redo(doc);
    EXPECT_EQ(factor(), 5.0f);
}

TEST_F(UndoFixture, TwoUndosThenAnEditReturnToTheSecondUndosState)
{
    edit(2.0f);
    edit(3.0f);
    undo.Undo(doc);
    undo.Undo(doc);
    EXPECT_EQ(factor(), 1.0f);
    edit(7.0f);
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo(doc);
    EXPECT_EQ(factor(), 1.0f);
}

TEST_F(UndoFixture, ClearAfterAnUndoLeavesNothing)
{
    edit(2.0f);
    undo.Undo(doc);
    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.Count(), 0);
}

TEST_F(UndoFixture, ChannelAndSpectrumComeBackButNotTheIdentification)
{
    CQevPileInfo::SetField(doc.m_PileFile.m_Header.m_szPileNo, QStringLiteral("12"));
    doc.m_nCurChannel = 1;
    doc.m_nSpectrumKind = 0;
    edit(4.0f);
    // Changes without an edit, and an edit of the pile number.
    doc.m_nCurChannel = 0;
    doc.m_nSpectrumKind = 2;
    CQevPileInfo::SetField(doc.m_PileFile.m_Header.m_szPileNo, QStringLiteral("99"));
    doc.m_PileFile.m_Header.m_nIntegrityClass = 3;
    undo.Undo(doc);
    EXPECT_EQ(doc.m_nCurChannel, 1);
    EXPECT_EQ(doc.m_nSpectrumKind, 0);
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(CQevPileInfo::FieldText(doc.m_PileFile.m_Header.m_szPileNo), "99");
    EXPECT_EQ(doc.m_PileFile.m_Header.m_nIntegrityClass, 3);
}

TEST_F(UndoFixture, UndoAndRedoLeaveTheModifiedFlagAndThePileState)
{
    for (int modified : {0, 1}) {
        for (PileState state : {PileOnDisk, PileAcquired}) {
            undo.Clear();
            doc.m_PileFile.m_Header.m_fAmpFactor = 1.0f;
            doc.m_nPileState = state;
            doc.m_bPileModified = modified;
            edit(2.0f);
            undo.Undo(doc);
            ASSERT_EQ(factor(), 1.0f);
            EXPECT_EQ(doc.m_bPileModified, modified) << "undo " << state;
            EXPECT_EQ(doc.m_nPileState, state) << "undo " << modified;
            undo.Redo(doc);
            ASSERT_EQ(factor(), 2.0f);
            EXPECT_EQ(doc.m_bPileModified, modified) << "redo " << state;
            EXPECT_EQ(doc.m_nPileState, state) << "redo " << modified;
        }
    }
}

TEST_F(UndoFixture, TheBlowCountAndTheMarkedWaveGoBackWithTheWaves)
{
    CQevPileInfo& h = doc.m_PileFile.m_Header;
    h.m_nBlowCount = 2;
    h.m_nCurWave = 1;
    CQevPileInfo::SetField(h.m_szEvaluation, QStringLiteral("necked at 3 m"));
    h.m_Flaws = {CFlaw{1, 1.5f, 0}};
    h.m_nFlawCount = 1;
    undo.Push(doc);
    // A wave deleted, its defect cleared.
    doc.m_PileFile.m_arrRaw.pop_back();
    doc.m_PileFile.m_arrProcessed.pop_back();
    doc.m_PileFile.m_nWaves = 1;
    h.m_nBlowCount = 1;
    h.m_nCurWave = -1;
    h.m_Flaws.clear();
    h.m_nFlawCount = 0;
    std::memset(h.m_szEvaluation, 0, sizeof h.m_szEvaluation);

    undo.Undo(doc);
    EXPECT_EQ(doc.m_PileFile.m_nWaves, 2);
    EXPECT_EQ(h.m_nBlowCount, 2);
    EXPECT_EQ(h.m_nCurWave, 1);
    EXPECT_EQ(h.m_nFlawCount, 1);
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), QStringLiteral("necked at 3 m"));
    undo.Redo(doc);
    EXPECT_EQ(doc.m_PileFile.m_nWaves, 1);
    EXPECT_EQ(h.m_nBlowCount, 1);
    EXPECT_EQ(h.m_nCurWave, -1);
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), QString());
}

TEST_F(UndoFixture, TheOptionsStayAsTheyAreThroughUndoAndRedo)
{
    CIniData& s = doc.m_Settings;
    s.m_PileInfo.m_nSmoothPoints = 3;
    // Every option Options sets, the spectrum length and the macro's wavelet.
    const auto options = [&] {
        return std::tuple(s.m_nDecimals, s.m_nFillMode, s.m_bAllChannels, s.m_bReverse, s.m_nXAxis,
                          s.m_bAutoIdentify, s.m_bNormalized, s.m_bNonPitMode, s.m_bFirstUse, s.m_nTraceHeight,
                          s.m_nDefectLocation, s.m_nSpectrumLength, s.m_nMacroWaveletMode,
                          s.m_fMacroWaveletFactor, doc.m_bNonPitMode);
    };
    edit(2.0f);

    // Options, as its dialog's OK stores them, and the macro's wavelet.
    CalparaValues v = CalparaValues::FromSettings(s);
    v.m_nDecimals = 3;
    v.m_nFillMode = 2;
    v.m_nScope = 0;
    v.m_nDirection = v.m_nDirection ? 0 : 1;
    v.m_nXAxis = v.m_nXAxis ? 0 : 1;
    v.m_bAutoIdentify = v.m_bAutoIdentify ? 0 : 1;
    v.m_bNormalized = v.m_bNormalized ? 0 : 1;
    v.m_bNonPit = 1;
    v.m_nTraceHeight = 200;
    v.m_nDefectLocation = v.m_nDefectLocation ? 0 : 1;
    s.m_bFirstUse = 1;
    v.StoreInto(s);
    doc.m_bNonPitMode = 1;
    s.m_nSpectrumLength = 2;
    s.m_nMacroWaveletMode = 4;
    s.m_fMacroWaveletFactor = 2.5f;
    // The template's processing group is the pile's business and goes back.
    s.m_PileInfo.m_nSmoothPoints = 9;
    const auto chosen = options();

    undo.Undo(doc);
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_TRUE(options() == chosen);
    EXPECT_EQ(s.m_nDecimals, 3);
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(doc.m_bNonPitMode, 1);
    EXPECT_EQ(s.m_nSpectrumLength, 2);
    EXPECT_EQ(s.m_PileInfo.m_nSmoothPoints, 3);
    undo.Redo(doc);
    EXPECT_EQ(factor(), 2.0f);
    EXPECT_TRUE(options() == chosen);
    EXPECT_EQ(s.m_PileInfo.m_nSmoothPoints, 9);
}

namespace {

// A pile of 4 channels of 8,192 samples: one snapshot holds 256 KB of samples.
constexpr int kLargeWaves = 4;
constexpr int kLargeSamples = 8192;
constexpr size_t kLargeSampleBytes = size_t(2) * kLargeWaves * kLargeSamples * sizeof(float);

void makeLarge(CQevFile& p, int spectrum)
{
    p.m_nWaves = kLargeWaves;
    p.m_arrRaw.clear();
    p.m_arrProcessed.clear();
    for (int i = 0; i < kLargeWaves; ++i) {
        CPileData w;
        w.m_nSamples = kLargeSamples;
        w.m_arrSamples.assign(kLargeSamples, float(i));
        p.m_arrRaw.push_back(w);
        w.m_arrSpectrum.assign(size_t(spectrum), 1.0f);
        p.m_arrProcessed.push_back(w);
    }
}

}

TEST_F(UndoFixture, FiveThousandStepsOfALargePileHoldLessThan400MB)
{
    makeLarge(doc.m_PileFile, 0);
    for (int i = 0; i < 5000; ++i) {
        edit(float(i));
        // The samples the entries hold alone, counted from their waves.
        ASSERT_LT(size_t(undo.Count()) * kLargeSampleBytes, size_t(400) << 20) << "step " << i;
    }
    // The bound dropped the oldest steps, and still goes back about a thousand.
    EXPECT_GT(undo.Count(), 900);
    undo.Undo(doc);
    EXPECT_EQ(factor(), 4998.0f);
}

TEST_F(UndoFixture, AnEntryCountsTheSamplesAndSpectraOfItsWaves)
{
    makeLarge(doc.m_PileFile, 2048);
    undo.Push(doc);
    ASSERT_EQ(undo.Count(), 1);
    const size_t payload = kLargeSampleBytes + kLargeWaves * 2048 * sizeof(float);
    EXPECT_GE(undo.Bytes(), payload);
    // Beside the waves an entry holds a settings record and a header: some kilobytes.
    EXPECT_LT(undo.Bytes(), payload + (size_t(64) << 10));
    undo.Clear();
    EXPECT_EQ(undo.Bytes(), 0u);
}

TEST_F(UndoFixture, FillingPastTheBoundDropsTheOldestAndKeepsUndoAndRedoInStep)
{
    edit(2.0f);
    const size_t one = undo.Bytes();
    ASSERT_GT(one, 0u);
    undo.SetByteBudget(5 * one + one / 2);  // five entries
    for (int v = 3; v <= 21; ++v)
        edit(float(v));  // states 1 to 20 recorded, 21 shown
    EXPECT_EQ(undo.Count(), 5);
    EXPECT_EQ(undo.Bytes(), 5 * one);

    // Each Undo and Redo brings back the state its entry holds, samples and all.
    const auto walk = [&](bool back) {
        std::vector<float> seen;
        while (back ? undo.CanUndo() : undo.CanRedo()) {
            back ? undo.Undo(doc) : undo.Redo(doc);
            EXPECT_EQ(doc.m_PileFile.m_arrProcessed[0].m_arrSamples[0], factor());
            seen.push_back(factor());
        }
        return seen;
    };
    // The state shown takes the place of the oldest when the first Undo records it.
    EXPECT_EQ(walk(true), (std::vector<float>{20, 19, 18, 17}));
    EXPECT_EQ(walk(false), (std::vector<float>{18, 19, 20, 21}));
    EXPECT_EQ(undo.Count(), 5);

    // Edits after two Undos drop the redo tail, then the oldest again.
    undo.Undo(doc);
    undo.Undo(doc);
    ASSERT_EQ(factor(), 19.0f);
    for (int v = 50; v <= 53; ++v)
        edit(float(v));
    EXPECT_EQ(undo.Bytes(), size_t(undo.Count()) * one);
    EXPECT_EQ(walk(true), (std::vector<float>{52, 51, 50, 19}));
    EXPECT_EQ(walk(false), (std::vector<float>{50, 51, 52, 53}));
    EXPECT_EQ(undo.Count(), 5);
    EXPECT_EQ(undo.Bytes(), 5 * one);
}

TEST_F(UndoFixture, ABudgetBelowOneEntryStillUndoesTheLastEdit)
{
    undo.SetByteBudget(1);
    edit(2.0f);
    edit(3.0f);
    edit(4.0f);
    EXPECT_EQ(undo.Count(), 2);
    undo.Undo(doc);
    EXPECT_EQ(factor(), 3.0f);
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo(doc);
    EXPECT_EQ(factor(), 4.0f);
    EXPECT_FALSE(undo.CanRedo());
}
