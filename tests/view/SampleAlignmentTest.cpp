// The sample piles through a session in the window, with what the pile-head alignment keeps in
// their reserved bytes: bytes that cannot be true of a wave change nothing a session shows or
// saves, and the edits of the samples shown made while the heads are aligned keep the samples
// the alignment moved out true.
#include "StoredPile.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace xoq;
using xoqtest::storedPile;
using xoqtest::XoqViewWindow;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

int16_t i16At(const QByteArray& b, qsizetype at)
{
    return int16_t(uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8));
}

// Where processed wave i's 34 reserved bytes lie in a pile file of the newest layout: after the
// header (352 bytes to its defects, 8 a defect, 20 after them, 172 of the newest version's
// block; the defect count at 346), the wave count, the raw waves (72 bytes and 4 a sample) and
// the processed waves before it (their spectra of half the transform length at 70 besides), 36
// bytes into the wave.
qsizetype reservedAt(const QByteArray& file, int i)
{
    qsizetype at = 352 + 8 * i16At(file, 346) + 20 + 172;
    const int waves = i16At(file, at);
    at += 2;
    for (int w = 0; w < waves; ++w)
        at += 72 + 4 * qsizetype(i16At(file, at));
    for (int w = 0; w < i; ++w)
        at += 72 + 4 * qsizetype(i16At(file, at)) + 34 + 4 * (i16At(file, at + 70) / 2) + 4;
    return at + 36;
}

QByteArray block(int16_t shift, bool kept = false, float own = kNan, float dropped = 0.0f)
{
    QByteArray b(34, '\0');
    b[0] = char(shift & 0xFF);
    b[1] = char(uint16_t(shift) >> 8);
    if (kept) {
        std::memcpy(b.data() + 2, &own, 4);
        std::memcpy(b.data() + 6, &dropped, 4);
        b[10] = 1;
    }
    return b;
}

float bitsOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Shown {
    std::vector<std::vector<float>> samples;
    std::vector<float> heads, factors;
};

Shown shownOf(const CQevFile& pile)
{
    Shown s;
    for (int i = 0; i < pile.m_nWaves; ++i) {
        const CPileData& w = pile.m_arrProcessed[size_t(i)];
        s.samples.push_back(w.m_arrSamples);
        s.heads.push_back(w.m_fHeadTime);
        s.factors.push_back(w.m_fDisplayFactor);
    }
    return s;
}

void expectSame(const Shown& is, const Shown& want)
{
    ASSERT_EQ(is.heads.size(), want.heads.size());
    for (size_t i = 0; i < is.heads.size(); ++i) {
        EXPECT_TRUE(is.samples[i] == want.samples[i]) << "samples of blow " << i;
        EXPECT_TRUE(sameBits(is.heads[i], want.heads[i])) << "blow " << i << ": head " << is.heads[i] << ", wanted "
                                                         << want.heads[i];
        EXPECT_TRUE(sameBits(is.factors[i], want.factors[i]))
            << "blow " << i << ": factor " << is.factors[i] << ", wanted " << want.factors[i];
    }
}

}

