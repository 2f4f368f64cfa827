// The processing group of the information area: each parameter edit with its bounds, the
// undo snapshot and the processing run it causes (checked against a separate engine run on
// a copy of the pile), the spin buttons, the two buttons, the slider and the spectrum length.
#include "InfoViewFixture.h"

#include "common/TextConvert.h"
#include "records/IniData.h"
#include "TestEnv.h"

#include <QFile>

using namespace xoq;
using xoqtest::InfoFixture;

namespace {

// Operates the processing controls as a user would and checks the field text, the header value,
// the undo count and the processed samples that result. The usual path is to load a pile, copy it,
// make the edit, and let reference apply the same header change to the copy and process it with
// its own engine; expectProcessed then compares the samples. The copy has to be taken before the
// edit, and the undo list is cleared where a test needs its count to start at zero. Edits that
// leave the stored value as it was are expected to push no snapshot.
CSpinButton* spinOf(CInfoView& v, int id) { return findControlAs<CSpinButton>(v.Form(), id); }

}

TEST_F(InfoFixture, EachParameterEditStoresItsBoundedValueAndProcessesAllWaves)
{
    // A null expected function marks an entry whose bounded value equals the one already stored,
    // such as -4 becoming 0. Those entries must leave neither a snapshot nor a modified mark.
    // Elsewhere the typed text is pulled to the nearest bound: 12 becomes 8 for the wavelet
    // factor, 250 becomes 100 for the amplification factor, and 7 becomes 0.8 × 8 = 6.4 for the
    // amplification start.
    const struct {
        int id;
        const char* typed;
        const char* shownText;
        std::function<void(CQevPileInfo&)> expected;
        std::function<bool(const CQevPileInfo&)> stored;
    } cases[] = {
        {1032, "9", "9", [](CQevPileInfo& h) { h.m_nSmoothPoints = 9; },
         [](const CQevPileInfo& h) { return h.m_nSmoothPoints == 9; }},
        {1032, "-4", "0", nullptr, nullptr},  // becomes 0, the value it had: nothing happens
        {1047, "-30", "-30", [](CQevPileInfo& h) { h.m_nRotation = -30; },
         [](const CQevPileInfo& h) { return h.m_nRotation == -30; }},
        // The 16-bit fields take the nearest value they can hold, never a wrapped one.
        {1032, "65539", "32767", [](CQevPileInfo& h) { h.m_nSmoothPoints = 32767; },
         [](const CQevPileInfo& h) { return h.m_nSmoothPoints == 32767; }},
        {1047, "40000", "32767", [](CQevPileInfo& h) { h.m_nRotation = 32767; },
         [](const CQevPileInfo& h) { return h.m_nRotation == 32767; }},
        {1047, "-40000", "-32768", [](CQevPileInfo& h) { h.m_nRotation = -32768; },
         [](const CQevPileInfo& h) { return h.m_nRotation == -32768; }},
        {1181, "2.5", "2.5", [](CQevPileInfo& h) { h.m_fWaveletFactor = 2.5f; },
         [](const CQevPileInfo& h) { return h.m_fWaveletFactor == 2.5f; }},
        {1181, "12", "8", [](CQevPileInfo& h) { h.m_fWaveletFactor = 8.0f; },
         [](const CQevPileInfo& h) { return h.m_fWaveletFactor == 8.0f; }},
        {1041, "5", "5", [](CQevPileInfo& h) { h.m_fAmpFactor = 5.0f; },
         [](const CQevPileInfo& h) { return h.m_fAmpFactor == 5.0f; }},
        {1041, "250", "100", [](CQevPileInfo& h) { h.m_fAmpFactor = 100.0f; },
         [](const CQevPileInfo& h) { return h.m_fAmpFactor == 100.0f; }},
        {1041, "0.5", "1", nullptr, nullptr},  // the factor was 1 already
        {1017, "2", "2", [](CQevPileInfo& h) { h.m_fAmpStart = 2.0f; },
         [](const CQevPileInfo& h) { return h.m_fAmpStart == 2.0f; }},
        {1017, "7", "6.4", [](CQevPileInfo& h) { h.m_fAmpStart = 0.8f * 8.0f; },
         [](const CQevPileInfo& h) { return h.m_fAmpStart == 0.8f * 8.0f; }},
    };
    for (const auto& c : cases) {
        CQevFile f = xoqtest::makePile(3, 1024);
        // Kind 2 would disable the factor and start fields, as
        // FullScaleAmplificationDisablesFactorAndStart shows, so the cases run with kind 1.
        f.m_Header.m_nAmpType = 1;
        load(f);
        doc->m_pUndo->Clear();
        // Taken from the document after loading, so the reference run starts from exactly what the
        // edit starts from.
        const CQevFile before = doc->m_PileFile;
        enterText(c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.id), QString::fromLatin1(c.shownText)) << c.id << " " << c.typed;
        if (!c.expected) {
            EXPECT_EQ(undoCount(), 0) << c.id << " " << c.typed;
            EXPECT_EQ(doc->m_bPileModified, 0) << c.id << " " << c.typed;
            continue;
        }
        EXPECT_TRUE(c.stored(header())) << c.id << " " << c.typed;
        EXPECT_EQ(undoCount(), 1) << c.id << " " << c.typed;
        EXPECT_EQ(doc->m_bPileModified, 1) << c.id << " " << c.typed;
        expectProcessed(reference(before, c.expected));
        // Without this check an edit that processed nothing could pass if the reference run
        // changed nothing either. Wave 2 is looked at because the current wave is 0, which shows
        // that the run went beyond it.
        EXPECT_TRUE(processedDiffersFromRaw(2)) << c.id << " " << c.typed;
    }
}

