#include "PileFuzzTargets.h"

#include "Archive.h"
#include "FuzzEnv.h"
#include "LangTable.h"
#include "ProfileFile.h"
#include "QevFile.h"
#include "RecordFuzzSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include <cmath>
#include <cstring>

namespace xoqfuzz {

void checkPileInvariants(const xoq::CQevFile& f)
{
    require(f.m_nWaves >= 0);
    require(size_t(f.m_nWaves) == f.m_arrRaw.size());
    require(size_t(f.m_nWaves) == f.m_arrProcessed.size());
    require(f.m_Header.m_nFlawCount >= 0);
    require(size_t(f.m_Header.m_nFlawCount) == f.m_Header.m_Flaws.size());
    for (const auto* arr : {&f.m_arrRaw, &f.m_arrProcessed})
        for (const xoq::CPileData& w : *arr) {
            require(w.m_nSamples >= 0);
            require(size_t(w.m_nSamples) == w.m_arrSamples.size());
        }
}

bool loadPile(xoq::CQevFile& f, const QByteArray& bytes, int kind)
{
    f.m_nKind = kind == 2 ? xoq::KindPteFile : xoq::KindPileFile;
    try {
        withLoad(bytes, [&f](xoq::Archive& ar) { f.Serialize(ar); });
    } catch (const xoq::ArchiveError&) {
        checkPileInvariants(f);  // a failed load leaves the empty pile as it was
        require(f.m_nWaves == 0);
        return false;
    }
    checkPileInvariants(f);
    return true;
}

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the reader believes of the alignment's fields of a wave: a sound shift, an own head that
// is a number or none, a finite largest magnitude moved out, none without a shift.
void checkAlignment(const xoq::CPileData& w)
{
    require(w.m_nAlignShift >= 0 && w.m_nAlignShift < std::max<int16_t>(w.m_nSamples, 1));
    require(std::isnan(w.m_fOwnHeadTime) || std::isfinite(w.m_fOwnHeadTime));
    require(std::isfinite(w.m_fDroppedPeak) && w.m_fDroppedPeak >= 0.0f);
    require(w.m_nAlignShift > 0 || w.m_fDroppedPeak == 0.0f);
}

// The messages the export uses, taken from the program's own table into a small file once:
// each lookup reads the whole file, and the full table is mostly dialog texts.
QString exportTable(bool chinese)
{
    auto make = [](uint16_t resource, const QString& name) {
        const QString full = scratchFile(name + QStringLiteral("-full.ini"));
        const QString small = scratchFile(name + QStringLiteral(".ini"));
        require(xoq::ExtractIniResource(resource, full));
        QString text = QStringLiteral("[MSG]\r\n");
        auto take = [&](int n) {
            const QString key = QStringLiteral("MSG_%1").arg(n);
            const QString value = xoq::ProfileFile::getString(full, QStringLiteral("MSG"), key);
            if (!value.isEmpty())
                text += key + QStringLiteral("=\"") + value + QStringLiteral("\"\r\n");
        };
        for (int n = 0; n <= 31; ++n)
            take(n);
        for (int n = 93; n <= 151; ++n)
            take(n);
        take(221);
        QFile f(small);
        require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xFF\xFE", 2);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return small;
    };
    static const QString englishTable = make(xoq::kEnglishIniResource, QStringLiteral("eng"));
    static const QString chineseTable = make(xoq::kChineseIniResource, QStringLiteral("ch"));
    return chinese ? chineseTable : englishTable;
}

}

void runPileFile(const uint8_t* data, size_t size, int kind)
{
    xoq::CQevFile f;
    if (!loadPile(f, inputBytes(data, size), kind))
        return;

    // What the document does next: tidy, store, read the stored file back.
    f.CompactWaves();
    checkPileInvariants(f);
    const QByteArray written = stored([&f](xoq::Archive& ar) { f.Serialize(ar); });
    xoq::CQevFile again;
    require(loadPile(again, written, 1));
    require(again.m_nWaves == f.m_nWaves);
    // What was believed of a file is believed of the file written from it, and nothing more.
    for (size_t i = 0; i < f.m_arrProcessed.size(); ++i) {
        const xoq::CPileData& a = f.m_arrProcessed[i];
        const xoq::CPileData& b = again.m_arrProcessed[i];
        checkAlignment(a);
        require(b.m_nAlignShift == a.m_nAlignShift);
        require(sameBits(b.m_fOwnHeadTime, a.m_fOwnHeadTime)
                || (std::isnan(a.m_fOwnHeadTime) && std::isnan(b.m_fOwnHeadTime)));
        require(sameBits(b.m_fDroppedPeak, a.m_fDroppedPeak));
    }
}

void runPileExport(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t choice = data[0];
    xoq::CQevFile f;
    if (!loadPile(f, inputBytes(data + 1, size - 1), (choice & 1) ? 2 : 1))
        return;
    f.CompactWaves();
    // Every wave of a small pile, else the current one: both forms of the export; more waves
    // would add lookups, not code.
    f.m_bExportAllWaves = f.m_nWaves <= 8 ? 1 : 0;
    f.m_bExportProcessed = (choice & 4) ? 0 : 1;
    f.m_bExportRaw = (choice & 8) ? 0 : 1;
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    require(f.ExportText(&text, exportTable((choice & 2) != 0)));
    // Text mode: every line feed follows a carriage return.
    const QByteArray& t = text.data();
    for (qsizetype i = 0; i < t.size(); ++i)
        require(t[i] != '\n' || (i > 0 && t[i - 1] == '\r'));
}

}