struct SampleAlignment : XoqViewWindow {
    QString pathOf(int i) const
    {
        return dir.path() + (i == 0 ? QStringLiteral("/1-1.QEV") : QStringLiteral("/1-3.QEV"));
    }
    QByteArray original(int i) const
    {
        QFile f(QString::fromUtf8(XOQ_SAMPLE_DIR) + (i == 0 ? QStringLiteral("/1-1.QEV") : QStringLiteral("/1-3.QEV")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The project's pile i (0 or 2) written with processed wave 0's reserved bytes as given,
    // then as a session goes: opened from the list, processed (Amplification Increase, the
    // heads aligned as at start), saved; what it showed, and the reserved bytes it saved.
    Shown session(int entry, const QByteArray& reserved, QByteArray& saved)
    {
        const int i = entry == 0 ? 0 : 1;
        QByteArray bytes = original(i);
        bytes.replace(reservedAt(bytes, 0), 34, reserved);
        QFile f(pathOf(i));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        doc->m_bPileModified = 0;
        EXPECT_TRUE(doc->OpenProjectFile(entry));
        settle();
        run(ID_AMP_INCREASE);
        const Shown shown = shownOf(doc->m_PileFile);
        EXPECT_TRUE(doc->OnSaveFile());
        QFile back(pathOf(i));
        EXPECT_TRUE(back.open(QIODevice::ReadOnly));
        const QByteArray written = back.readAll();
        saved = written.mid(reservedAt(written, 0), 34);
        return shown;
    }
    void run(CommandId id)
    {
        frame->SetActiveView(view);
        ASSERT_TRUE(frame->ExecuteCommand(id)) << id;
        settle();
    }
};

// Bytes damaged, or written by another program, in the reserved block of sample piles 1-1 and
// 1-3 (heads at 1.235 and 1.089 ms, 13.3 and 11.3 ms long), automatic identification off: the
// first processing and the save give the waves, the marks, the display factors and the bytes
// the pile gives with the bytes as far as they can be true (none, or the shift alone). Once
// each became the head mark or a factor of inf or 7.13e7, and was saved.
TEST_F(SampleAlignment, BytesThatCannotBeTrueChangeNothingASessionShowsOrSaves)
{
    QByteArray text = block(0);
    text.replace(2, 8, "ABCDEFGH");
    text[10] = 1;
    const struct Case {
        const char* what;
        QByteArray bytes, truth;
    } cases[] = {
        {"a dropped peak of 1e38", block(0, true, kNan, 1e38f), block(0)},
        {"an own head of 1e30 ms", block(0, true, 1e30f), block(0)},
        {"an own head of -5 ms", block(0, true, -5.0f), block(0)},
        {"an own head of 1000 ms", block(0, true, 1000.0f), block(0)},
        {"\"ABCDEFGH\" in bytes 2 to 9", text, block(0)},
        {"an own head of 0.5 ms and a peak of 3 on a wave not moved", block(0, true, 0.5f, 3.0f), block(0)},
        {"NaN and infinity bits", block(0, true, bitsOf(0x7FC00000), bitsOf(0x7F800000)), block(0)},
        {"an own head of 1000 ms on a wave moved 5 samples", block(5, true, 1000.0f, 0.2f), block(5, true, kNan, 0.2f)},
        {"infinity bits on a wave moved 5 samples", block(5, true, bitsOf(0xFF800000), bitsOf(0x7F800000)), block(5)},
    };
    doc->m_Settings.m_bAutoIdentify = 0;
    for (int entry : {0, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "pile " << entry << ": " << c.what);
            QByteArray savedTrue, saved;
            const Shown truth = session(entry, c.truth, savedTrue);
            const Shown shown = session(entry, c.bytes, saved);
            expectSame(shown, truth);
            for (float f : shown.factors)
                EXPECT_TRUE(std::isfinite(f)) << f;
            EXPECT_EQ(saved, savedTrue) << "saved as the true bytes are";
        }
    }
}

// Sample pile 1-1, identification off, its first blow's head set by hand 20 pixels before the
// head the blows share (so that the alignment moves that blow later) and the pile rotated by
// 300 percent (so that its largest value is its last sample, which the alignment moves out).
// Zero Before Cursor, Cut After Cursor (also on the samples repeated in front of the moved
// wave), a magnify area scaled and an offset of the trace, made on the first blow with the heads
// aligned and then the alignment turned off, give the pile what the same edit at the same place
// of the wave gives made with the alignment off, as the next update processes it: the samples,
// the heads and the display factors. Once a cut gave a factor twice what the same cut unaligned
// gave, its drawn height that of the samples it had cut.
TEST_F(SampleAlignment, AnEditWhileAlignedIsTheSameEditOfTheWaveUnaligned)
{
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_bAlignPileHeads = 1;
    doc->m_bPileModified = 0;
    ASSERT_TRUE(doc->OpenProjectFile(0));
    settle();
    CQevFile& pile = doc->m_PileFile;
    ASSERT_GE(pile.m_nWaves, 2);
    // One sample a pixel: a place of the wave is as many pixels further as it stands moved.
    const int width = view->m_rcWave.right - view->m_rcWave.left;
    pile.SetWaveParam(float(width) / float(pile.m_arrProcessed[0].m_nSamples), 0);
    ASSERT_EQ(view->PixelScale(view->m_rcWave, &pile.m_arrProcessed[0], 0), 1.0f);
    const int head = int(std::lround(pile.m_arrProcessed[0].m_fHeadTime * 1000.0 / pile.m_Header.m_fInterval));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->m_rcWave.left + head - 20, bandY(0)));
    run(ID_PILE_HEAD);
    pile.m_Header.m_nRotation = 300;
    run(ID_AMP_INCREASE);
    const int shift = pile.m_arrProcessed[0].m_nAlignShift;
    ASSERT_GT(shift, 0);
    ASSERT_GT(pile.m_arrProcessed[0].m_fDroppedPeak, 0.0f);
    const CQevFile aligned = pile;

    const int y = bandY(0);
    const int left = view->m_rcWave.left;
    const struct Case {
        const char* what;
        int at;  // sample shown, aligned
        std::function<void(int x)> edit;
    } cases[] = {
        {"Zero Before Cursor", 300, [&](int x) {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
             view->OnZeroBeforeCursor();
         }},
        {"Cut After Cursor", 600, [&](int x) {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
             view->OnCutAfterCursor();
         }},
        {"Cut After Cursor on the samples in front of the wave", 5, [&](int x) {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
             view->OnCutAfterCursor();
         }},
        {"a magnify area scaled", 200, [&](int x) {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
             view->m_rcRegion.left = x;
             view->m_rcRegion.right = x + 500;
             view->ScaleRegion(15);
         }},
        {"an offset", 0, [&](int x) {
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
             view->m_pCurWave->m_fScale = 0.01f;
             view->m_pCurWave->m_fOffset = 12.0f;
             view->ApplyVerticalOffset();
             view->m_pCurWave->m_fOffset = 0.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pile = aligned;
        doc->m_bAlignPileHeads = 1;
        doc->UpdateAllViews(nullptr);
        settle();
        c.edit(left + c.at);
        run(ID_ALIGN_PILE_HEAD);
        ASSERT_EQ(doc->m_bAlignPileHeads, 0);
        doc->UpdateAllViews(nullptr);
        const Shown editedAligned = shownOf(pile);

        pile = aligned;
        doc->m_bAlignPileHeads = 1;
        doc->UpdateAllViews(nullptr);
        settle();
        run(ID_ALIGN_PILE_HEAD);
        // Before the wave's first sample, unaligned, is left of the samples drawn: the cursor
        // stands on the first one.
        c.edit(std::max(left + c.at - shift, left));
        doc->UpdateAllViews(nullptr);
        expectSame(editedAligned, shownOf(pile));
    }
}
