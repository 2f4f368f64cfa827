// The pile-head marks through the commands that build the channels again from their raw waves:
// whether the heads are lined up or not, with or without automatic identification, on one
// channel or all, after undo and after saving and opening the pile again, every mark stands
// where its wave's head is in the samples shown, a mark set by hand keeps its place on the
// wave, and the alignment lines the waves up again.
#include "XoqViewFixture.h"

#include "TestEnv.h"
#include "app/CommandIds.h"
#include "app/UndoStack.h"
#include "platform/CtrlId.h"
#include "processing/dialogs/MacroOperation.h"

#include <QAbstractButton>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace xoq;

namespace {

constexpr float kInterval = 10.0f;  // us a sample
constexpr int kSamples = 1024;
constexpr int kHead[2] = {115, 215};  // the pulses' peaks: heads at 1.15 and 2.15 ms

// Two channels, each a single pulse whose peak is the head the identification finds, so that
// the head can be read off the samples: the largest magnitude. Channel 1's raw wave carries
// a mark of its own (as acquisition leaves one before the identification), not its head.
CQevFile headPile()
{
    CQevFile pile = xoqtest::makePile(2, kSamples, kInterval);
    for (int c = 0; c < 2; ++c) {
        CPileData& raw = pile.m_arrRaw[size_t(c)];
        for (int i = 0; i < kSamples; ++i) {
            const double d = (i - kHead[c]) / 6.0;
            raw.m_arrSamples[size_t(i)] = float(1000.0 * (c + 1) * std::exp(-d * d));
        }
        raw.m_fHeadTime = c == 0 ? 1.15f : 0.5f;
        pile.m_arrProcessed[size_t(c)] = raw;
        pile.m_arrProcessed[size_t(c)].m_fHeadTime = float(kHead[c]) * kInterval / 1000.0f;
    }
    return pile;
}

int headInSamples(const CPileData& w)
{
    int i = -1;
    w.FindMax(true, i);
    return i;
}

int markIndex(const CPileData& w) { return int(std::lround(double(w.m_fHeadTime) * 1000.0 / kInterval)); }

enum class Command { AmpIncrease, RotateForward, ParameterRecovery, RecoverWaveform, MacroAmp, MacroDC };

struct CommandRow {
    Command command;
    const char* name;
    bool nonPit;
    bool findsHeads;  // processes every channel again, which looks for the head when identification is on
};

const CommandRow kCommands[] = {
    {Command::AmpIncrease, "Amplification Increase", false, true},
    {Command::RotateForward, "Rotate Forward", false, true},
    {Command::ParameterRecovery, "Parameter Recovery", false, true},
    {Command::RecoverWaveform, "Recover Waveform", true, false},
    {Command::MacroAmp, "Batch by Macro, exponential amplification only", true, false},
    {Command::MacroDC, "Batch by Macro, DC removal only", true, false},
};

struct XoqViewHeads : xoqtest::ViewFixture {
    QTemporaryDir dir;

