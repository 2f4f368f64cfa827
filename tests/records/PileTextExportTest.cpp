/*
 * Checks the text that a pile header, a single wave and a whole pile file write to a device,
 * including line breaks and encoded bytes. A language file of numbered message templates supplies
 * the wording; the helpers pass its path to WriteText or ExportText and hand back what arrived in
 * a QBuffer. Expected exports are put together in output order: header, processed section, raw
 * section, with wave titles added when several waves are exported. The tests start from freshly
 * constructed records, change a few fields, and compare either the complete text or selected
 * lines.
 */
#include "PileFixtures.h"
#include "QevFile.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>

using namespace xoq;
using namespace piletest;

namespace {

// Marker that stands for a line break inside a message. The export turns it into CR LF, so a line
// ends because its message ends in this marker, not because the writer adds a break.
const QString Br = QStringLiteral("#换行符#");

// Names sit in runs that a field value indexes from the first number: integrity class 2 gives 148
// + 2 = 150, "Type C", and trigger level 1 gives 28 + 1 = 29, "Medium". Renumbering an entry
// therefore changes which name a header value selects. The list is returned by value, so a test
// can drop entries from its own copy.
std::vector<std::pair<int, QString>> englishMessages()
{
    std::vector<std::pair<int, QString>> m = {
        {0, "Bored filling piles"}, {1, "Type one"}, {6, "CFG piles"},
        {11, "Low Pass"}, {12, "High Pass"}, {13, "Band Pass"},
        {19, "ICP"}, {20, "Speed"}, {21, "Acceleration"},
        {28, "Low"}, {29, "Medium"}, {30, "High"},
        {93, "Version: %s" + Br}, {94, "Project Name: %s" + Br}, {95, "Pile No.: %s" + Br},
        {96, "There's no obvious defect in the pile."}, {97, "Integrity Evaluation: %s" + Br},
        {98, "Integrity Classification: %s" + Br}, {99, "Date of Pile Formation: %s" + Br},
        {100, "Test Date: %s" + Br}, {101, "Pile Type: %s" + Br}, {102, "Pile Dia.(mm): %d" + Br},
        {103, "Pile Length(m): %-.2f" + Br}, {104, "Wave Velocity(m/s): %d" + Br},
        {105, "Sampling Length: %d" + Br}, {106, "Sampling Interval(us): %-.0f" + Br},
        {107, "Signal Trigger"}, {108, "External Trigger"}, {109, "Trigger Mode: %s" + Br},
        {110, "Analog Filter: %s" + Br}, {111, "Sensor Type: %s" + Br}, {112, "Sensitivity: %-.2f" + Br},
        {113, "Gain: %d" + Br}, {114, "Trigger Level: %s" + Br}, {115, "Delay Points: %d" + Br},
        {116, "Blow Times: %d" + Br}, {117, "Pile-shape unanalyzed"},
        {118, "The waveform of channel %d was analyzed at last."}, {119, "Pile-shape analyzed: %s" + Br},
        {120, "Non-integral"}, {121, "Integral"}, {122, "Integral Flag: %s" + Br},
        {123, "Smoothing Points: %d" + Br}, {127, "Filter Mode: %s" + Br},
        {128, "Cut-off Frequency: %-.0fHz" + Br}, {129, "Cut-off Frequency: %-.0fHz-%-.0fHz" + Br},
        {130, "Exponential Amplification"}, {131, "Linear Amplification"}, {132, "Magnification Type: %s" + Br},
        {133, "Magnification Factor: %-.0f" + Br}, {134, "Magnification Starting Point(m): %-.1f" + Br},
        {135, "Rotation Percentage: %d" + Br},
        {139, "Cursor of pile head(the duration of time from starting point,ms): %-.2f" + Br},
        {140, "Snap: %.1f" + Br}, {141, "Cursor of pile toe(the duration of time from pile head,ms): %-.2f" + Br},
        {142, "Amplification factor for displaying: %.1f" + Br}, {143, "Waveform data:\\n" + Br},
        {144, "None"}, {145, "6kHz"}, {146, "3kHz"}, {147, "1kHz"},
        {148, "Type A"}, {149, "Type B"}, {150, "Type C"}, {151, "Type D"},
        {221, "FS   "},
    };
    return m;
}

QString langFile()
{
    // The static initialiser runs once, on first use, and later calls share the same file. A test
    // that needs different messages must write to another path, or it would change the wording for
    // the tests that run after it.
    static const QString path = [] {
        const QString p = xoqtest::testHome() + QStringLiteral("/pile_export_lang.ini");
        writeLanguageFile(p, englishMessages());
        return p;
    }();
    return path;
}

// A failed write is recorded as a test failure without stopping, and whatever reached the buffer
// is still returned. The result holds raw encoded bytes, which is why expected non-ASCII text is
// spelled with hex escapes.
std::string headerText(const CQevPileInfo& h, const QString& lang = langFile())
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(h.WriteText(&buf, lang));
    return buf.data().toStdString();
}

