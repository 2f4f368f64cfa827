/*
 * Each image struct holds one plain member per stored field, and its bytes() appends them in file
 * order, so a test alters a member and gets the matching file bytes. Size expectations between the
 * groups tie the running length to fixed offsets. SettingsImage joins the project, pile, field and
 * print images into one settings file. Tests feed such bytes to a record through loadFromBytes, or
 * compare them with what storeToBytes collects from it. FileSizeLimit makes writes fail on demand,
 * and leAt reads single integers back out of stored bytes.
 */
#pragma once
// Byte images of the project-information record, the project file, the raw pile-header
// block and the settings file, written field by field from the documented layouts with
// ByteWriter, so that the readers and writers are checked against bytes made independently.
#include "Archive.h"
#include "ByteWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <array>
#include <csignal>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace xoqtest {

// "%04d年%02d月%02d日" in code page 936.
inline std::string dateText(int y, int m, int d)
{
    char buf[32];
    // A four-digit year gives 4 + 2 + 2 + 2 + 2 + 2 = 14 bytes, so the text and its NUL fit the
    // 16-byte date fields. The hex escapes end safely at the percent signs, which are not hex
    // digits.
    std::snprintf(buf, sizeof buf, "%04d\xC4\xEA%02d\xD4\xC2%02d\xC8\xD5", y, m, d);
    return buf;
}

// Every field of the 1892-byte project-information record, with distinct values by default.
struct ComInfoImage {
    std::string magic = "KVN-K460DLXV1.00";
    std::string projectName = "Bridge 7";
    std::string parties[10] = {"Address", "Design", "Construction", "Building", "Prospecting",
                               "Contractor", "Supervision", "Monitoring", "Commissioning", "Testing"};
    std::string qualificationNo = "Q-1";
    std::string unitAddress = "Unit street 3";
    std::string contact = "Li";
    std::string telephone = "12345";
    std::string zipCode = "100000";
    std::string commissionDate = dateText(2010, 5, 6);
    std::string structureType = "Frame";
    int16_t storeys = 12;
    float buildingArea = 2500.5f;
    std::string startDate = dateText(2011, 2, 28);
    int16_t pileType = 7;
    std::string otherPileType = "Steel";
    float diameter = 800.0f;
    float bearingValue = 1500.0f;
    int16_t strengthGrade = 30;
    int16_t totalPiles = 120;
    // Stays at 0 until a test sets it; projectBytes does not derive it from the entries it
    // appends.
    int16_t entryCount = 0;
    float designLength = 18.5f;
    std::string bearingStratum = "Gravel";
    std::string reportNo = "R-9";
    std::string reportDate = dateText(2012, 12, 31);
    std::string instrumentModel = "K460";
    std::string instrumentNo = "SN42";
    std::string verificationNo = "V-7";
    std::string tester = "Wang";
    std::string testerCertNo = "T-3";
    int16_t pilesCounted = 4;
    // The class counts add up to 9 while pilesCounted is 4. The image only has to carry
    // recognisable values, so do not read it as a consistent set of statistics.
    int16_t classCount[4] = {3, 5, 1, 0};
    float meanVelocity = 3600.5f;
    float velocityDeviation = 81.65f;
    int16_t minVelocity = 3500;
    std::string minPiles = "2";
    int16_t maxVelocity = 3700;
    std::string maxPiles = "4";
    float classMean[4] = {3800.0f, 3600.0f, 3300.0f, 0.0f};
    std::string testBasis = "JGJ106-2014";
    std::string reserved;