TEST_F(InfoFixture, CutOffsAreClampedAndFollowTheFilterKind)
{
    loadWaves();
    const struct {
        int index;
        bool low;
        // The list index is one more than the stored filter type, so "None" at index 0 is stored
        // as -1. Type 0 uses the high cut, type 1 the low cut and type 2 both. Index 0 comes last
        // to show that the fields are disabled again.
        bool high;
    } kinds[] = {{1, false, true}, {2, true, false}, {3, true, true}, {0, false, false}};
    for (const auto& k : kinds) {
        choose(1175, k.index);
        EXPECT_EQ(header().m_nFilterType, k.index - 1);
        EXPECT_EQ(enabled(1045), k.low) << k.index;
        EXPECT_EQ(enabled(1046), k.high) << k.index;
        EXPECT_EQ(enabled(1193), k.low) << k.index;
    }
    // The count is kept instead of cleared, since the loop above has already pushed snapshots.
    const int pushes = undoCount();
    choose(1175, 0);  // the same kind again
    EXPECT_EQ(undoCount(), pushes);

    choose(1175, 3);
    const CQevFile before = doc->m_PileFile;
    // The high cut ends at 5000, and the low cut is held between 0 and 500.
    enterText(1046, QStringLiteral("6000"));
    EXPECT_EQ(header().m_fHighCut, 5000.0f);
    EXPECT_EQ(text(1046), QStringLiteral("5000"));
    enterText(1045, QStringLiteral("-3"));
    EXPECT_EQ(header().m_fLowCut, 0.0f);
    EXPECT_EQ(text(1045), QStringLiteral("0"));
    enterText(1045, QStringLiteral("800"));
    EXPECT_EQ(header().m_fLowCut, 500.0f);
    // Three edits ran one after another, yet the expected samples come from a single run with the
    // final values. Each run must therefore start from the raw waves and not from the previous
    // result.
    expectProcessed(reference(before, [](CQevPileInfo& h) {
        h.m_nFilterType = 2;
        h.m_fLowCut = 500.0f;
        h.m_fHighCut = 5000.0f;
    }));
    EXPECT_TRUE(processedDiffersFromRaw(0));
}

TEST_F(InfoFixture, FullScaleAmplificationDisablesFactorAndStart)
{
    loadWaves();
    const CQevFile before = doc->m_PileFile;
    // Kind 2 disables the factor, its spin button 1190 and the start value; going back to kind 0
    // below enables the fields again.
    choose(1174, 2);
    EXPECT_EQ(header().m_nAmpType, 2);
    EXPECT_FALSE(enabled(1041));
    EXPECT_FALSE(enabled(1017));
    EXPECT_FALSE(enabled(1190));
    EXPECT_EQ(undoCount(), 1);
    expectProcessed(reference(before, [](CQevPileInfo& h) { h.m_nAmpType = 2; }));
    choose(1174, 0);
    EXPECT_TRUE(enabled(1041));
    EXPECT_TRUE(enabled(1017));
}

