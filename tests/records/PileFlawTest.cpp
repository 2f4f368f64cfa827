/*
 * Exercises the defect marks of a pile header: converting between time and depth, toggling and
 * sorting marks, and turning them into a sentence or a depth list. Headers are built in memory by
 * withMarks, so no pile file is read here. Mark positions are times in ms, and the velocity, 4000
 * m/s unless a test says otherwise, makes each ms 2 m of depth. The sentence tests read their
 * words from a language file, either one written on first use or the program's own tables.
 */
#include "PileFixtures.h"
#include "QevPileInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace xoq;
using namespace piletest;

namespace {

QString flawLang()
{
    // The static initializer writes the file once, before a caller can get the path; later calls
    // reuse it.
    static const QString path = [] {
        const QString p = xoqtest::testHome() + QStringLiteral("/pile_flaw_lang.ini");
        // Severity n takes its word from message 152 + n and type n from 155 + n. Message 136
        // opens the sentence, 137 adds each further mark, and 138 stands alone when there are
        // none. The quotes around 137 keep its leading blank and do not appear in the result.
        writeLanguageFile(p, {
            {136, "From the pile head, about %s is a %s %s."},
            {137, "\" about %s is a %s %s.\""},
            {138, "The body of the pile is integrated."},
            {152, "Slight"}, {153, "General"}, {154, "Serious"},
            {155, "Diameter Reduction"}, {156, "Diameter Expansion"}, {157, "Broken Pile"},
            {158, "Segregation"}, {159, "Mud"}, {160, "Cracks"}, {161, "Defect"},
        });
        return p;
    }();
    return path;
}

CQevPileInfo withMarks(std::vector<CFlaw> marks, int16_t velocity = 4000)
{
    CQevPileInfo h;
    h.m_nVelocity = velocity;
    h.m_Flaws = std::move(marks);
    // The count has to match the list, as it does after a load.
    h.m_nFlawCount = int16_t(h.m_Flaws.size());
    return h;
}

std::vector<float> positions(const CQevPileInfo& h)
{
    std::vector<float> p;
    for (const CFlaw& f : h.m_Flaws)
        p.push_back(f.m_fPosition);
    return p;
}

}

TEST(PileFlaw, ConvertByVelocity)
{
    CQevPileInfo h;
    h.m_nVelocity = 4000;
    h.m_fLength = 12.0f;
    // The wave runs down and back, so depth is time * velocity / 2000: 2 ms give 4 m, and mode 1
    // turns 4 m back into 2 ms. Mode 2 finds the velocity from the pile length, 12 * 2000 / 6 =
    // 4000, and an unknown mode such as 9 does the same. A zero divisor, whether time or velocity,
    // gives 0.
    EXPECT_FLOAT_EQ(h.ConvertByVelocity(2.0f, 0), 4.0f);
    EXPECT_FLOAT_EQ(h.ConvertByVelocity(4.0f, 1), 2.0f);
    EXPECT_FLOAT_EQ(h.ConvertByVelocity(6.0f, 2), 4000.0f);
    EXPECT_FLOAT_EQ(h.ConvertByVelocity(6.0f, 9), 4000.0f);
    EXPECT_EQ(h.ConvertByVelocity(0.0f, 2), 0.0f);
    h.m_nVelocity = 0;
    EXPECT_EQ(h.ConvertByVelocity(4.0f, 1), 0.0f);
}

TEST(PileFlaw, ToggleMatchesWithinTheTimeOfATenthOfAMetre)
{
    // Same type and severity within reach removes the mark. 0.1 m is 0.1 * 2000 / 4000 = 0.05 ms,
    // so 2.04 meets the mark at 2.0 and 2.06 is added as a new one.
    CQevPileInfo near = withMarks({{1, 2.0f, 0}});
    near.ToggleFlaw({1, 2.04f, 0});  // 0.05 ms tolerance at 4000 m/s
    EXPECT_TRUE(near.m_Flaws.empty());
    EXPECT_EQ(near.m_nFlawCount, 0);

    CQevPileInfo far = withMarks({{1, 2.0f, 0}});
    far.ToggleFlaw({1, 2.06f, 0});
    EXPECT_EQ(positions(far), (std::vector<float>{2.0f, 2.06f}));
    EXPECT_EQ(far.m_nFlawCount, 2);

    // Twice the same mark: as it was.
    CQevPileInfo twice = withMarks({{0, 1.0f, 1}});
    twice.ToggleFlaw({3, 5.0f, 2});
    twice.ToggleFlaw({3, 5.0f, 2});
    ASSERT_EQ(twice.m_Flaws.size(), 1u);
    EXPECT_EQ(twice.m_nFlawCount, 1);
    EXPECT_EQ(twice.m_Flaws[0].m_nType, 0);

    // Another severity changes the mark and keeps its position.
    CQevPileInfo change = withMarks({{2, 3.0f, 0}});
    change.ToggleFlaw({2, 3.03f, 2});
    ASSERT_EQ(change.m_Flaws.size(), 1u);
    EXPECT_EQ(change.m_Flaws[0].m_nSeverity, 2);
    EXPECT_EQ(change.m_Flaws[0].m_fPosition, 3.0f);

    // Two marks in reach: only the first in list order.
    CQevPileInfo two = withMarks({{4, 3.02f, 1}, {4, 2.99f, 1}});
    // Both marks lie within 0.05 ms of 3.0. The first call turns the one at 3.02 into type 5
    // without moving it; the second finds it equal and removes it, leaving 2.99.
    two.ToggleFlaw({5, 3.0f, 1});
    EXPECT_EQ(two.m_Flaws[0].m_nType, 5);
    EXPECT_EQ(two.m_Flaws[1].m_nType, 4);
    two.ToggleFlaw({5, 3.0f, 1});
    ASSERT_EQ(two.m_Flaws.size(), 1u);
    EXPECT_EQ(two.m_Flaws[0].m_fPosition, 2.99f);
}