    void run(CommandId id)
    {
        CCmdUI ui(id);
        ASSERT_TRUE(view->OnCmdMsg(id, &ui)) << id;
        ASSERT_TRUE(ui.m_bEnabled) << id;
        ASSERT_TRUE(view->RunCommand(id)) << id;
    }
    // Overlap with the first two channels chosen.
    void overlapFirstTwo()
    {
        const auto chooser = xoqtest::whenModal([&](QWidget* dlg) {
            auto* list = findControlAs<QListWidget>(dlg, 1128);
            list->item(0)->setSelected(true);
            list->item(1)->setSelected(true);
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        run(ID_OVERLAP);
    }
    void runCommand(Command c)
    {
        CIniData& s = doc->m_Settings;
        switch (c) {
        case Command::AmpIncrease:
            run(ID_AMP_INCREASE);
            break;
        case Command::RotateForward:
            run(ID_ROTATE_FORWARD);
            break;
        case Command::ParameterRecovery:
            run(ID_PARAMETER_RECOVERY);
            break;
        case Command::RecoverWaveform:
            run(ID_RECOVER_WAVEFORM);
            break;
        case Command::MacroAmp:
        case Command::MacroDC:
            s.m_bMacroOn = 1;
            s.m_MacroSteps = {c == Command::MacroAmp ? uint32_t(MacroExpAmplify) : uint32_t(MacroRemoveDC)};
            s.m_nMacroStepCount = 1;
            s.m_fMacroAmpStart = 0.0f;
            s.m_fMacroAmpFactor = 2.0f;
            run(ID_BATCH_BY_MACRO);
            break;
        }
    }

    // Every mark stands offset[c] samples after its head in the samples shown.
    void expectMarks(const std::string& when, const int (&offset)[2])
    {
        for (int c = 0; c < 2; ++c) {
            const CPileData& w = wave(c);
            EXPECT_EQ(markIndex(w) - headInSamples(w), offset[c])
                << when << ", channel " << c << ": mark at " << w.m_fHeadTime
                << " ms, head in the samples at " << headInSamples(w) * kInterval / 1000.0f << " ms";
        }
    }
    // Lined up on the latest mark: the marks stand together, each on its place of the wave.
    void expectLinedUp(const std::string& when, const int (&offset)[2])
    {
        expectMarks(when, offset);
        EXPECT_EQ(markIndex(wave(0)), markIndex(wave(1))) << when << ": the marks are not lined up";
    }

    void saveAndReopen()
    {
        const QString path = dir.filePath(QStringLiteral("P1.qev"));
        doc->BindPile(CXoqDoc::PileBinding::FileWritten, path, 1);
        ASSERT_TRUE(doc->OnSaveFile());
        doc->m_PileFile = CQevFile();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        settle();
    }
};

// One case of the table: a command with alignment, identification, scope, a mark set by hand
// and a save and reopen before it, or not.
struct Case {
    const CommandRow* row;
    bool align;
    int16_t autoIdentify;
    int all;
    bool byHand;
    bool reopen;

    std::string name() const
    {
        return std::string(row->name) + (align ? ", aligned" : ", not aligned")
            + (autoIdentify ? ", identification on" : ", identification off")
            + (all ? ", all channels" : ", current channel") + (byHand ? ", mark set by hand" : "")
            + (reopen ? ", saved and opened again" : "");
    }
};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const CommandRow& row : kCommands)
        for (bool align : {true, false})
            for (int16_t autoIdentify : {int16_t(0), int16_t(1)})
                for (int all : {0, 1})
                    for (bool byHand : {false, true})
                        for (bool reopen : {false, true})
                            // The default mode works on all channels.
                            if (all || row.nonPit)
                                cases.push_back({&row, align, autoIdentify, all, byHand, reopen});
    return cases;
}

}

// Each command, alignment on and off, automatic identification on and off, one channel or all
// in Non-PIT mode, a mark set by hand or not, and the pile saved and opened again before the
// command or not; then Undo and the command once more.
TEST_F(XoqViewHeads, EveryMarkStandsOnItsHeadAfterEveryCommand)
{
    for (const Case& c : everyCase()) {
        SCOPED_TRACE(c.name());
        CIniData& s = doc->m_Settings;
        s.m_bNonPitMode = c.row->nonPit ? 1 : 0;
        doc->m_bNonPitMode = s.m_bNonPitMode;
        s.m_bAutoIdentify = c.autoIdentify;
        s.m_bAllChannels = int16_t(c.all);
        doc->m_bAlignPileHeads = 1;
        doc->m_nSpectrumKind = 0;
        load(headPile());
        doc->m_pUndo->Clear();  // as opening a pile file does
        ASSERT_EQ(view->m_nCurChannel, 0);
        int offset[2] = {0, 0};
        expectLinedUp("opened", offset);
        if (!c.align) {
            ASSERT_TRUE(doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr));
            ASSERT_EQ(doc->m_bAlignPileHeads, 0);
            expectMarks("alignment switched off", offset);
        }
        if (c.byHand) {
            // At pixel 200 of channel 0: sample 256. In the default mode the channels are
            // processed again, which finds the heads when identification is on.
            const int at = headInSamples(wave(0));
            click(10 + 200, bandY(0));
            run(ID_PILE_HEAD);
            if (c.row->nonPit || !c.autoIdentify)
                offset[0] = 256 - at;
            expectMarks("mark set by hand", offset);
            if (c.align)
                expectLinedUp("mark set by hand", offset);
        }
        if (c.reopen) {
            saveAndReopen();
            expectMarks("opened again", offset);
            if (c.align)
                expectLinedUp("opened again", offset);
        }

        if (c.row->findsHeads && c.autoIdentify)
            offset[0] = offset[1] = 0;
        runCommand(c.row->command);
        expectMarks("after the command", offset);
        doc->UpdateAllViews(nullptr);
        expectMarks("after the next update", offset);
        if (c.align)
            expectLinedUp("after the next update", offset);

        doc->m_pUndo->Undo(*doc);
        runCommand(c.row->command);
        doc->UpdateAllViews(nullptr);
        expectMarks("after Undo and the command again", offset);
        if (c.align)
            expectLinedUp("after Undo and the command again", offset);
    }
}

