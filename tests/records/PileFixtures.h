/*
 * Turns plain structs of field values into the bytes of pile headers and wave records, and reads
 * single numbers back out of stored bytes. A test changes the fields it cares about and passes the
 * struct to a builder that walks the layout in file order. The versioned and unversioned headers
 * share the block from pile type to defect count and differ before and after it. Count fields are
 * kept apart from the lists they describe, so a test can make the two disagree.
 */
#pragma once
// Pile-file fixtures written byte by byte from the documented layouts (never with the
// records' own writers), plus small archive and language-file helpers for the pile tests.
#include "Archive.h"
#include "ByteWriter.h"
#include "StoredBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace piletest {

using xoqtest::ByteWriter;
using xoqtest::storedBytes;
using xoqtest::withLoad;

// CP936 date texts.
inline const std::string Date2010 = "2010\xC4\xEA" "05\xD4\xC2" "06\xC8\xD5";   // 2010年05月06日
// The literals are split after each byte pair because a hex escape swallows every hex digit behind
// it: "\xEA05" would be one oversized escape, not a byte and "05".
inline const std::string Date2011 = "2011\xC4\xEA" "12\xD4\xC2" "31\xC8\xD5";   // 2011年12月31日
// Both dates of a freshly constructed header. The text takes 14 bytes of its 16-byte field.
inline const std::string Default2005 = "2005\xC4\xEA" "09\xD4\xC2" "28\xC8\xD5";

// One defect mark, 8 bytes in the file (2 + 4 + 2), so each mark moves whatever follows the list
// by 8.
struct FlawFields {
    int16_t type;
    float position;
    int16_t severity;
};

// Every stored header field, with values unlike the defaults so that a field read from the
// wrong place shows.
struct HeaderFields {
    std::string version = "K4WV3.00";
    std::string project = "Proj-A";
    std::string pileNo = "P-12";
    std::string evaluation = "Fine";
    int16_t integrityClass = 1;
    std::string pourDate = Date2010;
    std::string otherType = "Steel";
    std::string testDate = Date2011;
    int16_t pileType = 7;
    int16_t diameter = 800;
    float length = 12.5f;
    int16_t velocity = 3800;
    int16_t samples = 2048;
    float interval = 20.0f;
    int16_t triggerMode = 1;
    int16_t analogFilter = 2;
    int16_t sensorType = 1;
    float sensitivity = 2.5f;
    int16_t gain = 10;
    int16_t triggerLevel = 1;
    int16_t delay = -50;
    int16_t blowCount = 2;
    int16_t curWave = 1;
    int16_t channelMode = 2;
    float sensitivity2 = 3.5f;
    int16_t diameter2 = 600;
    int16_t extra1 = 7;
    int16_t preset = 3700;
    std::string extra1Bytes = "ABCDEFGH";
    int16_t integrate = 1;
    int16_t smooth = 5;
    int16_t filter = 2;
    float lowCut = 100.0f;
    float highCut = 1500.0f;
    int16_t ampType = 1;
    float ampFactor = 2.0f;
    float ampStart = 1.5f;
    int16_t rotation = 10;
    int16_t waveletMode = 1;
    float waveletFactor = 0.5f;
    int16_t removeDC = 1;
    std::string extra2Bytes = "extra-two-12";
    float headTime = 1.25f;
    int16_t extra2 = 3;
    float toeTime = 6.5f;
    int16_t extra3 = 4;
    int16_t extra4 = 5;
    std::vector<FlawFields> flaws = {{2, 3.5f, 1}, {0, 1.25f, 2}};
    // Any other value changes the count field alone; writeFlaws still writes the list as it is.
    int16_t flawCount = -999;  // -999: the number of flaws
    int16_t toeType = 1;
    int16_t strength = 30;
    std::string extra3Bytes = "extra-three-16by";
    int16_t hour = 10, minute = 20, second = 30, extra5 = 6;
    // Runs from 1 to 64 with no zero and no repeat, so a shifted or short GPS read shows in a
    // comparison.
    std::array<uint8_t, 64> gps = [] {
        std::array<uint8_t, 64> g{};
        for (int i = 0; i < 64; ++i)
            g[size_t(i)] = uint8_t(i + 1);
        return g;
    }();

