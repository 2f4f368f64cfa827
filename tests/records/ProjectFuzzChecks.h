#pragma once
// The project-file reader on arbitrary input, shared by the fuzzer (tests/fuzz) and the
// corpus replay of the normal build: any input either loads or fails with an ArchiveError;
// a loaded project stores and loads back to the same bytes, its statistics run, and no
// entry's pile path leaves the project folder. False when one of these breaks.
#include "Archive.h"
#include "DlxFile.h"

#include <QBuffer>
#include <cstdint>

namespace xoqfuzz {

inline QByteArray storeProject(xoq::CDlxFile& p)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        xoq::Archive ar(&buf, xoq::Archive::Store);
        p.Serialize(ar);
        ar.flush();
    }
    return buf.data();
}

inline bool loadProject(xoq::CDlxFile& p, const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    try {
        xoq::Archive ar(&buf, xoq::Archive::Load);
        p.Serialize(ar);
    } catch (const xoq::ArchiveError&) {
        return false;
    }
    return true;
}

inline bool runProjectInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    xoq::CDlxFile p;
    if (!loadProject(p, input))
        return p.m_arrEntries.empty() && p.m_nEntries == 0;  // a failed load changes nothing
    const QByteArray first = storeProject(p);
    xoq::CDlxFile q;
    if (!loadProject(q, first) || storeProject(q) != first)
        return false;

    const QString folder = QStringLiteral("/nonexistent-xoq-fuzz");
    for (int32_t k = 0; k < int32_t(p.m_arrEntries.size()); ++k) {
        const QString path = p.GetPileFilePath(folder, k);
        if (path.isEmpty())
            continue;
        const QString name = path.mid(folder.size() + 1);
        if (!path.startsWith(folder + u'/') || name.isEmpty() || name.contains(u'/') || name.contains(u'\\')
            || name == QLatin1String("..") || name == QLatin1String("."))
            return false;
    }
    p.FindFile(QStringLiteral("P1.QEV"));
    if (p.BuildSelectedList() != p.GetSelectedCount())
        return false;
    // Headers of arbitrary velocities and classes, one per valid entry.
    for (int32_t i = 0; i < p.m_nValidCount && i < 64; ++i) {
        xoq::CQevPileInfo h;
        h.m_nVelocity = int16_t(p.m_arrEntries[size_t(p.m_arrValid[size_t(i)])].m_szFileName[0] * 977);
        h.m_nIntegrityClass = int16_t(i % 6 - 1);
        p.m_arrPileInfo.push_back(h);
    }
    p.UpdateStatistics();
    return p.m_Info.m_nPilesCounted == int16_t(p.m_arrPileInfo.size())
           && p.m_Info.m_nMinVelocity <= p.m_Info.m_nMaxVelocity;
}

}
