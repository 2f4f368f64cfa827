#include "PileFuzzTargets.h"

#include "Archive.h"
#include "QevFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace xoqfuzz {

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A small language file, so that the export formats header texts and numbers.
QString languageFile()
{
    static const QString path = [] {
        const QString p = QDir::temp().filePath(QStringLiteral("xoq-fuzz-lang.ini"));
        const QString text = QStringLiteral("[MSG]\r\nMSG_93=Version: %s#换行符#\r\nMSG_95=Pile No.: %s#换行符#\r\n"
                                            "MSG_97=Evaluation: %s#换行符#\r\nMSG_101=Pile Type: %s#换行符#\r\n"
                                            "MSG_103=Length: %-.2f#换行符#\r\nMSG_139=Head: %-.2f#换行符#\r\n");
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("\xFF\xFE", 2);
            f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        return p;
    }();
    return path;
}

void checkInvariants(const xoq::CQevFile& f)
{
    check(f.m_nWaves >= 0);
    check(size_t(f.m_nWaves) == f.m_arrRaw.size());
    check(size_t(f.m_nWaves) == f.m_arrProcessed.size());
    check(f.m_Header.m_nFlawCount >= 0);
    check(size_t(f.m_Header.m_nFlawCount) == f.m_Header.m_Flaws.size());
    for (const auto* arr : {&f.m_arrRaw, &f.m_arrProcessed})
        for (const xoq::CPileData& w : *arr) {
            check(w.m_nSamples >= 0);
            check(size_t(w.m_nSamples) == w.m_arrSamples.size());
        }
}

}

void runPileFile(const uint8_t* data, size_t size, int kind)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    xoq::CQevFile f;
    f.m_nKind = kind == 2 ? xoq::KindPteFile : xoq::KindPileFile;
    try {
        xoq::Archive ar(&in, xoq::Archive::Load);
        f.Serialize(ar);
    } catch (const xoq::ArchiveError&) {
        checkInvariants(f);  // a failed load leaves the empty pile as it was
        check(f.m_nWaves == 0);
        return;
    }
    checkInvariants(f);

    // What the document does next: tidy, store, read the stored file back, export.
    f.CompactWaves();
    check(f.m_nWaves >= 0 && size_t(f.m_nWaves) == f.m_arrRaw.size());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        xoq::Archive ar(&out, xoq::Archive::Store);
        xoq::CQevFile copy(f);
        copy.Serialize(ar);
        ar.flush();
    }
    QByteArray stored = out.data();
    QBuffer back(&stored);
    back.open(QIODevice::ReadOnly);
    xoq::CQevFile again;
    try {
        xoq::Archive ar(&back, xoq::Archive::Load);
        again.Serialize(ar);
    } catch (const xoq::ArchiveError&) {
        std::abort();  // what we wrote must read back
    }
    checkInvariants(again);
    check(again.m_nWaves == f.m_nWaves);

    f.m_bExportAllWaves = 1;
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    f.ExportText(&text, languageFile());
}

}