TEST_F(InfoFixture, AmplificationStartRefusesText)
{
    loadWaves();
    // A decimal comma is not accepted as a number. The field returns to the stored 0 and no
    // snapshot is pushed. The message ends in an exclamation mark here and in a full stop for the
    // factor, and both texts are compared exactly.
    enterText(1017, QStringLiteral("1,5"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please enter a number!")});
    EXPECT_EQ(text(1017), QStringLiteral("0"));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, AFactorThatIsNoNumberKeepsItsValue)
{
    loadWaves();
    // Text that is no number is refused with a message, whereas a number out of range is silently
    // moved to its bound.
    enterText(1041, QStringLiteral("abc"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please enter a number.")});
    EXPECT_EQ(text(1041), QStringLiteral("1"));
    EXPECT_EQ(header().m_fAmpFactor, 1.0f);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, EachSpinClickIsOneEdit)
{
    loadWaves();
    const CQevFile before = doc->m_PileFile;
    CSpinButton* smooth = spinOf(*view, 1191);
    ASSERT_TRUE(smooth);
    EXPECT_EQ(smooth->Step(), 5);
    EXPECT_EQ(smooth->Upper(), 512);
    // True is the upward arrow: one click adds the step of 5 to the 0 in the field, and counts as
    // one edit with one snapshot.
    smooth->Click(true);
    EXPECT_EQ(text(1032), QStringLiteral("5"));
    EXPECT_EQ(header().m_nSmoothPoints, 5);
    EXPECT_EQ(undoCount(), 1);
    expectProcessed(reference(before, [](CQevPileInfo& h) { h.m_nSmoothPoints = 5; }));

    // The spin starts from the edit's text.
    enterText(1047, QStringLiteral("35"));
    // The rotation spin steps by 10, so the downward arrow takes 35 to 25.
    spinOf(*view, 1192)->Click(false);
    EXPECT_EQ(header().m_nRotation, 25);

    // The wavelet spin counts tenths and writes the factor itself.
    spinOf(*view, 1189)->Click(true);
    EXPECT_EQ(text(1181), QStringLiteral("0.1"));
    EXPECT_FLOAT_EQ(header().m_fWaveletFactor, 0.1f);
    // The header is changed directly, so the view has to be updated before the spin knows the
    // value. It then stands at 79 tenths; the first click gives 80, which is 8.0, and the second
    // has nowhere to go.
    header().m_fWaveletFactor = 7.95f;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(spinOf(*view, 1189)->Pos(), 79);
    spinOf(*view, 1189)->Click(true);
    spinOf(*view, 1189)->Click(true);  // the range ends at 80
    EXPECT_FLOAT_EQ(header().m_fWaveletFactor, 8.0f);

    // The cut-off spins step by 50 up to their bound.
    choose(1175, 3);
    // A full step would give 530, so the click stops at the bound of 500.
    enterText(1045, QStringLiteral("480"));
    spinOf(*view, 1193)->Click(true);
    EXPECT_EQ(header().m_fLowCut, 500.0f);
    EXPECT_EQ(text(1045), QStringLiteral("500"));
}

// A value beyond its spin's range (one the pile file brought) stays where it is when the arrow
// points further out, with no undo snapshot and no processing run; the other arrow brings it
// into the range.
TEST_F(InfoFixture, AnArrowNeverMovesAValueTheOtherWay)
{
    auto rotation = [](CQevPileInfo& h) { return double(h.m_nRotation); };
    auto smoothing = [](CQevPileInfo& h) { return double(h.m_nSmoothPoints); };
    auto factor = [](CQevPileInfo& h) { return double(h.m_fAmpFactor); };
    auto lowCut = [](CQevPileInfo& h) { return double(h.m_fLowCut); };
    // Rotation runs from -200 to 200 on its spin. From 32767 the downward arrow goes straight to
    // 200 and not to 32757, and from 195 the upward arrow stops at 200 although the step would
    // reach 205. The low cut entries also set filter type 2, because its field and spin are
    // enabled only for a filter that uses a low cut.
    const struct {
        int spin, edit;
        std::function<void(CQevPileInfo&)> set;
        std::function<double(CQevPileInfo&)> get;
        bool up;
        double after;
    } cases[] = {
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = 32767; }, rotation, true, 32767},
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = 32767; }, rotation, false, 200},
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = -32768; }, rotation, false, -32768},
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = -32768; }, rotation, true, -200},
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = 195; }, rotation, true, 200},
        {1192, 1047, [](CQevPileInfo& h) { h.m_nRotation = 200; }, rotation, true, 200},
        {1191, 1032, [](CQevPileInfo& h) { h.m_nSmoothPoints = 600; }, smoothing, true, 600},
        {1190, 1041, [](CQevPileInfo& h) { h.m_fAmpFactor = 150.0f; }, factor, true, 150},
        {1193, 1045, [](CQevPileInfo& h) { h.m_nFilterType = 2; h.m_fLowCut = 800.0f; }, lowCut, true, 800},
        {1193, 1045, [](CQevPileInfo& h) { h.m_nFilterType = 2; h.m_fLowCut = 800.0f; }, lowCut, false, 500},
    };
    for (const auto& c : cases) {
        CQevFile f = xoqtest::makePile(3, 1024);
        // Kind 2 would disable the spin of the amplification factor, which one of the cases
        // clicks.
        f.m_Header.m_nAmpType = 0;
        c.set(f.m_Header);
        // Read before loading, so that a load which pulled the value into range would show up as a
        // difference.
        const double start = c.get(f.m_Header);
        SCOPED_TRACE(testing::Message() << "spin " << c.spin << " from " << start << (c.up ? " up" : " down"));
        load(f);
        doc->m_pUndo->Clear();
        spinOf(*view, c.spin)->Click(c.up);
        EXPECT_EQ(text(c.edit), QString::number(c.after));
        EXPECT_EQ(c.get(header()), c.after);
        // The expected count follows from the table: a value that ends where it started must not
        // have pushed a snapshot.
        EXPECT_EQ(undoCount(), c.after == start ? 0 : 1);
    }
}

