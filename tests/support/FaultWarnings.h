#pragma once
// The Qt warnings that only a fault of ours brings about: Qt tells of them and carries on,
// and the code that caused them never learns of it. The test mains and the corpus replays
// fail on them.
#include <QString>
#include <QtGlobal>

namespace xoqtest {

inline bool IsFaultWarning(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    static const char* const kTexts[] = {
        "QFSFileEngine::open: No file name specified",
        "QFile::remove: Empty or null file name",
        "QFile::rename: Empty or null file name",
        "QFile::copy: Empty or null file name",
    };
    for (const char* t : kTexts)
        if (text.contains(QLatin1String(t)))
            return true;
    // "QIODevice::write (QFile, "name"): device not open"
    return text.startsWith(QLatin1String("QIODevice::write ")) && text.endsWith(QLatin1String(": device not open"));
}

}
