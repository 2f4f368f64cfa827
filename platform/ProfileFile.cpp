/*
 * Reads INI files along two paths. Lookups go through cachedIndex, which turns the file's bytes
 * into a hash of its values, and cleanValue tidies what is found. Writes skip the index:
 * writeString edits the list of lines and puts the whole file back. Both take the first section of
 * a name and the first key in it, so a lookup sees the line a write changed. The cache needs no
 * notice of a write, since each lookup compares the bytes again.
 */
#include "ProfileFile.h"

#include "Codec.h"
#include "FileIo.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <memory>

namespace xoq {
namespace {

// The file as lines without their endings, plus what writeString needs to put it back: the
// encoding and whether the last line was closed. exists tells a missing file from an empty one.
struct Text {
    bool exists = false;
    bool utf16 = false;
    QStringList lines;
    bool finalNewline = false;
};

Text parseText(const QByteArray& raw)
{
    Text t;
    t.exists = true;
    QString s;
    if (raw.size() >= 2 && uchar(raw[0]) == 0xFF && uchar(raw[1]) == 0xFE) {
        t.utf16 = true;
        // The length is in 16-bit units after the two BOM bytes; an odd last byte is dropped.
        s = QString(reinterpret_cast<const QChar*>(raw.constData() + 2), (raw.size() - 2) / 2);
    } else if (raw.startsWith("\xEF\xBB\xBF")) {
        s = QString::fromUtf8(raw.mid(3));
    } else {
        s = fromCp936(raw.constData(), raw.size());
    }
    t.finalNewline = s.endsWith(u'\n');
    t.lines = s.split(u'\n');
    // Splitting "a\n" gives "a" and an empty string; the latter is no line of the file.
    if (t.finalNewline)
        t.lines.removeLast();
    for (QString& l : t.lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return t;
}

// Files are read whole; a buffered device would first allocate a read buffer of its own,
// once for every lookup.
constexpr QIODevice::OpenMode ReadWhole = QIODevice::ReadOnly | QIODevice::Unbuffered;

// An empty path names no file; Qt would only warn of it. Reads take it as a missing file.
Text readText(const QString& path)
{
    if (path.isEmpty())
        return Text{};
    QFile f(path);
    if (!f.open(ReadWhole))
        return Text{};
    return parseText(f.readAll());
}

// Text after the bracket is ignored and a missing bracket is allowed: "[ Main ] x" and "[Main"
// both give "Main". name is written only when the line is a section line.
bool isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

// Splits at the first '=' only and leaves the value raw: "a = b=c" gives "a" and " b=c". value may
// be null when only the key matters.
bool keyOf(const QString& line, QString* key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

// Index of the section's line, or -1.
qsizetype findSection(const QStringList& lines, const QString& section)
{
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isSectionLine(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}

// Section and key, case-folded and joined by a NUL, to the raw value: the first key of the
// first section of each name, as a scan from the top finds them.
struct ProfileIndex : QHash<QString, QString> {};

namespace {

using Index = ProfileIndex;

// The NUL keeps the pairs "ab", "c" and "a", "bc" from meeting in one hash key.
QString indexKey(const QString& section, const QString& key)
{
    return section.toCaseFolded() + QChar(0) + key.toCaseFolded();
}

Index buildIndex(const Text& t)
{
    Index index;
    QSet<QString> seen;
    // False until the first section line, so keys above it are not indexed; false again inside a
    // repeated section.
    bool active = false;
    QString section, name, k, v;
    for (const QString& line : t.lines) {
        if (isSectionLine(line, &name)) {
            section = name.toCaseFolded();
            active = !seen.contains(section);
            seen.insert(section);
        } else if (active && keyOf(line, &k, &v)) {
            const QString key = indexKey(section, k);
            // insert would replace the earlier value, and the first one has to win.
            if (!index.contains(key))
                index.insert(key, v);
        }
    }
    return index;
}

// Lookups read the file every time but index it again only when its bytes changed: the
// dialogs take every label from the language file, one lookup each. Null when the file
// cannot be read.
std::shared_ptr<const Index> cachedIndex(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    QFile f(path);
    if (!f.open(ReadWhole))
        return nullptr;
    const QByteArray raw = f.readAll();
    static QMutex mutex;
    struct Entry {
        QByteArray raw;
        std::shared_ptr<const Index> index;
    };
    static QHash<QString, Entry> cache;
    {
        const QMutexLocker lock(&mutex);
        const auto it = cache.constFind(path);
        // Handing out the cached pointer itself, not an equal copy, is what lets
        // Snapshot::sameReading compare pointers.
        if (it != cache.constEnd() && it->raw == raw)
            return it->index;
    }
    // Parsed outside the lock, so a large file does not hold up lookups in other threads. Two
    // threads may index the same bytes at once; the later insert stays in the cache.
    auto index = std::make_shared<const Index>(buildIndex(parseText(raw)));
    const QMutexLocker lock(&mutex);
    // A plain bound on memory: at 16 entries all are dropped. Indexes still held by a Snapshot
    // live on through their shared pointers.
    if (cache.size() >= 16)
        cache.clear();
    cache.insert(path, Entry{raw, index});
    return index;
}

bool lookUp(const Index* index, const QString& section, const QString& key, QString* value)
{
    if (!index)
        return false;
    const auto it = index->constFind(indexKey(section, key));
    if (it == index->constEnd())
        return false;
    *value = *it;
    return true;
}

QString cleanValue(QString v)
{
    v = v.trimmed();
    // The size check keeps a lone quote from counting as both ends. Blanks inside the quotes
    // survive, as trimming comes first.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

}

ProfileFile::Snapshot::Snapshot(const QString& path) : m_index(cachedIndex(path)) {}

ProfileFile::Snapshot::~Snapshot() = default;

QString ProfileFile::Snapshot::getString(const QString& section, const QString& key, const QString& def,
                                         int bufferSize) const
{
    if (bufferSize <= 0)
        return QString();
    QString v;
    // The default is returned as given, without trimming or unquoting, but the buffer size below
    // cuts it too.
    v = lookUp(m_index.get(), section, key, &v) ? cleanValue(v) : def;
    // One place is kept for the closing zero of the caller's buffer: 1000 leaves 999 characters.
    if (v.size() > bufferSize - 1)
        v.truncate(bufferSize - 1);
    return v;
}

QString ProfileFile::getString(const QString& path, const QString& section, const QString& key,
                               const QString& def, int bufferSize)
{
    if (bufferSize <= 0)
        return QString();
    return Snapshot(path).getString(section, key, def, bufferSize);
}

int ProfileFile::getInt(const QString& path, const QString& section, const QString& key, int def)
{
    QString v;
    if (!lookUp(cachedIndex(path).get(), section, key, &v))
        return def;
    v = cleanValue(v);
    qsizetype i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        neg = v[i++] == u'-';
    long long n = 0;
    // Capped at 2147483648 after each digit, so a long row of digits cannot overflow. The cap is
    // one above INT32_MAX so that "-2147483648" comes out exactly; without the minus sign the
    // clamp below makes it 2147483647.
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i)
        n = std::min<long long>(n * 10 + (v[i].unicode() - u'0'), 0x7FFFFFFFLL + 1);
    n = neg ? -n : n;
    return int(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

bool ProfileFile::writeString(const QString& path, const QString& section, const QString& key,
                              const QString& value)
{
    if (path.isEmpty())
        return false;
    Text t = readText(path);
    if (!t.exists)
        t.finalNewline = true;
    qsizetype s = findSection(t.lines, section);
    if (s < 0) {
        // Null means remove, and there is nothing to remove: success without touching the file. An
        // empty but non-null value is written as "key=".
        if (value.isNull())
            return true;
        t.lines << (u'[' + section + u']') << (key + u'=' + value);
    } else {
        qsizetype end = s + 1, found = -1;
        QString name, k;
        // Runs to the section's end even after the key is found, keeping the first match; end is
        // then the next section line or the end of the file.
        for (; end < t.lines.size(); ++end) {
            if (isSectionLine(t.lines[end], &name))
                break;
            if (found < 0 && keyOf(t.lines[end], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
                found = end;
        }
        if (found >= 0) {
            if (value.isNull())
                t.lines.removeAt(found);
            else
                t.lines[found] = key + u'=' + value;
        } else if (!value.isNull()) {
            // After the section's last non-blank line.
            qsizetype at = end;
            // With "[A]", "x=1", an empty line and "[B]", end is 3 and at becomes 2, so the blank
            // line stays between the sections. It never moves above the section line.
            while (at > s + 1 && t.lines[at - 1].trimmed().isEmpty())
                --at;
            t.lines.insert(at, key + u'=' + value);
        }
    }
    // Every line gets CRLF here, including those that were read with a bare LF.
    QString joined = t.lines.join(QStringLiteral("\r\n"));
    if (t.finalNewline)
        joined += QStringLiteral("\r\n");
    QByteArray bytes;
    if (t.utf16) {
        bytes = QByteArray("\xFF\xFE", 2);
        // The size counts 16-bit units, so twice that in bytes, without the closing zero.
        bytes.append(reinterpret_cast<const char*>(joined.utf16()), joined.size() * 2);
    } else {
        bytes = toCp936(joined);
    }
    return writeFileAtomically(path, bytes);
}

}
