#pragma once
// Pile and project files for the shell's tests, built byte by byte from the stored layouts.
#include "ByteWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace xoqtest {

struct PileBytes {
    int waves = 1;
    int samples = 64;
    int16_t sensor = 1;       // 1 velocity, 2 acceleration
    int16_t ampType = 0;
    float ampFactor = 1.0f;
    int16_t integrate = 0;
    const char* pileNo = "P1";
    bool emptyProcessed = false;  // the processed waves hold no samples
    int16_t storedCount = -1;     // the wave count field; -1 for waves
};

// "2023年03月15日" in code page 936.
inline const char* kTestDate = "2023\xC4\xEA" "03\xD4\xC2" "15\xC8\xD5";

inline void waveBytes(ByteWriter& w, int n, bool processed, float base)
{
    w.i16(int16_t(n)).f32(0.5f).i16(0).i16(1).f32(3.0f).i16(0).i16(1);
    w.f32(1.0f).f32(1.0f).f32(0.0f).i16(1).f32(0.0f).zeros(34).i16(1024);
    for (int i = 0; i < n; ++i)
        w.f32(base + float(i % 7) - 3.0f);
    if (processed) {
        w.i16(0);
        for (int i = 0; i < 5; ++i)
            w.f32(-1.0f);
        w.f32(0.0f).f32(0.0f).f32(0.0f);
        w.zeros(4 * 512);
        w.i16(1).i16(0);
    }
}

// A pile file in the "K4WV3.00" layout.
inline QByteArray pileFile(const PileBytes& p)
{
    ByteWriter w;
    w.text("K4WV3.00", 10).text("Site", 50).text(p.pileNo, 20).text("", 100).i16(0);
    w.text(kTestDate, 16).text("", 20).text(kTestDate, 16);
    w.i16(0).i16(800).f32(12.0f).i16(3800).i16(int16_t(p.samples)).f32(13.0f);
    w.i16(0).i16(0).i16(p.sensor).f32(1.0f).i16(10).i16(0).i16(-64).i16(int16_t(p.waves)).i16(0).i16(0);
    w.f32(1.0f).i16(0).i16(0).i16(3800).zeros(8);
    w.i16(p.integrate).i16(0).i16(-1).f32(0.0f).f32(0.0f).i16(p.ampType).f32(p.ampFactor).f32(0.0f);
    w.i16(0).i16(0).f32(0.0f).i16(0).zeros(12);
    w.f32(0.5f).i16(1).f32(6.3f).i16(0).i16(1).i16(0);
    w.i16(0).i16(20).zeros(16).i16(0).i16(0).i16(0).i16(0).zeros(64).zeros(100);
    w.i16(p.storedCount >= 0 ? p.storedCount : int16_t(p.waves));
    for (int i = 0; i < p.waves; ++i)
        waveBytes(w, p.samples, false, float(i));
    for (int i = 0; i < p.waves; ++i)
        waveBytes(w, p.emptyProcessed ? 0 : p.samples, true, float(i));
    return w.bytes();
}

struct Entry {
    const char* name;
    int16_t valid;
};

// A project file: the 1892-byte record (total of piles at 1360, entry count at 1362), then
// 202 bytes per entry. The total is the entries' count unless given.
inline QByteArray projectFile(const std::vector<Entry>& entries, const char* name = "Sample", int total = -1)
{
    ByteWriter w;
    w.text("KVN-K460DLXV1.00", 20).text(name, 50);
    w.zeros(1358 - w.size());
    w.i16(20).i16(int16_t(total >= 0 ? total : int(entries.size()))).i16(int16_t(entries.size()));
    w.zeros(1892 - w.size());
    for (const Entry& e : entries)
        w.zeros(100).text(e.name, 100).i16(e.valid);
    return w.bytes();
}

// A foreign tagged file: one tagged block of two samples, then the records that close a wave
// (tag, length, payload).
inline QByteArray taggedFile()
{
    return ByteWriter()
        .u16(0x508).u16(4).i32(2).f64(1.0).f64(2.0)
        .u16(0x501).u16(2).raw("aa")
        .u16(0x401).u16(0)
        .u16(0x301).u16(4).raw("bbbb")
        .bytes();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 16-bit field of a stored file, read off its bytes; INT16_MIN past their end.
inline int16_t storedWord(const QByteArray& b, int offset)
{
    if (b.size() < offset + 2)
        return INT16_MIN;
    return int16_t(uint8_t(b[offset]) | (uint8_t(b[offset + 1]) << 8));
}
inline int16_t storedWord(const QString& path, int offset)
{
    return storedWord(readBytes(path), offset);
}
// Where a project file stores its total of piles and its entry count.
constexpr int kStoredTotalPiles = 1360;
constexpr int kStoredEntryCount = 1362;

// The pile number of a stored pile file (20 bytes at offset 60), ASCII.
inline QString storedPileNo(const QString& path)
{
    const QByteArray b = readBytes(path);
    return QString::fromLatin1(b.mid(60, 20).constData());
}

}