namespace {

// Three channels of one pulse each, of equal height, with their heads at 1.15, 1.65 and
// 2.15 ms: opened with the alignment on, the first stands moved 100 samples, the second 50.
CQevFile threeHeadPile()
{
    constexpr int kHeads[3] = {115, 165, 215};
    CQevFile pile = xoqtest::makePile(3, kSamples, kInterval);
    for (int c = 0; c < 3; ++c) {
        CPileData& raw = pile.m_arrRaw[size_t(c)];
        for (int i = 0; i < kSamples; ++i) {
            const double d = (i - kHeads[c]) / 6.0;
            raw.m_arrSamples[size_t(i)] = float(1000.0 * std::exp(-d * d));
        }
        pile.m_arrProcessed[size_t(c)] = raw;
        pile.m_arrProcessed[size_t(c)].m_fHeadTime = float(kHeads[c]) * kInterval / 1000.0f;
    }
    return pile;
}

// The samples where a wave has a pulse: its local maxima above half its largest magnitude.
std::vector<int> pulses(const CPileData& w)
{
    const std::vector<float>& x = w.m_arrSamples;
    float top = 0.0f;
    for (float v : x)
        top = std::max(top, std::fabs(v));
    std::vector<int> at;
    for (size_t i = 1; i + 1 < x.size(); ++i)
        if (x[i] > 0.5f * top && x[i] > x[i - 1] && x[i] >= x[i + 1])
            at.push_back(int(i));
    return at;
}

}

// A channel made by overlapping chosen channels stands moved as they do, by the mean of their
// moves: built again from its raw wave (the mean of theirs, pulses at 1.15 and 1.65 ms), its
// mark goes back by as many samples, to the middle of the two pulses, and the alignment
// lines it up with the others again, the mark still between them.
TEST_F(XoqViewHeads, AnOverlappedChannelGoesBackWithTheChannelsItWasMadeOf)
{
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_bAlignPileHeads = 1;
    load(threeHeadPile());
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(markIndex(wave(c)), 215) << c;
    overlapFirstTwo();
    ASSERT_EQ(doc->m_PileFile.m_nWaves, 4);
    EXPECT_EQ(pulses(wave(3)), std::vector<int>{215});
    EXPECT_EQ(markIndex(wave(3)), 215);

    run(ID_PARAMETER_RECOVERY);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pulses(wave(c)), std::vector<int>{215}) << c;
    EXPECT_EQ(pulses(wave(3)), (std::vector<int>{190, 240}));
    EXPECT_EQ(markIndex(wave(3)), 215);
}

// The marks between samples (1.1537 and 1.6537 ms, moved 99 and 49 samples to the latest,
// 2.15 ms): the channel made of the first two starts its rebuild from the mean of their own
// heads, not from the mean shift's whole samples before the mark shown; with the alignment off
// every mark stands where it was, the new channel's in the middle of its blows'.
TEST_F(XoqViewHeads, AnOverlappedChannelStartsFromTheMeanOfItsChannelsOwnHeads)
{
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_bAlignPileHeads = 1;
    CQevFile pile = threeHeadPile();
    const float marks[3] = {1.1537f, 1.6537f, 2.15f};
    for (int c = 0; c < 3; ++c)
        pile.m_arrProcessed[size_t(c)].m_fHeadTime = marks[c];
    load(pile);
    ASSERT_EQ(wave(0).m_nAlignShift, 99);
    ASSERT_EQ(wave(1).m_nAlignShift, 49);
    overlapFirstTwo();
    ASSERT_EQ(doc->m_PileFile.m_nWaves, 4);
    ASSERT_TRUE(doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr));
    ASSERT_EQ(doc->m_bAlignPileHeads, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(wave(c).m_fHeadTime, marks[c]) << c;
    EXPECT_EQ(wave(3).m_fHeadTime, float((double(marks[0]) + double(marks[1])) / 2));
}
