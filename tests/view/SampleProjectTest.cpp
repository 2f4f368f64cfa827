// The bundled sample project as a field test leaves it: opening a sample pile, binding it to
// the waveform view and processing it moves none of its marks; a toe set on its toe echo gives
// back its wave velocity; the echoes lie at the marks, the four piles carry the four integrity
// classes with the defect sentences the program writes, and the committed files are what the
// generator writes today.
#include "StoredPile.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

using namespace xoq;
using xoqtest::XoqViewWindow;
using xoqtest::storedPile;

namespace {

const char* const kEnglish = ":/lang/1033/Language_Eng.ini";

// Everything a processing step could move that the user placed or read off a pile.
struct Marks {
    std::vector<float> heads, toes;
    float headTime = 0, toeTime = 0, length = 0;
    int16_t velocity = 0, flawCount = 0, integrityClass = 0;
    std::vector<CFlaw> flaws;
    QString evaluation;

    bool operator==(const Marks& o) const
    {
        auto sameFlaws = [&] {
            return std::equal(flaws.begin(), flaws.end(), o.flaws.begin(), o.flaws.end(), [](const CFlaw& a, const CFlaw& b) {
                return a.m_nType == b.m_nType && a.m_fPosition == b.m_fPosition && a.m_nSeverity == b.m_nSeverity;
            });
        };
        return heads == o.heads && toes == o.toes && headTime == o.headTime && toeTime == o.toeTime
            && length == o.length && velocity == o.velocity && flawCount == o.flawCount
            && integrityClass == o.integrityClass && sameFlaws() && evaluation == o.evaluation;
    }
};

void PrintTo(const Marks& m, std::ostream* os)
{
    *os << "heads";
    for (float h : m.heads)
        *os << ' ' << h;
    *os << ", toes";
    for (float t : m.toes)
        *os << ' ' << t;
    *os << ", header " << m.headTime << '/' << m.toeTime << ", " << m.length << " m, " << m.velocity << " m/s, class "
        << m.integrityClass << ", " << m.flawCount << " defects";
    for (const CFlaw& f : m.flaws)
        *os << " (" << f.m_nType << ' ' << f.m_fPosition << ' ' << f.m_nSeverity << ')';
    *os << ", \"" << qPrintable(m.evaluation) << '"';
}

Marks marksOf(const CQevFile& pile)
{
    Marks m;
    for (int i = 0; i < pile.m_nWaves; ++i) {
        m.heads.push_back(pile.m_arrProcessed[size_t(i)].m_fHeadTime);
        m.toes.push_back(pile.m_arrProcessed[size_t(i)].m_fToeTime);
    }
    const CQevPileInfo& h = pile.m_Header;
    m.headTime = h.m_fHeadTime;
    m.toeTime = h.m_fToeTime;
    m.length = h.m_fLength;
    m.velocity = h.m_nVelocity;
    m.flawCount = h.m_nFlawCount;
    m.integrityClass = h.m_nIntegrityClass;
    m.flaws = h.m_Flaws;
    m.evaluation = CQevPileInfo::FieldText(h.m_szEvaluation);
    return m;
}

QStringList samplePiles()
{
    return QDir(xoqtest::sampleDir()).entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
}

int sampleOf(float ms, const CQevPileInfo& h) { return int(std::lround(ms * 1000.0 / h.m_fInterval)); }

// Where the lobe of the given sign near sample target peaks, and how high.
struct Lobe {
    int at;
    float height;
};
Lobe lobeNear(const CPileData& w, int target, int sign, int reach)
{
    Lobe best{target, sign * w.m_arrSamples[size_t(target)]};
    for (int i = target - reach; i <= target + reach; ++i)
        if (sign * w.m_arrSamples[size_t(i)] > best.height)
            best = {i, sign * w.m_arrSamples[size_t(i)]};
    return best;
}

}

