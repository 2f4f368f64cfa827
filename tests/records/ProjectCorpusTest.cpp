// Replays the committed fuzz corpora of the project and settings readers in the normal build.
#include "ProjectFuzzChecks.h"
#include "SettingsFuzzChecks.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// XOQ_FUZZ_CORPUS_DIR has to be a string literal set by the build, because it is joined with "/"
// at compile time.
QDir corpus(const char* kind)
{
    return QDir(QStringLiteral(XOQ_FUZZ_CORPUS_DIR "/") + QLatin1String(kind));
}

template <class Run>
void replay(const char* kind, Run run)
{
    const QDir dir = corpus(kind);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // With an empty or mistyped directory the loop would run zero times and the test would pass.
    // ASSERT returns from replay alone, which is enough since its callers do nothing afterwards.
    ASSERT_FALSE(names.isEmpty()) << qPrintable(dir.path());
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
            << qPrintable(name);
    }
}

}

TEST(ProjectCorpus, EveryInputLoadsOrFailsCleanly)
{
    replay("project", xoqfuzz::runProjectInput);
}

TEST(SettingsCorpus, EveryInputReadsAndWritesBackStably)
{
    replay("settings", xoqfuzz::runSettingsInput);
}
