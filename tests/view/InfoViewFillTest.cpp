// The information area filled from the current pile header: the values of every control,
// the labels and lists from the language table, the test-date repair and the enabling rules.
#include "InfoViewFixture.h"
#include "StoredBytes.h"

#include "FileOpenCounter.h"
#include "SoftAssertRecorder.h"
#include "TestEnv.h"
#include "common/Helpers.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <cstring>

using namespace xoq;
using xoqtest::InfoFixture;

namespace {

// Clears the whole field and copies at most N - 1 bytes, so the text stays terminated and nothing
// of a longer old value is left behind. N comes from the array itself, so a plain pointer does not
// compile here.
template <int N>
void setBytes(char (&field)[N], const char* bytes)
{
    std::memset(field, 0, N);
    std::memcpy(field, bytes, std::min<size_t>(std::strlen(bytes), N - 1));
}

// Fields of the same kind get different values, such as diameters 800 and 600 or velocities 3800
// and 3900, so a control tied to its neighbour's field would show the wrong number.
CQevFile describedPile()
{
    CQevFile f = xoqtest::makePile(2, 1024);
    CQevPileInfo& h = f.m_Header;
    setBytes(h.m_szProjectName, "Bridge \xC4\xEA");  // "Bridge 年"
    setBytes(h.m_szPileNo, "P-\xD4\xC2");            // "P-月"
    // The literal is split after each escape because a hex escape takes in all hex digits that
    // follow: \xEA09 would be read as one character.
    setBytes(h.m_szPourDate, "2005\xC4\xEA" "09\xD4\xC2" "28\xC8\xD5");
    setBytes(h.m_szTestDate, "2006\xC4\xEA" "01\xD4\xC2" "02\xC8\xD5");
    setBytes(h.m_szOtherPileType, "Steel");
    h.m_nDiameter = 800;
    h.m_nDiameter2 = 600;
    h.m_nPileType = 3;
    h.m_nIntegrityClass = 2;
    h.m_fLength = 12.5f;
    h.m_nVelocity = 3800;
    h.m_fInterval = 20.0f;
    h.m_nStrengthGrade = 30;
    h.m_nPresetVelocity = 3900;
    h.m_nIntegrate = 1;
    h.m_nFilterType = 1;
    h.m_fLowCut = 100.0f;
    h.m_fHighCut = 0.0f;
    h.m_nAmpType = 1;
    h.m_fAmpFactor = 10.0f;
    h.m_fAmpStart = 2.5f;
    h.m_nRotation = -20;
    h.m_nSmoothPoints = 7;
    h.m_fWaveletFactor = 1.5f;
    return f;
}

// The pile as its file would hold it.
QByteArray stored(const CQevFile& pile)
{
    // Serialize works on a copy, so taking the bytes cannot alter the pile that is being compared.
    CQevFile copy = pile;
    return xoqtest::storedBytes([&copy](Archive& ar) { copy.Serialize(ar); });
}

// Built by the program's own MakeDateString, so the expected text has the same form as a date
// stored in the header.
QString today()
{
    QString s;
    MakeDateString(s, 0);
    return s;
}

}