    QByteArray bytes() const
    {
        ByteWriter w;
        w.text(magic, 20).text(projectName, 50);
        for (const std::string& p : parties)
            w.text(p, 100);
        // 20 + 50 + 10 * 100 = 1070. These checkpoints do not stop the test, but the first one
        // that fails shows which group of fields has a wrong width; a single check at the end
        // would only show that the total is off.
        EXPECT_EQ(w.size(), 1070);
        w.text(qualificationNo, 20).text(unitAddress, 100).text(contact, 20).text(telephone, 20);
        w.text(zipCode, 10).text(commissionDate, 16).text(structureType, 50);
        EXPECT_EQ(w.size(), 1306);
        w.i16(storeys).f32(buildingArea).text(startDate, 16).i16(pileType).text(otherPileType, 20);
        EXPECT_EQ(w.size(), 1350);
        w.f32(diameter).f32(bearingValue).i16(strengthGrade).i16(totalPiles).i16(entryCount).f32(designLength);
        EXPECT_EQ(w.size(), 1368);
        w.text(bearingStratum, 100).text(reportNo, 20).text(reportDate, 16);
        w.text(instrumentModel, 20).text(instrumentNo, 20).text(verificationNo, 20);
        w.text(tester, 20).text(testerCertNo, 20);
        EXPECT_EQ(w.size(), 1604);
        // This count takes bytes 1604 and 1605, so the statistics after it start at 1606 and run
        // to 1842. ClearStatistics is tested against exactly these bounds, so moving a field here
        // means changing that test too.
        w.i16(pilesCounted);
        for (int16_t c : classCount)
            w.i16(c);
        w.f32(meanVelocity).f32(velocityDeviation).i16(minVelocity).text(minPiles, 100);
        EXPECT_EQ(w.size(), 1724);
        w.i16(maxVelocity).text(maxPiles, 100);
        for (float m : classMean)
            w.f32(m);
        EXPECT_EQ(w.size(), 1842);
        w.text(testBasis, 30).text(reserved, 20);
        EXPECT_EQ(w.size(), 1892);
        return w.bytes();
    }
};

struct EntryImage {
    std::string reserved;
    std::string fileName;
    int16_t valid = 1;
};

inline QByteArray projectBytes(ComInfoImage info, const std::vector<EntryImage>& entries)
{
    // Each entry adds 100 + 100 + 2 = 202 bytes after the 1892-byte record, so three entries give
    // 2498. The stored entry count comes from info.entryCount alone: a caller sets it to match
    // entries, or leaves it different to build a file whose count is wrong.
    ByteWriter w;
    w.raw(info.bytes());
    for (const EntryImage& e : entries)
        w.text(e.reserved, 100).text(e.fileName, 100).i16(e.valid);
    return w.bytes();
}

// The raw pile-header block of the settings file (302 bytes with the project name).
struct PileRawImage {
    std::string projectName = "Sub A";
    std::string pileNo = "P-17";
    std::string evaluation = "Sound";
    int16_t integrityClass = 1;
    std::string pourDate = dateText(2015, 3, 4);
    std::string otherPileType = "Other";
    std::string testDate = dateText(2015, 4, 5);
    int16_t pileType = 2, diameter = 600;
    float length = 12.5f;
    int16_t velocity = 3800, samples = 2048;
    float interval = 20.0f;
    int16_t triggerMode = 1, analogFilter = 2, sensorType = 1;
    float sensitivity = 3.5f;
    int16_t gain = 10, triggerLevel = 1, delayPoints = -64, blowCount = 3, curWave = 2, channelMode = 1;
    float sensitivity2 = 4.5f;
    int16_t diameter2 = 400;
    int16_t integrate = 1, smoothPoints = 7, filterType = 2;
    float lowCut = 100.0f, highCut = 1500.0f;
    int16_t ampType = 1;
    float ampFactor = 2.5f, ampStart = 3.0f;
    int16_t rotation = 15, waveletMode = 2;
    float waveletFactor = 1.5f;
    int16_t removeDC = 1;

    QByteArray bytes(bool withName) const
    {
        ByteWriter w;
        // The name is the only difference between the two forms: its 50 bytes make 302 out of 252,
        // and the fields after it keep their order.
        if (withName)
            w.text(projectName, 50);
        w.text(pileNo, 20).text(evaluation, 100).i16(integrityClass).text(pourDate, 16).text(otherPileType, 20);
        w.text(testDate, 16);
        w.i16(pileType).i16(diameter).f32(length).i16(velocity).i16(samples).f32(interval);
        w.i16(triggerMode).i16(analogFilter).i16(sensorType).f32(sensitivity).i16(gain).i16(triggerLevel);
        w.i16(delayPoints).i16(blowCount).i16(curWave).i16(channelMode).f32(sensitivity2).i16(diameter2);
        w.i16(integrate).i16(smoothPoints).i16(filterType).f32(lowCut).f32(highCut).i16(ampType);
        w.f32(ampFactor).f32(ampStart).i16(rotation).i16(waveletMode).f32(waveletFactor).i16(removeDC);
        EXPECT_EQ(w.size(), withName ? 302 : 252);
        return w.bytes();
    }
};