std::string exportText(const CQevFile& f)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(f.ExportText(&buf, langFile()));
    return buf.data().toStdString();
}

// The literal is split after the escapes because a hex escape takes in as many hex digits as
// follow: without the split, the digits of "09" and "28" would become part of the escape before
// them.
const std::string DateText = "2005\xC4\xEA" "09\xD4\xC2" "28\xC8\xD5";

std::string freshHeaderText()
{
    return "Version: K4WV3.00\r\n"
           "Project Name: \r\n"
           "Pile No.: \r\n"
           "Integrity Evaluation: There's no obvious defect in the pile.\r\n"
           "Integrity Classification: Type A\r\n"
           "Date of Pile Formation: " + DateText + "\r\n"
           "Test Date: " + DateText + "\r\n"
           "Pile Type: Bored filling piles\r\n"
           "Pile Dia.(mm): 1000\r\n"
           "Pile Length(m): 0.00\r\n"
           "Wave Velocity(m/s): 0\r\n"
           "Sampling Length: 1024\r\n"
           "Sampling Interval(us): 5\r\n"
           "Trigger Mode: Signal Trigger\r\n"
           "Analog Filter: None\r\n"
           "Sensor Type: ICP\r\n"
           "Sensitivity: 1.00\r\n"
           "Gain: 0\r\n"
           "Trigger Level: Low\r\n"
           "Delay Points: -100\r\n"
           "Blow Times: 0\r\n"
           "Pile-shape analyzed: The waveform of channel 1 was analyzed at last.\r\n"
           "Integral Flag: Non-integral\r\n"
           "Smoothing Points: 0\r\n"
           "Rotation Percentage: 0\r\n";
}

// The part of the header text from the smoothing line to the end.
std::string tail(const std::string& text)
{
    // If the smoothing line is missing, find gives npos and substr throws std::out_of_range, so
    // the test fails instead of comparing some other part of the text.
    return text.substr(text.find("Smoothing Points:"));
}

CPileData wave(std::vector<float> samples, float head, float toe)
{
    CPileData w;
    // The count must be taken before the vector is moved from, since its size can't be relied on
    // afterwards. It is stored in 16 bits, so test waves must stay at or below 32767 samples.
    w.m_nSamples = int16_t(samples.size());
    w.m_arrSamples = std::move(samples);
    w.m_fHeadTime = head;
    w.m_fToeTime = toe;
    return w;
}

// Snap and display factor are fixed at 1.0 because wave() leaves them as constructed. The
// backslash and n after "Waveform data:" are two literal characters from message 143; the real
// line break comes from the marker behind them.
std::string waveText(const std::string& head, const std::string& toe, const std::vector<std::string>& samples)
{
    std::string s = "Cursor of pile head(the duration of time from starting point,ms): " + head + "\r\n"
                    "Snap: 1.0\r\n"
                    "Cursor of pile toe(the duration of time from pile head,ms): " + toe + "\r\n"
                    "Amplification factor for displaying: 1.0\r\n"
                    "Waveform data:\\n\r\n";
    for (const std::string& v : samples)
        s += v + "\r\n";
    return s;
}