struct SampleProject : XoqViewWindow {
    // The project's pile i, opened as the pile list opens it.
    void open(int i)
    {
        doc->m_bPileModified = 0;
        ASSERT_TRUE(doc->OpenProjectFile(i));
        settle();
    }
    CQevFile stored(int i) const { return storedPile(dir.path() + u'/' + samplePiles()[i]); }
    Marks marks() const { return marksOf(doc->m_PileFile); }
    void run(CommandId id)
    {
        frame->SetActiveView(view);
        ASSERT_TRUE(frame->ExecuteCommand(id)) << id;
        settle();
    }
};

TEST_F(SampleProject, HasFourPilesOfOneToThreeBlows)
{
    ASSERT_EQ(samplePiles().size(), 4);
    ASSERT_EQ(doc->m_Project.m_nEntries, 4);
    for (int i = 0; i < 4; ++i) {
        const CQevFile pile = stored(i);
        EXPECT_GE(pile.m_nWaves, 1) << i;
        EXPECT_LE(pile.m_nWaves, 3) << i;
    }
}

// The binding either lines the heads up or processes every channel again, with or without
// automatic head identification: every way leaves the stored marks and processed waves.
TEST_F(SampleProject, OpeningAndBindingMoveNoMark)
{
    struct Case {
        bool align;
        int16_t autoIdentify;
    };
    for (const Case c : {Case{true, 1}, Case{false, 1}, Case{false, 0}, Case{true, 0}}) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "pile " << i << " align " << c.align << " auto " << c.autoIdentify);
            doc->m_bAlignPileHeads = c.align ? 1 : 0;
            doc->m_Settings.m_bAutoIdentify = c.autoIdentify;
            open(i);
            doc->UpdateAllViews(nullptr);
            const CQevFile was = stored(i);
            EXPECT_EQ(marks(), marksOf(was));
            for (int w = 0; w < was.m_nWaves; ++w)
                EXPECT_EQ(doc->m_PileFile.m_arrProcessed[size_t(w)].m_arrSamples, was.m_arrProcessed[size_t(w)].m_arrSamples)
                    << "wave " << w;
        }
    }
}

// Commands that process every channel again and come back to the stored parameters.
TEST_F(SampleProject, ProcessingCommandsAndTheirUndoMoveNoMark)
{
    const std::vector<std::vector<CommandId>> runs = {
        {ID_REMOVE_DC},
        {ID_AMP_INCREASE, ID_AMP_DECREASE},
        {ID_ROTATE_FORWARD, ID_ROTATE_REVERSE},
        {ID_PARAMETER_RECOVERY},
        {ID_REMOVE_DC, ID_AMP_INCREASE, ID_REMOVE_DC, ID_AMP_DECREASE},
        {ID_INTEGRATE, ID_INTEGRATE},
    };
    for (int i = 0; i < 4; ++i) {
        const bool integrates = stored(i).m_Header.m_nIntegrate == 1;
        for (const auto& commands : runs) {
            // Parameter Recovery clears the integration too: on an accelerometer's record the
            // heads then stand on the acceleration, as the user asked. Integrate is for them only.
            const bool clearsIntegration = std::count(commands.begin(), commands.end(), ID_PARAMETER_RECOVERY) > 0;
            const bool toggles = std::count(commands.begin(), commands.end(), ID_INTEGRATE) > 0;
            if ((integrates && clearsIntegration) || (!integrates && toggles))
                continue;
            SCOPED_TRACE(testing::Message() << "pile " << i << ", " << commands.size() << " commands from " << commands[0]);
            open(i);
            const Marks was = marksOf(stored(i));
            for (CommandId id : commands)
                run(id);
            EXPECT_EQ(marks(), was);
            for (size_t k = 0; k < commands.size(); ++k)
                run(ID_UNDO);
            EXPECT_EQ(marks(), was) << "undone";
            for (size_t k = 0; k < commands.size(); ++k)
                run(ID_REDO);
            EXPECT_EQ(marks(), was) << "redone";
        }
    }
}

TEST_F(SampleProject, UndoOfAnAmplificationStepBringsTheStoredMarksBack)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "pile " << i);
        open(i);
        const Marks was = marks();
        run(ID_AMP_INCREASE);
        const Marks amplified = marks();
        run(ID_UNDO);
        EXPECT_EQ(marks(), was);
        run(ID_REDO);
        EXPECT_EQ(marks(), amplified);
    }
}