TEST_F(InfoFixture, EveryControlShowsItsHeaderValue)
{
    load(describedPile());
    const struct {
        int id;
        // Written in UTF-8, whereas the header holds the two-byte codes, so the rows with Chinese
        // characters also check the conversion. Lists are compared by the text of the chosen
        // entry: pile type 3 reads as the prestressed pipe pile, class 2 as Type C.
        const char* text;
    } cases[] = {
        {1253, "Bridge 年"}, {1007, "P-月"}, {1001, "2005-09-28"}, {1002, "2006-01-02"},
        {1012, "800"}, {1280, "600"}, {1014, "Prestressed pipe pile"}, {1114, "Steel"},
        {1020, "The body of the pile is integrated."}, {1006, "Type C"}, {1013, "12.5"}, {1009, "3800"},
        {1018, "20"}, {1487, "30"}, {1492, "3900"}, {1316, "Pile Length"},
        {1175, "High Pass"}, {1045, "100"}, {1046, "0"}, {1174, "Linear"}, {1041, "10"}, {1017, "2.5"},
        {1047, "-20"}, {1032, "7"}, {1181, "1.5"}, {1296, "1024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.id), QString::fromUtf8(c.text)) << c.id;
    EXPECT_TRUE(ctl<QCheckBox>(1173)->isChecked());
    // The view points at the document's own header and holds no copy, so an edit in a control
    // lands in the pile directly.
    EXPECT_EQ(view->m_pHeader, &header());
    // Filling sets the texts of edits whose handlers check each change; none of that may bring up
    // a message.
    EXPECT_TRUE(scripted.shown.empty());
}

TEST_F(InfoFixture, LabelsAndListsFollowTheLanguageTable)
{
    loadWaves();
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Information"));
    EXPECT_EQ(ctl<QPushButton>(1185)->text(), QStringLiteral("Para. Recovery"));
    QComboBox* type = combo(1014);
    // Stops here if the list is short, since entry 7 is read next.
    ASSERT_EQ(type->count(), 8);
    EXPECT_EQ(type->itemText(7), QStringLiteral("Other"));
    EXPECT_EQ(combo(1174)->itemText(2), QStringLiteral("Full Scale"));

    // Changing the path alone alters no control; the new table is read with the next update.
    app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Ch.ini");
    doc->m_Settings.m_bShowGivenLength = 1;
    doc->UpdateAllViews(nullptr);
    // Still 8 entries: the refill replaces the old ones and does not append to them.
    EXPECT_EQ(type->count(), 8);
    EXPECT_EQ(type->itemText(0), QStringLiteral("钻孔灌注桩"));
    EXPECT_EQ(combo(1006)->itemText(0), QStringLiteral("Ⅰ类桩"));
    EXPECT_EQ(text(1316), QStringLiteral("给定桩长"));
    // The selection survives the refill of the lists.
    EXPECT_EQ(type->currentIndex(), header().m_nPileType);
}

TEST_F(InfoFixture, AnUpdateReadsTheLanguageFileOncePerPartNotOncePerText)
{
    // The labels, the four lists and the length caption, the defect sentence and the GPS line
    // take some eighty texts; each part reads the table once.
    const QString table = xoqtest::testHome() + QStringLiteral("/Language_Eng.ini");
    // QFile::copy does not overwrite, so a copy left by an earlier run would make it fail.
    QFile::remove(table);
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/lang/1033/Language_Eng.ini"), table));
    app.m_strLanguageIni = table;
    CQevFile pile = xoqtest::makePile(3, 256);
    pile.m_Header.m_nVersionCode = 2;
    // Three defects make the evaluation sentence fetch several texts, which would show up as extra
    // opens if each text read the table.
    pile.m_Header.m_Flaws = {CFlaw{1, 2.0f, 0}, CFlaw{2, 3.0f, 1}, CFlaw{0, 4.0f, 2}};
    pile.m_Header.m_nFlawCount = 3;
    // Created after the copy, so the opens made by copying do not count.
    xoqtest::FileOpenCounter counter(table);
    ASSERT_TRUE(counter.watching());
    load(pile);
    EXPECT_LE(counter.opens(), 3);
    // Texts from different parts are checked as well, because a load that never read the table
    // would also stay within the limit.
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Information"));
    EXPECT_EQ(combo(1014)->itemText(7), QStringLiteral("Other"));
    EXPECT_FALSE(view->m_strGps.isEmpty());
    EXPECT_FALSE(text(1020).isEmpty());
}

TEST_F(InfoFixture, LabelsFollowAnEditOfTheLanguageFileBetweenUpdates)
{
    // The same file, its text changed between two updates, and then changed back.
    const QString table = xoqtest::testHome() + QStringLiteral("/Language_Edit.ini");
    QFile::remove(table);
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/lang/1033/Language_Eng.ini"), table));
    // A file copied out of a Qt resource is read-only, and the test has to write to it.
    QFile::setPermissions(table, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    const QString from = QStringLiteral("IDD151_1337=Pile Information");
    // The table is searched as raw bytes, in which each UTF-16 unit of the string takes two, hence
    // the size times 2.
    const QByteArray wanted(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
    // Without a match the replace below would do nothing, and the test would fail later for a
    // misleading reason.
    ASSERT_GE(original.indexOf(wanted), 0);
    // Padded with blanks to the length of the old entry, so the file keeps its size and a check of
    // the size alone would miss the change. The blanks do not reach the title.
    const QString to = QStringLiteral("IDD151_1337=Pile Data       ");
    QByteArray edited = original;
    edited.replace(wanted, QByteArray(reinterpret_cast<const char*>(to.utf16()), to.size() * 2));
    // The file object closes when the lambda ends, so the bytes are on hand before the next update
    // reads them. An ASSERT in here leaves just the lambda, not the test.
    auto write = [&](const QByteArray& bytes) {
        QFile out(table);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };

    app.m_strLanguageIni = table;
    loadWaves();
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Information"));
    write(edited);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Data"));
    // A second update with the file untouched must keep the new text and not fall back to the one
    // read first.
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Data"));
    write(original);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(ctl<QGroupBox>(1337)->title(), QStringLiteral("Pile Information"));
}

TEST_F(InfoFixture, TheProvidedPileLengthLabelFollowsTheOption)
{
    doc->m_Settings.m_bShowGivenLength = 1;
    loadWaves();
    EXPECT_EQ(text(1316), QStringLiteral("Provided Pile Length"));
    // Switched while the pile is shown; the caption changes with the update, not with the setting.
    doc->m_Settings.m_bShowGivenLength = 0;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(text(1316), QStringLiteral("Pile Length"));
}

// The evaluation box is disabled, so it cannot be scrolled: a sentence longer than the box
// shows from its start, and its tool tip holds all of it.
TEST_F(InfoFixture, TheEvaluationShowsFromItsStartWithTheWholeSentenceAsToolTip)
{
    const struct {
        const char* what;
        std::vector<CFlaw> defects;
        const char* starts;
    } cases[] = {
        {"no defect", {}, "The body of the pile is integrated."},
        {"two defects", {CFlaw{1, 2.0f, 0}, CFlaw{2, 3.0f, 1}}, "From the pile head, about "},
    };
    QLineEdit* box = edit(1020);
    for (const auto& c : cases) {
        CQevFile pile = xoqtest::makePile(2, 256);
        pile.m_Header.m_Flaws = c.defects;
        // The count is stored apart from the list, so both have to be set together.
        pile.m_Header.m_nFlawCount = int16_t(c.defects.size());
        load(pile);
        box->grab();  // the box scrolls to its cursor when it paints
        // The sentence comes from the header after the load, so box and tool tip are compared with
        // what was really built.
        const QString sentence = CQevPileInfo::FieldText(header().m_szEvaluation);
        ASSERT_TRUE(sentence.startsWith(QString::fromLatin1(c.starts))) << c.what << ": " << qPrintable(sentence);
        // Guards the test itself: if the sentence fitted the box, nothing would scroll and the
        // checks of the position would prove nothing.
        EXPECT_GT(box->fontMetrics().horizontalAdvance(sentence), box->width()) << c.what << ": a sentence the box cuts";
        EXPECT_EQ(box->text(), sentence) << c.what;
        EXPECT_EQ(box->cursorPosition(), 0) << c.what;
        // The cursor stands before the first character, so its rectangle lies at the left edge,
        // give or take 4 pixels, if the box shows its start.
        EXPECT_LE(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->contentsRect().left() + 4) << c.what << ": scrolled to its end";
        EXPECT_EQ(box->toolTip(), sentence) << c.what;
    }
}

TEST_F(InfoFixture, AnImplausibleTestYearBecomesToday)
{
    const struct {
        const char* stored;
        // The years 1000 to 2050 are kept with both ends included: 0999 and 2051 just miss them
        // and become today, as does a blank date.
        bool replaced;
    } cases[] = {
        {"2051\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5", true},
        {"2050\xC4\xEA" "03\xD4\xC2" "04\xC8\xD5", false},
        {"1000\xC4\xEA" "03\xD4\xC2" "04\xC8\xD5", false},
        {"0999\xC4\xEA" "03\xD4\xC2" "04\xC8\xD5", true},
        {" ", true},
    };
    for (const auto& c : cases) {
        CQevFile f = xoqtest::makePile(1, 256);
        setBytes(f.m_Header.m_szTestDate, c.stored);
        load(f);
        const QString now = CQevPileInfo::FieldText(header().m_szTestDate);
        if (c.replaced)
            EXPECT_EQ(now, today()) << c.stored;
        else
            EXPECT_EQ(now, CQevPileInfo::FieldText(f.m_Header.m_szTestDate)) << c.stored;
        // For kept and replaced dates alike, the picker must show the day that the header now
        // holds.
        EXPECT_EQ(ctl<QDateEdit>(1002)->date(), QDateTime::fromSecsSinceEpoch(ParseDateString(header().m_szTestDate)).date());
        // The repair is made by the fill and not by the user, so it does not mark the pile as
        // modified.
        EXPECT_EQ(doc->m_bPileModified, 0) << c.stored;
    }
}

TEST_F(InfoFixture, ProcessingControlsAreOffWhileASpectrumOrNonPitModeIsShown)
{
    const struct {
        int spectrum;
        int nonPit;
        // On just when neither a spectrum nor the non-PIT mode is set; one of them is enough to
        // switch the controls off.
        bool on;
    } cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        // Set before the load, because the fill that follows it decides what is enabled.
        doc->m_nSpectrumKind = c.spectrum;
        doc->m_bNonPitMode = c.nonPit;
        loadWaves();
        for (int id : {1175, 1174, 1181, 1032, 1047, 1173, 1083, 1185})
            EXPECT_EQ(enabled(id), c.on) << id << " spectrum " << c.spectrum << " non-PIT " << c.nonPit;
        // This control runs against the others, also in the non-PIT row, where the spectrum kind
        // is 0.
        EXPECT_EQ(enabled(1296), !c.on);
        // The spin buttons follow their edits.
        EXPECT_EQ(enabled(1191), c.on);
    }
}

TEST_F(InfoFixture, SamplingIntervalIntegralAndSliderEnabling)
{
    CQevFile f = xoqtest::makePile(2, 1024);
    // The pile is made with 2 waves but its blow count is set to 0, and the interval can be edited
    // nonetheless: the count in the header decides.
    f.m_Header.m_nBlowCount = 0;
    f.m_Header.m_nSensorType = 1;
    load(f, PileAcquired);
    EXPECT_TRUE(enabled(1018));
    EXPECT_FALSE(enabled(1173));  // a velocity sensor is not integrated
    EXPECT_FALSE(enabled(1293));  // no pile read from a file

    // Blow count, sensor type and pile state all change for the second load, and the three
    // controls checked above turn over with them.
    f.m_Header.m_nBlowCount = 2;
    f.m_Header.m_nSensorType = 0;
    load(f, PileOnDisk);
    EXPECT_FALSE(enabled(1018));
    EXPECT_TRUE(enabled(1173));
    EXPECT_TRUE(enabled(1293));
    // The evaluation is for display and cannot be typed into, even with a pile read from a file.
    EXPECT_FALSE(enabled(1020));
}

TEST_F(InfoFixture, AmplificationEditsFollowTheKind)
{
    const struct {
        int kind;
        // Kinds 0 and 1 use the factor and the start. Kind 2, the full scale entry, does not, and
        // -1 matches no entry of the list.
        bool on;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        CQevFile f = xoqtest::makePile(1, 256);
        f.m_Header.m_nAmpType = int16_t(c.kind);
        load(f);
        EXPECT_EQ(enabled(1041), c.on) << c.kind;
        EXPECT_EQ(enabled(1017), c.on) << c.kind;
        EXPECT_EQ(enabled(1190), c.on) << c.kind;
    }
}

TEST_F(InfoFixture, OtherPileTypeEditFollowsTheListNotTheLoadedPile)
{
    loadWaves();
    EXPECT_FALSE(enabled(1114));
    choose(1014, 7);
    EXPECT_TRUE(enabled(1114));
    EXPECT_EQ(header().m_nPileType, 7);
    CQevFile other = xoqtest::makePile(1, 256);
    other.m_Header.m_nPileType = 2;
    // The loaded pile has type 2, yet the edit stays enabled: a choice in the list switches it, a
    // load does not.
    load(other);
    EXPECT_TRUE(enabled(1114));
    choose(1014, 6);
    EXPECT_FALSE(enabled(1114));
}

TEST_F(InfoFixture, WithoutAPileEditsGoIntoTheEmptyHeaderWithoutUndo)
{
    // An update without a pile still binds the view to the document's header, so the handlers
    // below have something to write into.
    doc->UpdateAllViews(nullptr);
    ASSERT_EQ(doc->m_nPileState, NoPile);
    ASSERT_EQ(view->m_pHeader, &header());
    edit(1253)->setText(QStringLiteral("Harbour"));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szProjectName), QStringLiteral("Harbour"));
    choose(1006, 3);
    EXPECT_EQ(header().m_nIntegrityClass, 3);
    const float length = header().m_fLength;
    enterText(1013, QStringLiteral("33"));
    EXPECT_EQ(header().m_fLength, length);  // length and velocity need a pile
    EXPECT_EQ(undoCount(), 0);
    // The edits above did reach the header, but without a pile they set no modified flag.
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(InfoFixture, HandlersDoNothingBeforeTheFirstFill)
{
    loadWaves();
    // A second pane on the same document, which no update has filled yet.
    CInfoView lone;
    // Attaching the pane does not fill it. Its header pointer is bound by an update, and until
    // then the handlers have to return early.
    doc->AddView(&lone);
    // The serialized pile is compared as a whole, so a stray write to a stored field is noticed
    // without naming the field.
    const QByteArray before = stored(doc->m_PileFile);

    using Handler = void (CInfoView::*)();
    const Handler handlers[] = {
        &CInfoView::OnChangeProjectName, &CInfoView::OnChangePileNo, &CInfoView::OnChangeOtherPileType,
        &CInfoView::OnChangeDiameter, &CInfoView::OnChangeDiameter2, &CInfoView::OnSelchangeIntegrityClass,
        &CInfoView::OnSelchangePileType, &CInfoView::OnCloseupPourDate, &CInfoView::OnCloseupTestDate,
        &CInfoView::OnSelchangeStrengthGrade, &CInfoView::OnEditchangeStrengthGrade,
        &CInfoView::OnKillfocusPresetVelocity, &CInfoView::OnKillfocusPileLength, &CInfoView::OnKillfocusVelocity,
        &CInfoView::OnKillfocusInterval, &CInfoView::OnSelchangeFilterKind, &CInfoView::OnSelchangeAmpKind,
        &CInfoView::OnKillfocusAmpFactor, &CInfoView::OnKillfocusAmpStart, &CInfoView::OnKillfocusLowCut,
        &CInfoView::OnKillfocusHighCut, &CInfoView::OnKillfocusWavelet, &CInfoView::OnKillfocusSmooth,
        &CInfoView::OnKillfocusRotation, &CInfoView::OnIntegral, &CInfoView::OnDefault,
        &CInfoView::OnParameterRecovery, &CInfoView::OnTensionSlider, &CInfoView::OnSpectrumLength,
        &CInfoView::OnViewMap,
    };
    for (Handler h : handlers)
        (lone.*h)();
    for (int spin : {CInfoView::IDC_SPIN_WAVELET, CInfoView::IDC_SPIN_AMP_FACTOR, CInfoView::IDC_SPIN_SMOOTH,
                     CInfoView::IDC_SPIN_ROTATION, CInfoView::IDC_SPIN_LOW_CUT, CInfoView::IDC_SPIN_HIGH_CUT})
        lone.OnVScroll(spin, 30);
    // The pane's own controls lead to the same handlers.
    QLineEdit* name = findControlAs<QLineEdit>(lone.Form(), CInfoView::IDC_PROJECT_NAME);
    ASSERT_TRUE(name);
    // Goes through the signal of the edit, as typing would, and not through a direct call of the
    // handler.
    name->setText(QStringLiteral("Harbour"));
    findControlAs<QPushButton>(lone.Form(), CInfoView::IDC_DEFAULT)->click();
    findControlAs<QPushButton>(lone.Form(), CInfoView::IDC_RECOVERY)->click();

    EXPECT_EQ(stored(doc->m_PileFile), before) << "the document's pile is as it was";
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(scripted.shown.empty());

    // Once an update has filled the pane, the same edit goes into the header.
    doc->UpdateAllViews(nullptr);
    // setText emits textChanged just when the text differs. The fill has replaced the earlier
    // Harbour with the name from the header, so the same text counts as a change again.
    name->setText(QStringLiteral("Harbour"));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szProjectName), QStringLiteral("Harbour"));
}