// The text before a title already ends in a line break, so the single leading break here leaves
// one empty line, while the two in RawTitle and waveTitle leave two.
const std::string ProcessedTitle = "\r\n\xB4\xA6\xC0\xED\xBA\xF3\xB5\xC4\xB2\xA8\xD0\xCE\xCA\xFD\xBE\xDD\r\n";
const std::string RawTitle = "\r\n\r\n\xD4\xAD\xCA\xBC\xB2\xA8\xD0\xCE\xCA\xFD\xBE\xDD\r\n";
std::string waveTitle(int n)
{
    return "\r\n\r\n\xB5\xDA" + std::to_string(n) + "\xB5\xC0:\r\n";
}

// Processed and raw samples have different values and lengths, so a mix-up of the two sections or
// of the two waves shows in the text. The header stays fresh: its blow count remains 0 although
// there are two waves, and freshHeaderText still matches.
CQevFile twoWavePile()
{
    CQevFile f;
    f.m_nWaves = 2;
    f.m_arrProcessed = {wave({1.0f, -0.5f}, 1.25f, 6.0f), wave({2.0f}, 2.0f, 7.5f)};
    f.m_arrRaw = {wave({10.0f}, 0.0f, 0.0f), wave({20.123456f, 3.0f}, 0.5f, 0.0f)};
    return f;
}

}

TEST(PileTextExport, FreshHeaderLines)
{
    EXPECT_EQ(headerText(CQevPileInfo()), freshHeaderText());
}

TEST(PileTextExport, AfterSetDefaultsThePileShapeIsUnanalysed)
{
    CQevPileInfo h;
    h.SetDefaults();
    const std::string text = headerText(h);
    // SetDefaults leaves no current wave, whereas the constructor leaves index 0, which the fresh
    // text reports as channel 1.
    EXPECT_NE(text.find("Pile-shape analyzed: Pile-shape unanalyzed\r\n"), std::string::npos);
    EXPECT_NE(text.find("Pile Length(m): 10.00\r\nWave Velocity(m/s): 3600\r\n"), std::string::npos);
    EXPECT_NE(text.find("Delay Points: 0\r\n"), std::string::npos);
}

