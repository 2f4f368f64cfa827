// A large project made of the bundled sample piles, for the benchmarks of the commands that
// read every pile file of a project.
#pragma once

#include "app/XoqDoc.h"

#include <QDir>
#include <QFile>
#include <QString>

#ifndef XOQ_SAMPLE_DIR
#error "XOQ_SAMPLE_DIR names the sample project"
#endif

namespace xoq::bench {

inline QString PlainPileName(int i) { return QStringLiteral("P%1.QEV").arg(i + 1); }

// Copies the sample piles round and round into dir under pileName(0..piles-1), as that many
// valid entries of doc's open project. False when the sample is missing or a copy fails.
inline bool CopySampleProject(CXoqDoc& doc, const QString& dir, int piles, const QString& projectName,
                              QString (*pileName)(int) = PlainPileName)
{
    const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
    const QStringList files = sample.entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return false;
    const QDir target(dir);
    for (int i = 0; i < piles; ++i) {
        const QString name = pileName(i);
        if (!QFile::copy(sample.filePath(files[i % files.size()]), target.filePath(name)))
            return false;
        CQevFileInfo entry;
        CQevPileInfo::SetField(entry.m_szFileName, name);
        entry.m_nValid = 1;
        doc.m_Project.m_arrEntries.push_back(entry);
    }
    doc.m_Project.m_nEntries = int16_t(piles);
    doc.m_Project.m_Info.m_nEntryCount = int16_t(piles);
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, projectName);
    doc.m_strProjectDir = dir;
    doc.m_nProjectState = ProjectOnDisk;
    return true;
}

// The pile at path opened as the current one.
inline bool OpenPile(CXoqDoc& doc, const QString& path)
{
    if (!doc.LoadObject(path, doc.m_PileFile, false))
        return false;
    doc.m_nPileState = PileOnDisk;
    doc.SetTitle(path);
    return true;
}

}