TEST_F(InfoFixture, TheIntegralBoxPushesOnEveryClick)
{
    // Also without a pile.
    doc->UpdateAllViews(nullptr);
    QCheckBox* box = ctl<QCheckBox>(1173);
    // With no pile loaded the click still stores the flag and pushes a snapshot.
    box->click();
    EXPECT_EQ(header().m_nIntegrate, 1);
    EXPECT_EQ(undoCount(), 1);

    // Loading replaces the header, and the box follows it back to unchecked; that is why the next
    // click turns integration on again and not off.
    loadWaves();
    doc->m_pUndo->Clear();
    const CQevFile before = doc->m_PileFile;
    box->click();
    EXPECT_EQ(header().m_nIntegrate, 1);
    // Turned on, the integration finds the heads on the integrated waves.
    const std::vector<CPileData> on = reference(before, [](CQevPileInfo& h) { h.m_nIntegrate = 1; }, 1, true);
    expectProcessed(on);
    // expectProcessed compares samples alone, so the head times need a comparison of their own.
    for (size_t w = 0; w < on.size(); ++w)
        EXPECT_EQ(doc->m_PileFile.m_arrProcessed[w].m_fHeadTime, on[w].m_fHeadTime) << "wave " << w;
    EXPECT_TRUE(processedDiffersFromRaw(0));
    box->click();
    EXPECT_EQ(header().m_nIntegrate, 0);
    EXPECT_EQ(undoCount(), 2);
    // The second snapshot was taken before integration was turned off, so undoing it brings back
    // 1, and the box has to follow the header.
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(header().m_nIntegrate, 1);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(InfoFixture, DefaultTakesTheSettingsFileTemplateWithoutUndo)
{
    CIniData stored;
    CQevPileInfo& t = stored.m_PileInfo;
    QString s = QStringLiteral("Template works");
    CStringToAnsi(s, t.m_szProjectName, 50);
    s = QStringLiteral("2009年03月04日");
    CStringToAnsi(s, t.m_szPourDate, 16);
    t.m_nIntegrityClass = 1;
    t.m_nPileType = 5;
    t.m_nDiameter = 1200;
    t.m_nDiameter2 = 0;
    t.m_nFilterType = 2;
    t.m_fLowCut = 50.0f;
    t.m_fHighCut = 1500.0f;
    t.m_nSmoothPoints = 11;
    t.m_nAmpType = 0;
    t.m_fAmpFactor = 3.0f;
    // The loaded pile has a length of 8, so a template length of 99 would be noticed if the button
    // copied it.
    t.m_fLength = 99.0f;
    // The strength grade is kept beside the pile header in the stored data, not inside it, yet the
    // button must bring it into the header of the document.
    stored.m_nStrengthGrade = 45;
    // The test stops here if the file cannot be written, since the button would otherwise take the
    // first-use values and the checks below would mean nothing.
    ASSERT_TRUE(stored.Write(CXoqDoc::SettingsPath(), app.m_strLanguageIni));

    loadWaves();
    const CQevFile before = doc->m_PileFile;
    ctl<QPushButton>(1083)->click();
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szProjectName), QStringLiteral("Template works"));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPourDate), QStringLiteral("2009年03月04日"));
    EXPECT_EQ(header().m_nFilterType, 2);
    EXPECT_EQ(text(1175), QStringLiteral("Band Pass"));
    EXPECT_EQ(text(1014), QStringLiteral("Rammed expanded piles"));
    EXPECT_EQ(header().m_nDiameter, 1200);
    EXPECT_EQ(header().m_nStrengthGrade, 45);
    EXPECT_EQ(text(1487), QStringLiteral("45"));
    EXPECT_EQ(header().m_fLength, 8.0f);  // the template's length is not taken
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), QStringLiteral("P-12"));
    // The template changes many fields and marks the pile as modified, but pushes no snapshot, so
    // undo cannot take it back.
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // Just the processing values are set for the reference run; project name, date and diameter
    // are left out because the samples are expected not to depend on them.
    expectProcessed(reference(before, [](CQevPileInfo& h) {
        h.m_nFilterType = 2;
        h.m_fLowCut = 50.0f;
        h.m_fHighCut = 1500.0f;
        h.m_nSmoothPoints = 11;
        h.m_fAmpFactor = 3.0f;
    }));
    // The file is removed so that this template does not reach a later test.
    QFile::remove(CXoqDoc::SettingsPath());
}

