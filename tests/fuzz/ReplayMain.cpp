// Replays every file of the corpus folders given on the command line through the fuzz
// entry point, so the normal build runs the committed corpus as a test. As in the test
// mains, a soft check that fires or a Qt warning of a fault of ours fails the replay, with
// the input that brought it about. The replay runs in a temporary root of its own, as the
// tests do, which goes with the process.
#include "FaultWarnings.h"
#include "SoftAssert.h"
#include "TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The set-up some entry points do once, as the fuzzer calls it before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

QString g_input;  // the input being replayed
int g_faults = 0;
QtMessageHandler g_previous = nullptr;

void reportFault(const QString& what)
{
    ++g_faults;
    std::fprintf(stderr, "FAULT while replaying %s: %s\n", qPrintable(g_input), qPrintable(what));
}

void checkWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (xoqtest::IsFaultWarning(type, text))
        reportFault(QStringLiteral("Qt warning: ") + text);
    if (g_previous)
        g_previous(type, context, text);
}

}

int main(int argc, char** argv)
{
    xoqtest::setUpTestEnvironment();
    xoq::SetSoftAssertHandler([](const char* condition, const char* file, int line) {
        reportFault(QStringLiteral("soft check \"%1\" failed in %2:%3")
                        .arg(QLatin1String(condition), QLatin1String(file))
                        .arg(line));
    });
    g_previous = qInstallMessageHandler(checkWarning);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            g_input = f.fileName();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++files;
        }
    }
    g_input = QStringLiteral("(after the last input)");
    std::printf("%d inputs replayed, %d faults\n", files, g_faults);
    return files > 0 && g_faults == 0 ? 0 : 1;
}