// After a first processing, clicking on the peak of the toe echo and setting the toe there
// computes the velocity back from the pile length: it may differ only by what half a pixel of
// cursor is worth. A broken pile shows no toe echo to click on.
TEST_F(SampleProject, AToeSetOnTheToeEchoGivesBackTheVelocity)
{
    int clicked = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "pile " << i);
        open(i);
        const CQevPileInfo& h = doc->m_PileFile.m_Header;
        if (std::any_of(h.m_Flaws.begin(), h.m_Flaws.end(), [](const CFlaw& f) { return f.m_nType == 2; }))
            continue;
        run(ID_REMOVE_DC);
        const int16_t velocity = h.m_nVelocity;
        const float length = h.m_fLength;
        const CPileData& w = doc->m_PileFile.m_arrProcessed[0];
        const int head = sampleOf(w.m_fHeadTime, h), toe = sampleOf(w.m_fToeTime, h);
        const Lobe echo = lobeNear(w, head + toe, 1, toe / 5);
        const float perPixel = view->PixelScale(view->m_rcWave, &w, 0);
        const int x = view->m_rcWave.left + int(std::lround(echo.at / perPixel));
        const double halfPixelMs = perPixel / 2 * h.m_fInterval / 1000.0;
        const double tolerance = velocity * halfPixelMs / w.m_fToeTime + 1.0;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, bandY(0)));
        run(ID_PILE_TOE);
        EXPECT_LE(std::abs(h.m_nVelocity - velocity), tolerance) << h.m_nVelocity << " for " << velocity;
        EXPECT_EQ(h.m_fLength, length);
        EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join('|'));
        ++clicked;
    }
    EXPECT_EQ(clicked, 3);
}

// The impact peaks at the head; a sound or defective shaft sends the toe echo back with the
// impact's sign at the toe mark, a break hides the toe; a reduction or a break echoes with the
// impact's sign at its mark, an expansion with the opposite sign.
TEST_F(SampleProject, TheEchoesLieAtTheirMarksInEveryBlow)
{
    for (int i = 0; i < 4; ++i) {
        const CQevFile pile = stored(i);
        const CQevPileInfo& h = pile.m_Header;
        const bool broken = std::any_of(h.m_Flaws.begin(), h.m_Flaws.end(), [](const CFlaw& f) { return f.m_nType == 2; });
        for (int b = 0; b < pile.m_nWaves; ++b) {
            SCOPED_TRACE(testing::Message() << "pile " << i << " blow " << b);
            const CPileData& w = pile.m_arrProcessed[size_t(b)];
            const int head = sampleOf(w.m_fHeadTime, h);
            int largest = 0;
            w.FindMax(true, largest);
            EXPECT_NEAR(largest, head, 3) << "the impact is the strongest lobe";
            const float impact = std::fabs(w.m_arrSamples[size_t(head)]);
            const int reach = sampleOf(0.25f, h);
            const int toe = head + sampleOf(w.m_fToeTime, h);
            const Lobe toeEcho = lobeNear(w, toe, 1, reach);
            if (!broken) {
                EXPECT_NEAR(toeEcho.at, toe, 1) << "the toe echo peaks at the toe mark";
                EXPECT_GT(toeEcho.height, 0.1f * impact);
            } else {
                EXPECT_LT(toeEcho.height, 0.1f * impact) << "a broken pile shows no toe";
            }
            for (const CFlaw& f : h.m_Flaws) {
                const int at = head + sampleOf(f.m_fPosition, h);
                const Lobe echo = lobeNear(w, at, f.m_nType == 1 ? -1 : 1, reach);
                EXPECT_NEAR(echo.at, at, 1) << "defect type " << f.m_nType;
                EXPECT_GT(echo.height, 0.08f * impact);
            }
        }
    }
}