TEST_F(InfoFixture, DefaultWithoutASettingsFileTakesTheFirstUseValues)
{
    QFile::remove(CXoqDoc::SettingsPath());
    CQevFile f = xoqtest::makePile(2, 1024);
    f.m_Header.m_nSmoothPoints = 15;
    load(f);
    ctl<QPushButton>(1083)->click();
    // A freshly constructed CIniData supplies the expected values, so the test keeps up if those
    // defaults change. The missing file must not raise a message.
    const CIniData firstUse;
    EXPECT_EQ(header().m_nSmoothPoints, firstUse.m_PileInfo.m_nSmoothPoints);
    EXPECT_EQ(header().m_nFilterType, firstUse.m_PileInfo.m_nFilterType);
    EXPECT_TRUE(scripted.shown.empty());
}

TEST_F(InfoFixture, ParameterRecoveryMakesTheParametersNeutral)
{
    CQevFile f = xoqtest::makePile(2, 1024);
    f.m_Header.m_nSmoothPoints = 9;
    f.m_Header.m_nFilterType = 0;
    f.m_Header.m_fHighCut = 800.0f;
    f.m_Header.m_fAmpFactor = 4.0f;
    f.m_Header.m_nRotation = 20;
    f.m_Header.m_nIntegrate = 1;
    load(f);
    // Processes the waves with the loaded parameters first; the assertion after it makes sure
    // there is an effect for the button to remove.
    view->ApplyProcessing();
    ASSERT_TRUE(processedDiffersFromRaw(0));
    const CQevFile before = doc->m_PileFile;
    ctl<QPushButton>(1185)->click();
    EXPECT_EQ(header().m_nSmoothPoints, 0);
    EXPECT_EQ(header().m_nFilterType, -1);
    EXPECT_EQ(header().m_fHighCut, 0.0f);
    EXPECT_EQ(header().m_fAmpFactor, 1.0f);
    EXPECT_EQ(header().m_nRotation, 0);
    EXPECT_EQ(header().m_nIntegrate, 0);
    EXPECT_EQ(text(1175), QStringLiteral("None"));
    // All the parameters are reset under one snapshot, so a single undo brings them back together.
    EXPECT_EQ(undoCount(), 1);
    expectProcessed(reference(before, [](CQevPileInfo& h) {
        h.m_nSmoothPoints = 0;
        h.m_nFilterType = -1;
        h.m_fHighCut = 0.0f;
        h.m_fAmpFactor = 1.0f;
        h.m_nRotation = 0;
        h.m_nIntegrate = 0;
    }));
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(header().m_nSmoothPoints, 9);
}