TEST(PileFlaw, SortKeepsEachMarkWhole)
{
    CQevPileInfo h = withMarks({{1, 5.0f, 0}, {2, 3.0f, 1}, {3, 1.0f, 2}});
    h.SortFlaws();
    EXPECT_EQ(positions(h), (std::vector<float>{1.0f, 3.0f, 5.0f}));
    EXPECT_EQ(h.m_Flaws[0].m_nType, 3);
    EXPECT_EQ(h.m_Flaws[0].m_nSeverity, 2);
    EXPECT_EQ(h.m_Flaws[2].m_nType, 1);
    EXPECT_EQ(h.m_Flaws[2].m_nSeverity, 0);
}

TEST(PileFlaw, DescriptionSentence)
{
    CQevPileInfo none = withMarks({});
    none.GetFlawDescription(2, flawLang());
    EXPECT_EQ(CQevPileInfo::FieldText(none.m_szEvaluation), QStringLiteral("The body of the pile is integrated."));

    // 1.625 ms is 3.25 m and 4.0 ms is 8.00 m. The first argument sets the number of decimals,
    // hence 8.0 further down.
    CQevPileInfo two = withMarks({{4, 1.625f, 0}, {2, 4.0f, 2}});
    two.GetFlawDescription(2, flawLang());
    EXPECT_EQ(CQevPileInfo::FieldText(two.m_szEvaluation),
              QStringLiteral("From the pile head, about 3.25m is a Slight Mud. about 8.00m is a Serious Broken Pile."));
    two.GetFlawDescription(1, flawLang());
    EXPECT_TRUE(CQevPileInfo::FieldText(two.m_szEvaluation).contains(QStringLiteral("about 8.0m is")));

    // Longer than 100 characters: the first 99 are kept.
    CQevPileInfo many = withMarks({{1, 1.0f, 1}, {1, 2.0f, 1}, {1, 3.0f, 1}, {1, 4.0f, 1}});
    many.GetFlawDescription(2, flawLang());
    // Two of the four marks are enough for the comparison, since their text already has 109
    // characters.
    const QString full = QStringLiteral("From the pile head, about 2.00m is a General Diameter Expansion."
                                        " about 4.00m is a General Diameter Expansion.");
    EXPECT_EQ(CQevPileInfo::FieldText(many.m_szEvaluation), full.left(99));
}

// The sentence as the program's own tables make it, in both versions of each: the English one
// spaced between words and between sentences, the Chinese one without blanks.
TEST(PileFlaw, DescriptionSentenceOfTheProgramsTables)
{
    const std::vector<CFlaw> one = {{1, 2.0f, 0}};
    const std::vector<CFlaw> two = {{4, 1.0f, 0}, {5, 2.0f, 1}};
    const std::vector<CFlaw> three = {{0, 1.625f, 0}, {2, 4.0f, 2}, {6, 5.0f, 1}};
    // The Chinese sentences stay whole: the longest needs 70 bytes even at two bytes for each
    // Chinese character.
    const struct {
        const char* table;
        std::vector<CFlaw> marks;
        const char* sentence;  // UTF-8
    } cases[] = {
        {"Language_Eng.ini", one, "From the pile head, about 4.00m is a Slight Diameter Expansion."},
        {"Language_Eng.ini", two, "From the pile head, about 2.00m is a Slight Mud. About 4.00m is a General Cracks."},
        // Past 100 characters: the first 99 are kept.
        {"Language_Eng.ini", three,
         "From the pile head, about 3.25m is a Slight Diameter Reduction. About 8.00m is a Serious Broken Pil"},
        {"Language_Ch.ini", one, "距桩顶约4.00m处有轻微扩径。"},
        {"Language_Ch.ini", two, "距桩顶约2.00m处有轻微夹泥。约4.00m处有一般裂缝。"},
        {"Language_Ch.ini", three, "距桩顶约3.25m处有轻微缩径。约8.00m处有严重断桩。约10.00m处有一般缺陷。"},
    };
    for (const char* version : {"1033", "2052"}) {
        for (const auto& c : cases) {
            const QString table = QStringLiteral(":/lang/%1/%2").arg(QLatin1String(version), QLatin1String(c.table));
            CQevPileInfo h = withMarks(c.marks);
            h.GetFlawDescription(2, table);
            EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), QString::fromUtf8(c.sentence)) << table.toStdString();
        }
    }
}

TEST(PileFlaw, DepthTextAndLastPosition)
{
    // The depth text skips the mark of type -1, keeps list order and prints the stored position
    // with three decimals, without converting it by velocity.
    CQevPileInfo h = withMarks({{0, 12.5f, 0}, {-1, 25.0f, 0}, {3, 20.125f, 1}});
    EXPECT_EQ(h.GetFlawDepthText(), QStringLiteral("12.500,20.125"));
    EXPECT_EQ(h.GetMaxFlawPosition(), 25.0f);  // the empty slot still counts here

    CQevPileInfo none = withMarks({});
    EXPECT_EQ(none.GetFlawDepthText(), QString());
    EXPECT_EQ(none.GetMaxFlawPosition(), -1.0f);

    // -1 is kept for an empty list; with marks present the result does not fall below 0.
    CQevPileInfo negative = withMarks({{0, -3.0f, 0}});
    EXPECT_EQ(negative.GetMaxFlawPosition(), 0.0f);
}