// Class I for no defect, and one class worse for each step of the worst defect's severity;
// the evaluation is the sentence the defect command writes; the project counts each class once.
TEST_F(SampleProject, EachClassOnceWithItsDefectSentence)
{
    std::multiset<int> classes;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "pile " << i);
        CQevFile pile = stored(i);
        CQevPileInfo& h = pile.m_Header;
        int worst = -1;
        for (const CFlaw& f : h.m_Flaws)
            worst = std::max<int>(worst, f.m_nSeverity);
        EXPECT_EQ(h.m_nIntegrityClass, worst + 1);
        classes.insert(h.m_nIntegrityClass);
        const QString evaluation = CQevPileInfo::FieldText(h.m_szEvaluation);
        h.GetFlawDescription(2, QString::fromLatin1(kEnglish));
        EXPECT_EQ(evaluation, CQevPileInfo::FieldText(h.m_szEvaluation));
        EXPECT_FALSE(evaluation.isEmpty());
    }
    EXPECT_EQ(classes, (std::multiset<int>{0, 1, 2, 3}));
    const CQevComInfo& info = doc->m_Project.m_Info;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(info.m_nClassCount[c], 1) << "class " << c;
}

TEST_F(SampleProject, TheCommittedFilesAreWhatTheGeneratorWrites)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gen;
    gen.start(QStringLiteral(XOQ_SAMPLE_GENERATOR), {out.path()});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().constData();
    const QDir made(out.path()), committed(xoqtest::sampleDir());
    ASSERT_EQ(made.entryList(QDir::Files, QDir::Name), committed.entryList(QDir::Files, QDir::Name));
    for (const QString& name : made.entryList(QDir::Files, QDir::Name)) {
        QFile a(made.filePath(name)), b(committed.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << qPrintable(name) << " differs: run make_sample_project examples/sample";
    }
}

namespace {

// The samples and heads of the waves shown, bit for bit, and their display factors within one
// float step: a command and its opposite round the factor between them once, and what the
// rounding lost does not come back.
struct Shown {
    std::vector<std::vector<float>> samples;
    std::vector<float> heads, factors;
    bool operator==(const Shown& o) const
    {
        auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
        };
        if (samples.size() != o.samples.size() || !same(heads, o.heads) || factors.size() != o.factors.size())
            return false;
        for (size_t w = 0; w < samples.size(); ++w)
            if (!same(samples[w], o.samples[w]))
                return false;
        for (size_t w = 0; w < factors.size(); ++w)
            if (factors[w] != o.factors[w] && std::nextafter(factors[w], o.factors[w]) != o.factors[w])
                return false;
        return true;
    }
};

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "heads";
    for (float h : s.heads)
        *os << ' ' << h;
    *os << ", factors";
    for (float f : s.factors)
        *os << ' ' << f;
}

Shown shownOf(const CQevFile& pile)
{
    Shown s;
    for (const CPileData& w : pile.m_arrProcessed) {
        s.samples.push_back(w.m_arrSamples);
        s.heads.push_back(w.m_fHeadTime);
        s.factors.push_back(w.m_fDisplayFactor);
    }
    return s;
}

}