// The fill and the processing steps run only once an update has bound the document: called
// on a pane that has none, they are a fault of ours, reported, and nothing is filled.
TEST_F(InfoFixture, FillAndProcessingWithoutADocumentAreReported)
{
    loadWaves();
    CInfoView lone;  // on no document
    const QByteArray before = stored(doc->m_PileFile);
    const struct {
        const char* name;
        const char* file;
        // The fill also returns 1 as its sign of failure, which is checked inside the call; the
        // other two are judged by the report alone.
        std::function<void(CInfoView&)> call;
    } cases[] = {
        {"fill", "InfoView.cpp", [](CInfoView& v) { EXPECT_EQ(v.FillFromPile(), 1); }},
        {"cut-off edits", "InfoViewProcess.cpp", [](CInfoView& v) { v.EnableCutoffEdits(); }},
        {"processing", "InfoViewProcess.cpp", [](CInfoView& v) { v.ApplyProcessing(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so that its list holds the reports of this one call.
        xoqtest::SoftAssertRecorder recorder;
        c.call(lone);
        // Exactly one report: the step must stop at the first fault and not run on into others.
        // The assert also protects the access to entry 0.
        ASSERT_EQ(recorder.failures.size(), 1u);
        // Searches for the name within the recorded path, so the directories in front of it do not
        // matter.
        EXPECT_NE(recorder.failures[0].file.find(c.file), std::string::npos);
        EXPECT_EQ(lone.m_pHeader, nullptr);
    }
    EXPECT_EQ(stored(doc->m_PileFile), before);
    EXPECT_EQ(doc->m_bPileModified, 0);
}