// The print block: 1220 bytes plus 4 per item id. Defaults are the record's first-use values.
struct PrintImage {
    int32_t head[22] = {20, 15, 20, 15, 5, 0, 0, 0, 210, 297, 5, 1, 2, 2, 1, 0, 1, 0, 0, 0, 0, 0};
    int16_t selectedOnly = 1, pileShape = 1;
    std::string reserved1;
    int32_t page[7] = {1, 0, 0, 1, 1, 0, 5};
    std::string header;
    int32_t footer[3] = {1, 0, 5};
    std::string footerText;
    std::string font = "\xBA\xDA\xCC\xE5";  // 黑体
    std::string reserved2;
    int32_t flags[5] = {1, 1, 1, 1, 1};
    std::string tableFont = "\xBF\xAC\xCC\xE5";  // 楷体
    int32_t rowHeight = 3, tableAlign = 0;
    std::string content[6], title[6];
    std::optional<int32_t> itemCount;  // stored count; by default the number of ids
    std::vector<uint32_t> ids;
    int16_t initialVelocity = 0;
    std::string reserved3;

    QByteArray bytes() const
    {
        ByteWriter w;
        for (int32_t v : head)
            w.i32(v);
        w.i16(selectedOnly).i16(pileShape).text(reserved1, 46);
        EXPECT_EQ(w.size(), 138);
        for (int32_t v : page)
            w.i32(v);
        w.text(header, 200);
        for (int32_t v : footer)
            w.i32(v);
        w.text(footerText, 200).text(font, 20).text(reserved2, 50);
        EXPECT_EQ(w.size(), 648);
        for (int32_t v : flags)
            w.i32(v);
        w.text(tableFont, 20).i32(rowHeight).i32(tableAlign);
        for (const std::string& c : content)
            w.text(c, 50);
        for (const std::string& t : title)
            w.text(t, 20);
        EXPECT_EQ(w.size(), 1116);
        // A test that sets itemCount can store a count that disagrees with the ids that follow.
        // The size check below uses ids.size(), so it holds for such an image as well.
        w.i32(itemCount.value_or(int32_t(ids.size())));
        for (uint32_t id : ids)
            w.u32(id);
        w.i16(initialVelocity).text(reserved3, 98);
        // 1116 bytes so far, 4 for the count, 4 for each id, then 2 + 98 at the end; two ids give
        // 1228.
        EXPECT_EQ(w.size(), 1220 + 4 * qsizetype(ids.size()));
        return w.bytes();
    }
};

// The fields of the settings file between the pile-header block and the macro codes.
struct SettingsFieldsImage {
    int16_t fillMode = 2, allChannels = 0, reverse = 1, xAxis = 0, autoIdentify = 0, normalized = 0;
    std::string reserved1 = "r1", reserved2 = "r2";
    int16_t reserved = 9, nonPitMode = 1, macroWaveletMode = 3;
    float macroWaveletFactor = 2.5f;
    int16_t hasPrintPara = 1, xGrid = 1, yGrid = 1;
    float sensitivity1[3] = {2.0f, 3.0f, 4.0f}, sensitivity2[3] = {5.0f, 6.0f, 7.0f};
    int16_t overlapSampling = 1, acceptMode = 2, sampleMethod = 0, comInfoConfirmed = 1, traceHeight = 150;
    int16_t lockLengthVelocity = 1, defectLocation = 1, bitmapHeight = 400, bitmapWidth = 2048;
    uint8_t batch[12] = {1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1};
    int16_t showGivenLength = 1, yScale = 1, decimals = 3, askToeType = 1, strengthGrade = 35, originalVelocity = 3900;
    int32_t velocityToTens = 1;
    std::string reserved3 = "r3";
    int16_t singleClickOpen = 1, spectrumLength = 2, macroOn = 1;
    float macroAmpStart = 1.5f, macroHighCut = 900.0f, macroLowCut = 50.0f;
    int16_t macroRotation = 10, macroSmoothPoints = 5;
    float macroAmpFactor = 4.0f;
    std::optional<int16_t> stepCount;  // stored count; by default the number of steps
    std::vector<uint32_t> steps = {1, 12, 0};