// As a new user tries it, the heads aligned (as at start) and automatic identification off: on
// each sample pile with two blows or more (of a velocity sensor, or of an accelerometer and
// integrated at every processing), a head set by hand on the first
// blow 20 pixels before the head the blows share, which moves that blow, or on the second blow
// 20 pixels after it, which moves the blows never touched. Amplification Increase and Decrease
// then give the waves the mark's processing gave; turning the alignment off shows every head
// where it was set or stored, and the readout at the spot clicked reads DT = 0.
TEST_F(SampleProject, AHeadSetByHandWithTheHeadsAlignedStaysWhereItWasSet)
{
    struct Case {
        int blow;
        int pixels;  // from the shared head
    } cases[] = {{0, -20}, {1, 20}};
    doc->m_Settings.m_bAutoIdentify = 0;
    int tried = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            const CQevFile was = stored(i);
            if (was.m_nWaves < 2)
                continue;
            SCOPED_TRACE(testing::Message() << "pile " << i << ", blow " << c.blow << ", " << c.pixels << " pixels");
            ++tried;
            doc->m_bAlignPileHeads = 1;
            open(i);
            const CPileData& marked = doc->m_PileFile.m_arrProcessed[size_t(c.blow)];
            const float perPixel = view->PixelScale(view->m_rcWave, &marked, 0);
            const int x = view->m_rcWave.left + int(sampleOf(marked.m_fHeadTime, was.m_Header) / perPixel) + c.pixels;
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, bandY(c.blow)));
            ASSERT_EQ(view->m_nCurChannel, c.blow);
            const float set = view->m_fCursorTime;
            run(ID_PILE_HEAD);
            for (int w = 0; w < was.m_nWaves; ++w)
                ASSERT_EQ(doc->m_PileFile.m_arrProcessed[size_t(w)].m_nAlignShift > 0, (w == c.blow) == (c.pixels < 0))
                    << "blow " << w << " stands moved or not";
            const Shown shown = shownOf(doc->m_PileFile);
            for (int k = 0; k < 2; ++k) {
                run(ID_AMP_INCREASE);
                run(ID_AMP_DECREASE);
                EXPECT_EQ(shownOf(doc->m_PileFile), shown) << "F5 and F6, " << k + 1 << " times";
            }
            run(ID_ALIGN_PILE_HEAD);
            ASSERT_EQ(doc->m_bAlignPileHeads, 0);
            for (int w = 0; w < was.m_nWaves; ++w)
                EXPECT_EQ(doc->m_PileFile.m_arrProcessed[size_t(w)].m_fHeadTime,
                          w == c.blow ? set : was.m_arrProcessed[size_t(w)].m_fHeadTime)
                    << "blow " << w;
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, bandY(c.blow)));
            EXPECT_EQ(view->m_fCursorDeltaTime, 0.0f);
            EXPECT_TRUE(view->CursorReadoutText(0).contains(QLatin1String(",DT=0.000ms,")))
                << qPrintable(view->CursorReadoutText(0));
        }
    }
    EXPECT_GE(tried, 2);
}

// The first sample pile rotated by 300 percent, so that its largest value is its last sample,
// which the alignment moves out (its first blow's head set by hand a little earlier than the
// others', identification off, so that the blow stands moved): Amplification Increase and
// Decrease, again and again and after saving and opening the pile, give the display factors
// the first of them gave.
TEST_F(SampleProject, ALargestValueTheAlignmentMovesOutKeepsTheDisplayFactor)
{
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_bAlignPileHeads = 1;
    open(0);
    CQevFile& pile = doc->m_PileFile;
    ASSERT_GE(pile.m_nWaves, 2);
    const CPileData& moved = pile.m_arrProcessed[0];
    const float perPixel = view->PixelScale(view->m_rcWave, &moved, 0);
    const int x = view->m_rcWave.left + int(sampleOf(moved.m_fHeadTime, pile.m_Header) / perPixel) - 20;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, bandY(0)));
    run(ID_PILE_HEAD);
    pile.m_Header.m_nRotation = 300;
    run(ID_AMP_INCREASE);
    ASSERT_GT(moved.m_nAlignShift, 0);
    float shownLargest = 0.0f;
    for (float v : moved.m_arrSamples)
        shownLargest = std::max(shownLargest, std::fabs(v));
    ASSERT_GT(moved.m_fDroppedPeak, shownLargest) << "the largest value lies in what the alignment moved out";
    const Shown increased = shownOf(pile);
    run(ID_AMP_DECREASE);
    const Shown decreased = shownOf(pile);
    for (int k = 0; k < 3; ++k) {
        run(ID_AMP_INCREASE);
        EXPECT_EQ(shownOf(pile), increased) << "F5, " << k + 2 << " times";
        run(ID_AMP_DECREASE);
        EXPECT_EQ(shownOf(pile), decreased) << "F6, " << k + 2 << " times";
    }
    ASSERT_TRUE(doc->OnSaveFile());
    open(1);
    open(0);
    EXPECT_EQ(shownOf(pile), decreased) << "opened again";
    run(ID_AMP_INCREASE);
    EXPECT_EQ(shownOf(pile), increased) << "F5 after opening again";
}