    int16_t storedFlawCount() const { return flawCount == -999 ? int16_t(flaws.size()) : flawCount; }
};

inline void writeFlaws(ByteWriter& w, const std::vector<FlawFields>& flaws)
{
    for (const FlawFields& f : flaws)
        w.i16(f.type).f32(f.position).i16(f.severity);
}

// Offsets 234 to 347 of the versioned layout (pile type to defect count).
inline void writeMiddle(ByteWriter& w, const HeaderFields& h)
{
    // 114 bytes in either header, starting at 234 in the versioned one and at 46 in the
    // unversioned one. The order of the calls is the layout, so a field moved here shifts both.
    w.i16(h.pileType).i16(h.diameter).f32(h.length).i16(h.velocity).i16(h.samples).f32(h.interval)
        .i16(h.triggerMode).i16(h.analogFilter).i16(h.sensorType).f32(h.sensitivity).i16(h.gain)
        .i16(h.triggerLevel).i16(h.delay).i16(h.blowCount).i16(h.curWave).i16(h.channelMode)
        .f32(h.sensitivity2).i16(h.diameter2).i16(h.extra1).i16(h.preset).text(h.extra1Bytes, 8)
        .i16(h.integrate).i16(h.smooth).i16(h.filter).f32(h.lowCut).f32(h.highCut).i16(h.ampType)
        .f32(h.ampFactor).f32(h.ampStart).i16(h.rotation).i16(h.waveletMode).f32(h.waveletFactor)
        .i16(h.removeDC).text(h.extra2Bytes, 12).f32(h.headTime).i16(h.extra2).f32(h.toeTime)
        .i16(h.storedFlawCount());
}

// "K4WV3.00" (full) or "K4WV2.00"/"K4WV1.00" (up to the third carried block).
inline QByteArray headerBytes(const HeaderFields& h)
{
    // The size is 372 bytes plus 8 for each mark, and 172 more for K4WV3.00 (8 for time and
    // carried value, 64 for GPS, 100 zeros). The two default marks give 560 or 388.
    ByteWriter w;
    w.text(h.version, 10).text(h.project, 50).text(h.pileNo, 20).text(h.evaluation, 100).i16(h.integrityClass)
        .text(h.pourDate, 16).text(h.otherType, 20).text(h.testDate, 16);
    writeMiddle(w, h);
    w.i16(h.extra3).i16(h.extra4);
    writeFlaws(w, h.flaws);
    w.i16(h.toeType).i16(h.strength).text(h.extra3Bytes, 16);
    if (h.version == "K4WV3.00") {
        w.i16(h.hour).i16(h.minute).i16(h.second).i16(h.extra5);
        for (uint8_t b : h.gps)
            w.u8(b);
        w.zeros(100);
    }
    return w.bytes();
}

// The unversioned layout: 260 bytes, ten marks whatever the count says (pad with type -1).
inline QByteArray unversionedHeaderBytes(const HeaderFields& h, const std::string& firstField = "OLD")
{
    ByteWriter w;
    w.text(firstField, 10).text(h.project, 10).text(h.pileNo, 10).text(h.testDate, 16);
    // The count comes from h before the padding: three marks store 3 although ten follow.
    writeMiddle(w, h);
    // Padding and cutting work on a copy, which keeps the size at 46 + 114 + 80 + 20 = 260 for any
    // list.
    std::vector<FlawFields> ten = h.flaws;
    while (ten.size() < 10)
        ten.push_back({-1, 0.0f, 0});
    ten.resize(10);
    writeFlaws(w, ten);
    w.i16(h.toeType).i16(h.strength).text(h.extra3Bytes, 16);
    return w.bytes();
}

