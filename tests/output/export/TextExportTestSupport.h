#pragma once
// What the text export tests share: a written file read back, and the pile file's own text
// writer's output to compare it with.
#include "records/QevFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace xoqtest {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pile writer's text with the three flags as given.
inline QByteArray referenceText(const xoq::CQevFile& pile, int all, int processed, int raw,
                                const QString& langIni = QStringLiteral(":/lang/1033/Language_Eng.ini"))
{
    xoq::CQevFile copy = pile;
    copy.m_bExportAllWaves = all;
    copy.m_bExportProcessed = processed;
    copy.m_bExportRaw = raw;
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(copy.ExportText(&buffer, langIni));
    return text;
}

}