    QByteArray bytes() const
    {
        ByteWriter w;
        w.i16(fillMode).i16(allChannels).i16(reverse).i16(xAxis).i16(autoIdentify).i16(normalized);
        w.text(reserved1, 100).text(reserved2, 100);
        w.i16(reserved).i16(nonPitMode).i16(macroWaveletMode).f32(macroWaveletFactor);
        w.i16(hasPrintPara).i16(xGrid).i16(yGrid);
        for (float s : sensitivity1)
            w.f32(s);
        for (float s : sensitivity2)
            w.f32(s);
        // The offsets are those of the current settings file, where this block starts at 2204: 10
        // bytes of magic, 1892 of project information and 302 of pile header. Subtracting 2204
        // turns a file offset into a length within this block.
        EXPECT_EQ(w.size(), 2456 - 2204);
        w.i16(overlapSampling).i16(acceptMode).i16(sampleMethod).i16(comInfoConfirmed).i16(traceHeight);
        w.i16(lockLengthVelocity).i16(defectLocation).i16(bitmapHeight).i16(bitmapWidth);
        for (uint8_t b : batch)
            w.u8(b);
        w.i16(showGivenLength).i16(yScale).i16(decimals).i16(askToeType).i16(strengthGrade).i16(originalVelocity);
        w.i32(velocityToTens).text(reserved3, 12);
        EXPECT_EQ(w.size(), 2514 - 2204);
        w.i16(singleClickOpen).i16(spectrumLength).i16(macroOn);
        w.f32(macroAmpStart).f32(macroHighCut).f32(macroLowCut).i16(macroRotation).i16(macroSmoothPoints);
        w.f32(macroAmpFactor);
        EXPECT_EQ(w.size(), 2540 - 2204);
        // The count is two bytes and each step four, so the default three steps take 14 bytes.
        // Setting stepCount changes only the stored number, not how many steps are written.
        w.i16(stepCount.value_or(int16_t(steps.size())));
        for (uint32_t s : steps)
            w.u32(s);
        return w.bytes();
    }
};

struct SettingsImage {
    ComInfoImage comInfo;
    PileRawImage pile;
    SettingsFieldsImage fields;
    PrintImage print;
    // The explicit lengths keep the closing NUL as part of the string, which makes the magic 10
    // bytes long. A string built from the plain literal would end after 9 and shift everything
    // behind it.
    std::string magic = std::string("K4INI-100", 9) + std::string(1, '\0');

    // The current layout, or the older one (no magic, no pile project name).
    QByteArray bytes(bool current = true) const
    {
        ByteWriter w;
        if (current)
            w.raw(QByteArray(magic.data(), qsizetype(magic.size())));
        // The same flag drops both the magic and the pile name, so in the older layout the fields
        // block starts 60 bytes earlier, at 1892 + 252 = 2144.
        w.raw(comInfo.bytes()).raw(pile.bytes(current)).raw(fields.bytes());
        // The print block is present only when the flag stored in the fields block is positive, so
        // setting hasPrintPara to 0 both stores the 0 and leaves the block out.
        if (fields.hasPrintPara > 0)
            w.raw(print.bytes());
        return w.bytes();
    }
};

// While it lives, no file of this process can grow beyond bytes: writes past the limit fail
// as on a full disk (even for root, unlike read-only folders).
class FileSizeLimit {
public:
    // The limit covers the whole process, including files that have nothing to do with the test,
    // so keep the object's scope narrow. Check active() before relying on it, since a refused
    // limit is not reported in any other way.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // returns an error that the code under test can handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again in the destructor.
        small.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored. In the other order, a
        // write from another thread between the two calls could end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit a second time, possibly while the other object still needs
    // it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// What a storing archive writes through f, as bytes.
template <class F>
QByteArray storeToBytes(F&& f)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        // The archive is flushed and then destroyed before buf is read, so nothing it holds back
        // can be missing from the result.
        xoq::Archive ar(&buf, xoq::Archive::Store);
        f(ar);
        ar.flush();
    }
    return buf.data();
}

// Runs f on a loading archive over bytes.
template <class F>
void loadFromBytes(const QByteArray& bytes, F&& f)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    xoq::Archive ar(&buf, xoq::Archive::Load);
    // An exception from f passes through to the caller, which is how tests expect an ArchiveError
    // for truncated input.
    f(ar);
}

// Bytes at [offset, offset + n) as a little-endian integer.
inline int64_t leAt(const QByteArray& b, qsizetype offset, int n)
{
    // Starts with the highest byte and shifts it up as lower ones come in. The caller keeps n
    // between 1 and 8 and the range inside b.
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b.at(offset + i));
    // Extends the sign of shorter integers: the bytes FE FF with n = 2 give 0xFFFE, bit 15 is set,
    // the upper 48 bits are filled, and the result is -2. Eight bytes already carry their sign,
    // and shifting by 64 would be undefined.
    if (n < 8 && (v & (uint64_t(1) << (8 * n - 1))))
        v |= ~uint64_t(0) << (8 * n);
    return int64_t(v);
}

}