TEST_F(InfoFixture, SliderSetsTheHorizontalRatio)
{
    const struct {
        int all;
        int position;
        float ratio;
    } cases[] = {{1, 0, 2.0f}, {0, 0, 2.0f}, {1, 10, 1.0f}, {1, 11, 0.9f}, {1, 19, 0.1f}, {0, 5, 1.5f}};
    for (const auto& c : cases) {
        doc->m_Settings.m_bAllChannels = int16_t(c.all);
        loadWaves();
        doc->m_pUndo->Clear();
        auto* slider = ctl<QSlider>(1293);
        // Each load brings waves with ratio 1, so the slider must be back at 10 whatever the case
        // before it left.
        EXPECT_EQ(slider->value(), 10);
        slider->setValue(c.position);
        view->OnTensionSlider();
        EXPECT_FLOAT_EQ(doc->m_PileFile.m_arrProcessed[0].m_fHorzRatio, c.ratio) << c.position;
        EXPECT_FLOAT_EQ(doc->m_PileFile.m_arrProcessed[2].m_fHorzRatio, c.all ? c.ratio : 1.0f) << c.position;
        EXPECT_EQ(undoCount(), 1);
        EXPECT_EQ(doc->m_bPileModified, 1);
    }
}

TEST_F(InfoFixture, SliderPositionsComeBackAsTheStoredRatiosGive)
{
    loadWaves();
    auto* slider = ctl<QSlider>(1293);
    for (int p = 0; p <= 19; ++p) {
        slider->setValue(p);
        view->OnTensionSlider();
        // The stored 32-bit ratios of these positions lie just below their decimal value.
        const bool movesOn = p == 1 || p == 2 || p == 6 || p == 7 || p == 11 || p == 13;
        EXPECT_EQ(slider->value(), movesOn ? p + 1 : p) << p;
    }
}

TEST_F(InfoFixture, SliderWithASpectrumSetsTheSpectrumZoom)
{
    // Set before loading, because the refresh on load gives the slider its spectrum range.
    doc->m_nSpectrumKind = 1;
    loadWaves();
    auto* slider = ctl<QSlider>(1293);
    EXPECT_EQ(slider->minimum(), -4);
    EXPECT_EQ(slider->maximum(), 4);
    EXPECT_EQ(slider->value(), -1);  // zoom 1
    // The slider holds the zoom with its sign reversed, so -3 means zoom 3. Zero is no zoom of its
    // own: it is stored as -1, and the slider moves on to 1.
    slider->setValue(0);
    view->OnTensionSlider();
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[0].m_nSpectrumZoom, -1);
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[1].m_nSpectrumZoom, -1);
    EXPECT_EQ(slider->value(), 1);
    slider->setValue(-3);
    view->OnTensionSlider();
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[2].m_nSpectrumZoom, 3);
}

TEST_F(InfoFixture, SliderDoesNothingWithoutACurrentWave)
{
    CQevFile f = xoqtest::makePile(2, 1024);
    load(f, PileAcquired);  // no current wave
    ctl<QSlider>(1293)->setValue(3);
    view->OnTensionSlider();
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[0].m_fHorzRatio, 1.0f);
    // The state goes back to that of a pile read from a file, so the second call is stopped by the
    // wave index 7 alone, with two waves present.
    doc->m_nPileState = PileOnDisk;
    doc->m_nCurChannel = 7;  // past the last wave
    doc->UpdateAllViews(nullptr);
    view->OnTensionSlider();
    // The count covers both calls, as the undo list is not cleared between them.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, SpectrumLengthGoesIntoTheSettings)
{
    // The length list is enabled with a spectrum shown, so the kind is set before the load
    // refreshes the controls.
    doc->m_nSpectrumKind = 2;
    loadWaves();
    ASSERT_TRUE(enabled(1296));
    choose(1296, 2);
    EXPECT_EQ(doc->m_Settings.m_nSpectrumLength, 2);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // Choosing the length already stored pushes no second snapshot.
    choose(1296, 2);
    EXPECT_EQ(undoCount(), 1);

    // With the waveform shown only the force flag is set.
    doc->m_nSpectrumKind = 0;
    doc->m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    // Cleared first, so that the 1 checked below can come only from the choice. The new length is
    // stored in this case too.
    doc->m_bForceSpectrum = 0;
    choose(1296, 0);
    EXPECT_EQ(doc->m_Settings.m_nSpectrumLength, 0);
    EXPECT_EQ(doc->m_bForceSpectrum, 1);
}

TEST_F(InfoFixture, EnterInAProcessingListRunsItsSelection)
{
    loadWaves();
    // Setting the index from code does not emit activated, so the list shows index 2 while the
    // header still has the old filter. Enter then has to apply it, storing type 1 with one
    // snapshot.
    combo(1175)->setCurrentIndex(2);
    pressEnter(1175);
    EXPECT_EQ(header().m_nFilterType, 1);
    EXPECT_EQ(undoCount(), 1);
}