TEST(PileTextExport, TextsNamesAndValues)
{
    CQevPileInfo h;
    CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("桩-3"));
    h.m_szEvaluation[0] = ' ';  // a blank is not "empty"
    h.m_nIntegrityClass = 2;
    // Type 7 takes its name from m_szOtherPileType instead of from a message.
    h.m_nPileType = 7;
    CQevPileInfo::SetField(h.m_szOtherPileType, QStringLiteral("Steel"));
    h.m_nTriggerMode = 1;
    h.m_nAnalogFilter = 3;
    h.m_nSensorType = 2;
    h.m_nTriggerLevel = 1;
    // The index counts from 0 and the text from 1, so 4 is written as channel 5.
    h.m_nCurWave = 4;
    h.m_nIntegrate = 1;
    // The nearest float to 12.345 lies slightly above it, so two decimals give 12.35.
    h.m_fLength = 12.345f;
    h.m_fInterval = 20.0f;
    const std::string text = headerText(h);
    for (const std::string& line : {
             std::string("Pile No.: \xD7\xAE-3\r\n"),
             std::string("Integrity Evaluation:  \r\n"),
             std::string("Integrity Classification: Type C\r\n"),
             std::string("Pile Type: Steel\r\n"),
             std::string("Pile Length(m): 12.35\r\n"),
             std::string("Sampling Interval(us): 20\r\n"),
             std::string("Trigger Mode: External Trigger\r\n"),
             std::string("Analog Filter: 1kHz\r\n"),
             std::string("Sensor Type: Acceleration\r\n"),
             std::string("Trigger Level: Medium\r\n"),
             std::string("Pile-shape analyzed: The waveform of channel 5 was analyzed at last.\r\n"),
             std::string("Integral Flag: Integral\r\n"),
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Values outside their sets get a blank name, never a neighbouring message.
    CQevPileInfo odd;
    // The blank replaces the name alone; the line keeps its label and its break, unlike a line
    // whose own message is missing.
    odd.m_nIntegrityClass = 4;
    odd.m_nPileType = 9;
    odd.m_nSensorType = -1;
    const std::string oddText = headerText(odd);
    EXPECT_NE(oddText.find("Integrity Classification:  \r\n"), std::string::npos);
    EXPECT_NE(oddText.find("Pile Type:  \r\n"), std::string::npos);
    EXPECT_NE(oddText.find("Sensor Type:  \r\n"), std::string::npos);
}

// Filter 0 (low pass) prints the high cut, 1500 Hz, and filter 1 (high pass) the low cut, 100 Hz;
// filter 2 prints both, and -1 and 3 print no filter lines. The magnification lines appear when
// the factor differs from 1. The factor is written without decimals, so 1.5 becomes 2, and the
// trailing blanks of message 221 do not reach the output.
TEST(PileTextExport, FilterAndMagnificationLines)
{
    struct Case {
        int16_t filter;
        float low, high, ampFactor;
        int16_t ampType;
        std::string expected;
    } cases[] = {
        {2, 100.0f, 1500.0f, 1.0f, 0,
         "Smoothing Points: 0\r\nFilter Mode: Band Pass\r\nCut-off Frequency: 100Hz-1500Hz\r\nRotation Percentage: 0\r\n"},
        {0, 100.0f, 1500.0f, 1.0f, 0,
         "Smoothing Points: 0\r\nFilter Mode: Low Pass\r\nCut-off Frequency: 1500Hz\r\nRotation Percentage: 0\r\n"},
        {1, 100.0f, 1500.0f, 1.0f, 0,
         "Smoothing Points: 0\r\nFilter Mode: High Pass\r\nCut-off Frequency: 100Hz\r\nRotation Percentage: 0\r\n"},
        {3, 100.0f, 1500.0f, 1.0f, 0, "Smoothing Points: 0\r\nRotation Percentage: 0\r\n"},
        {-1, 0.0f, 0.0f, 1.5f, 0,
         "Smoothing Points: 0\r\nMagnification Type: Exponential Amplification\r\nMagnification Factor: 2\r\n"
         "Magnification Starting Point(m): 1.5\r\nRotation Percentage: 0\r\n"},
        {-1, 0.0f, 0.0f, 3.0f, 1,
         "Smoothing Points: 0\r\nMagnification Type: Linear Amplification\r\nMagnification Factor: 3\r\n"
         "Magnification Starting Point(m): 1.5\r\nRotation Percentage: 0\r\n"},
        {-1, 0.0f, 0.0f, 3.0f, 2,
         "Smoothing Points: 0\r\nMagnification Type: FS\r\nMagnification Factor: 3\r\n"
         "Magnification Starting Point(m): 1.5\r\nRotation Percentage: 0\r\n"},
    };
    for (const Case& c : cases) {
        CQevPileInfo h;
        h.m_nFilterType = c.filter;
        h.m_fLowCut = c.low;
        h.m_fHighCut = c.high;
        h.m_fAmpFactor = c.ampFactor;
        h.m_nAmpType = c.ampType;
        h.m_fAmpStart = 1.5f;
        EXPECT_EQ(tail(headerText(h)), c.expected);
    }
}

TEST(PileTextExport, AMissingMessageIsABlankWithoutLineBreak)
{
    std::vector<std::pair<int, QString>> messages = englishMessages();
    // Message 102 carries the diameter line's label, value and break, so without it the whole line
    // shrinks to one blank, which then stands in front of "Pile Length".
    std::erase_if(messages, [](const auto& m) { return m.first == 102; });
    const QString path = xoqtest::testHome() + QStringLiteral("/pile_export_lang_gap.ini");
    writeLanguageFile(path, messages);
    const std::string text = headerText(CQevPileInfo(), path);
    EXPECT_NE(text.find("Pile Type: Bored filling piles\r\n Pile Length(m): 0.00\r\n"), std::string::npos);
}

TEST(PileTextExport, ExportLeavesTheHeaderUnchanged)
{
    CQevFile f = twoWavePile();
    // These three values make the export write the integral, magnification and filter lines as
    // well, so that their code is also shown to leave the header alone.
    f.m_Header.m_nIntegrate = 1;
    f.m_Header.m_fAmpFactor = 2.0f;
    f.m_Header.m_nFilterType = 2;
    CQevPileInfo before(f.m_Header);
    exportText(f);
    // Comparing stored bytes covers the fields that Store writes without naming them. The
    // parameter is a copy, so storing can't alter the header under test.
    auto bytes = [](CQevPileInfo h) { return storedBytes([&](Archive& ar) { h.Store(ar); }); };
    EXPECT_EQ(bytes(f.m_Header), bytes(before));
}

TEST(PileTextExport, AllWavesWithBothSections)
{
    CQevFile f = twoWavePile();
    f.m_bExportAllWaves = 1;
    const std::string expected = freshHeaderText() + ProcessedTitle
        + waveTitle(1) + waveText("1.25", "6.00", {"1.00000", "-0.50000"})
        + waveTitle(2) + waveText("2.00", "7.50", {"2.00000"})
        + RawTitle
        + waveTitle(1) + waveText("0.00", "0.00", {"10.00000"})
        + waveTitle(2) + waveText("0.50", "0.00", {"20.12346", "3.00000"});
    EXPECT_EQ(exportText(f), expected);

    // The raw section is on by default, as the first comparison shows; switching it off removes
    // its title along with its waves.
    f.m_bExportRaw = 0;
    EXPECT_EQ(exportText(f), freshHeaderText() + ProcessedTitle + waveTitle(1)
                                 + waveText("1.25", "6.00", {"1.00000", "-0.50000"}) + waveTitle(2)
                                 + waveText("2.00", "7.50", {"2.00000"}));
}

TEST(PileTextExport, OnlyTheCurrentWave)
{
    CQevFile f = twoWavePile();
    // With m_bExportAllWaves left at its default, the wave at index 1 is written without a wave
    // title, and the header line names channel 2.
    f.m_Header.m_nCurWave = 1;
    std::string header = freshHeaderText();
    const std::string from = "channel 1 was";
    header.replace(header.find(from), from.size(), "channel 2 was");
    EXPECT_EQ(exportText(f), header + ProcessedTitle + waveText("2.00", "7.50", {"2.00000"}) + RawTitle
                                 + waveText("0.50", "0.00", {"20.12346", "3.00000"}));

    // A current wave beyond the last, or no waves: the header alone.
    f.m_Header.m_nCurWave = 5;
    EXPECT_EQ(exportText(f).find("Cursor of pile head"), std::string::npos);
    // Index 0 is already past the end when there are no waves, so even the section titles are left
    // out.
    CQevFile empty;
    EXPECT_EQ(exportText(empty), freshHeaderText());
}

TEST(PileTextExport, SamplesNeverBeyondWhatTheWaveHolds)
{
    CPileData w = wave({1.5f}, 0.0f, 0.0f);
    // The count claims three samples but the vector holds one, so a single value line is expected.
    w.m_nSamples = 3;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(w.WriteText(&buf, langFile()));
    EXPECT_EQ(buf.data().toStdString(), waveText("0.00", "0.00", {"1.50000"}));
}

TEST(PileTextExport, NumbersIgnoreTheUserLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale is changed.
    const std::string oldName = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CQevPileInfo h;
    h.m_fLength = 2.5f;
    const std::string text = headerText(h);
    // Both locales are process-wide and are put back before the checks, so later tests don't run
    // with decimal commas.
    std::setlocale(LC_NUMERIC, oldName.c_str());
    QLocale::setDefault(saved);
    EXPECT_NE(text.find("Pile Length(m): 2.50\r\n"), std::string::npos);
    EXPECT_NE(text.find("Sensitivity: 1.00\r\n"), std::string::npos);
}

TEST(PileTextExport, AFailedWriteIsReported)
{
    QBuffer buf;
    // A buffer opened for reading refuses writes, which stands in for a device that fails;
    // ExportText must pass this on as false.
    buf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(twoWavePile().ExportText(&buf, langFile()));
}
