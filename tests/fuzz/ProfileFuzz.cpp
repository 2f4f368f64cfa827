// The profile (INI) reader on an arbitrary file: the language-table lookups, the checked
// formatting of the messages they give, and a write into the file. Lookups ignore the case
// of names, cut values to the caller's buffer and see a file's new content at once; a write
// into a file whose text reads back unchanged keeps every other value.
#include "FuzzEnv.h"
#include "LangTable.h"
#include "ProfileFile.h"
#include "RecordFuzzSupport.h"
#include "TextFormat.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>

using namespace xoqfuzz;

namespace {

const QString kMsg = QStringLiteral("MSG");
// Each lookup reads the file: a few messages of each kind (names, %s, %f, two numbers, a
// literal line break, none at all).
constexpr int kMessages[] = {0, 93, 103, 129, 143, 298};

QString profilePath()
{
    static const QString path = scratchFile(QStringLiteral("profile.ini"));
    return path;
}

void writeInput(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(f.write(bytes) == bytes.size());
}

// The arguments the program passes with its messages, and the argument values taken from
// the end of the input (any double, NaN and infinities among them).
void formatChecks(const QString& fmt, const QByteArray& tail)
{
    double d = 0.0;
    long long i = 0;
    if (tail.size() >= 16) {
        std::memcpy(&d, tail.constData() + tail.size() - 16, 8);
        std::memcpy(&i, tail.constData() + tail.size() - 8, 8);
    }
    const QString s = QString::fromLatin1(tail.right(40));
    auto one = [&](std::initializer_list<xoq::FmtArg> args) {
        bool ok = false;
        const QString out = xoq::FormatLang(fmt, args, &ok);
        if (!ok)
            require(out == fmt);
        else if (args.size() == 0)
            require(out.size() <= fmt.size());  // only "%%" can change
        // Width and precision stop at 1024: no conversion writes much more than that.
        require(out.size() <= fmt.size() + qsizetype(args.size()) * 1400 + s.size());
    };
    one({});
    one({int(i)});
    one({i});
    one({d});
    one({float(d)});
    one({s});
    one({s, s});
    one({d, d});
    one({int(i), s});
    one({s, d, int(i)});
    one({std::numeric_limits<double>::infinity()});
    if (!fmt.contains(u'%')) {
        bool ok = false;
        require(xoq::FormatLang(fmt, {}, &ok) == fmt && ok);
        require(xoq::FormatLang(fmt, {1}, &ok) == fmt && !ok);
    }
}

// The values of the messages (null when missing); with full, the lookups' own checks and
// the formats too.
QStringList lookUpAll(const QString& path, const QByteArray& tail, bool full)
{
    QStringList values;
    for (int n : kMessages) {
        const QString key = QStringLiteral("MSG_%1").arg(n);
        const QString whole = xoq::ProfileFile::getString(path, kMsg, key, QStringLiteral("\x01missing"), 1 << 20);
        const bool present = whole != QStringLiteral("\x01missing");
        const QString value = present ? whole : QString();
        values << value;
        if (!full)
            continue;

        // Names compare without regard to case; the buffer cuts the value.
        require(xoq::ProfileFile::getString(path, QStringLiteral("msg"), key.toLower(), QString(), 1 << 20) == value);
        const int cut = 1 + int(tail.size() % 12);
        require(xoq::ProfileFile::getString(path, kMsg, key, QString(), cut) == value.left(cut - 1));
        // A missing key gives the default, a present one the same number whatever the default.
        const int a = xoq::ProfileFile::getInt(path, kMsg, key, -7);
        const int b = xoq::ProfileFile::getInt(path, kMsg, key, 8);
        require(present ? a == b : a == -7 && b == 8);

        const QString message = xoq::LoadLangString(n, path);
        QString expected = value.left(xoq::kLangBufferSize - 1);
        expected.replace(xoq::kLangLineBreak, QStringLiteral("\n"));
        require(message == expected);
        formatChecks(message, tail);
    }
    return values;
}

// Text the reader decodes and a write encodes back to the same bytes.
bool cleanText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return bytes.size() % 2 == 0;
    for (char c : bytes)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    const QString path = profilePath();
    writeInput(path, bytes);
    const QStringList before = lookUpAll(path, bytes, true);

    // A write of one key is read back at once; in a clean file every other value stays.
    const QString section = QStringLiteral("FuzzSection"), key = QStringLiteral("FuzzKey");
    const QString none = QStringLiteral("\x01none");
    const bool existed = xoq::ProfileFile::getString(path, section, key, none) != none;
    const QString value = QStringLiteral("written %1").arg(size);
    require(xoq::ProfileFile::writeString(path, section, key, value));
    require(xoq::ProfileFile::getString(path, QStringLiteral("fuzzsection"), key) == value);
    if (cleanText(bytes))
        require(lookUpAll(path, bytes, false) == before);
    // A null value removes the key again (a second line of the same key would then answer).
    require(xoq::ProfileFile::writeString(path, section, key, QString()));
    if (!existed)
        require(xoq::ProfileFile::getString(path, section, key, QStringLiteral("gone")) == QStringLiteral("gone"));
    return 0;
}