struct WaveFields {
    float headTime = 1.5f;
    int16_t selected = 1;
    int16_t oldDecimation = 2;
    float toeTime = 4.25f;
    int16_t excluded = 0;
    int16_t oldDisplay = 3;
    float display = 2.5f;
    float horz = 1.2f;
    float reserved = 0.75f;
    int16_t gain = 10;
    float percent = 12.5f;
    QByteArray reservedBlock = QByteArray(34, '\0');  // the 34 reserved bytes, as stored
    int16_t fftLength = 8;
    std::vector<float> samples = {0.5f, -1.0f, 2.0f};
    int16_t countField = -999;  // -999: the number of samples
    int16_t peakCount = 2;
    std::array<float, 5> peaks = {40.0f, 80.0f, -1.0f, -1.0f, -1.0f};
    float freqStep = 9.75f;
    float peakFreq = 120.0f;
    float peakValue = 3.25f;
    std::vector<float> spectrum = {1.0f, 2.0f, 3.0f, 4.0f};  // fftLength / 2 values in versions 2, 3
    int16_t zoom = 2;
    int16_t valid = 1;
};

// The argument a picks the layout: 0 and 1 open with the same 18 bytes, 2 and above add 54 more
// before the samples. With processed set, results follow the samples, and for 0 they end after the
// five peaks. Unprocessed, the three default samples give 30 bytes for 0 and 1, and 84 for 2.
inline QByteArray waveBytes(const WaveFields& s, int a, bool processed)
{
    ByteWriter w;
    w.i16(s.countField == -999 ? int16_t(s.samples.size()) : s.countField).f32(s.headTime).i16(s.selected)
        .i16(s.oldDecimation).f32(s.toeTime).i16(s.excluded).i16(s.oldDisplay);
    if (a >= 2) {
        w.f32(s.display).f32(s.horz).f32(s.reserved).i16(s.gain).f32(s.percent).raw(s.reservedBlock);
        w.i16(s.fftLength);
    }
    for (float v : s.samples)
        w.f32(v);
    if (!processed)
        return w.bytes();
    w.i16(s.peakCount);
    for (float p : s.peaks)
        w.f32(p);
    if (a == 0)
        return w.bytes();
    w.f32(s.freqStep).f32(s.peakFreq).f32(s.peakValue);
    if (a == 1) {
        // This layout has 512 fixed slots whatever fftLength says: the four default values are
        // followed by 508 zeros.
        for (int i = 0; i < 512; ++i)
            w.f32(i < int(s.spectrum.size()) ? s.spectrum[size_t(i)] : 0.0f);
    } else {
        // Nothing ties the list to fftLength here, so a test that changes one must change the
        // other.
        for (float v : s.spectrum)
            w.f32(v);
    }
    w.i16(s.zoom).i16(s.valid);
    return w.bytes();
}

// A language file as the program ships them: UTF-16LE with a BOM and CR LF, section "MSG".
inline void writeLanguageFile(const QString& path, const std::vector<std::pair<int, QString>>& messages)
{
    QString text = QStringLiteral("[MSG]\r\n");
    // The value goes in with the last arg call, so percent signs inside it, such as %s, reach the
    // file untouched.
    for (const auto& [n, value] : messages)
        text += QStringLiteral("MSG_%1=%2\r\n").arg(n).arg(value);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline int16_t i16At(const QByteArray& b, int off)
{
    // Low byte first; the unsigned casts stop a byte of 0x80 or more from spreading its sign.
    // Bytes 9C FF give 0xFF9C, which is -100.
    return int16_t(uint8_t(b[off]) | (uint8_t(b[off + 1]) << 8));
}

inline float f32At(const QByteArray& b, int off)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[off + i])) << (8 * i);
    // memcpy moves the bits over without the aliasing and alignment trouble of a cast pointer.
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

}
