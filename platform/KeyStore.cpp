/*
 * Keeps registry-style keys in flat INI groups: one top-level group per key, named by its whole
 * encoded path. Each operation turns root and path into one lower-case key, lets storeOf pick the
 * store that holds it, then reads or changes that group. A key exists when its group has the __key
 * marker or when a deeper key exists, so parents need no entry of their own.
 */
#include "KeyStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace xoq {
namespace {

const char* rootName(RegRoot r)
{
    switch (r) {
    case RegRoot::ClassesRoot: return "HKCR";
    case RegRoot::CurrentUser: return "HKCU";
    case RegRoot::LocalMachine: return "HKLM";
    case RegRoot::Users: return "HKU";
    case RegRoot::CurrentConfig: return "HKCC";
    }
    return "HKCU";
}

QString storePath(bool isVolatile)
{
    QString dir = isVolatile ? qEnvironmentVariable("XDG_RUNTIME_DIR")
                             : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = isVolatile ? QDir::tempPath() : QDir::homePath() + QStringLiteral("/.config");
    dir += QStringLiteral("/xoq");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/registry.ini");
}

std::unique_ptr<QSettings> open(bool isVolatile)
{
    return std::make_unique<QSettings>(storePath(isVolatile), QSettings::IniFormat);
}

// Gives one spelling per key, so that lookups can compare plain strings: CurrentUser with
// "/Software/Xoq/" becomes "hkcu\software\xoq". Separators are trimmed at the ends only; a doubled
// one inside the path stays.
QString normalise(RegRoot root, const QString& path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    while (p.startsWith(u'\\'))
        p.remove(0, 1);
    while (p.endsWith(u'\\'))
        p.chop(1);
    QString full = QString::fromLatin1(rootName(root));
    if (!p.isEmpty())
        full += u'\\' + p;
    return full.toLower();
}

// A backslash becomes %5C, so the path stays one top-level group, "hkcu%5Csoftware", and
// hasSubKeys can decode it from childGroups.
QString group(const QString& key) { return QString::fromLatin1(QUrl::toPercentEncoding(key)); }
// The prefix keeps a value named "__key" apart from the marker and gives the unnamed value a
// usable key, "v_".
QString valueKey(const QString& name)
{
    return QStringLiteral("v_") + QString::fromLatin1(QUrl::toPercentEncoding(name.toLower()));
}

bool keyIn(QSettings& s, const QString& key)
{
    return s.contains(group(key) + QStringLiteral("/__key"));
}

bool hasSubKeys(QSettings& s, const QString& key)
{
    // With the closing separator "hkcu\soft" does not take "hkcu\software" for its sub-key. Keys
    // at any depth below match.
    const QString prefix = key + u'\\';
    for (const QString& g : s.childGroups())
        if (QUrl::fromPercentEncoding(g.toLatin1()).startsWith(prefix))
            return true;
    return false;
}

// The store that holds the key: volatile first; nullptr when the key does not exist.
std::unique_ptr<QSettings> storeOf(RegRoot root, const QString& key)
{
    for (bool v : {true, false}) {
        auto s = open(v);
        if (keyIn(*s, key) || hasSubKeys(*s, key))
            return s;
    }
    return nullptr;
}

// Holds for normalised keys only: their outer separators are gone, so a backslash means at least
// one step below the root.
bool isRoot(const QString& key) { return !key.contains(u'\\'); }

}

long KeyStore::createKey(RegRoot root, const QString& path, bool isVolatile)
{
    const QString key = normalise(root, path);
    // An existing key stays in the store it is in, whatever isVolatile asks for.
    if (isRoot(key) || storeOf(root, key))
        return RegStatus::Success;
    auto s = open(isVolatile);
    s->setValue(group(key) + QStringLiteral("/__key"), 1);
    // Written out at once, so that status() tells of a failed write before the result is returned.
    s->sync();
    return s->status() == QSettings::NoError ? RegStatus::Success : RegStatus::AccessDenied;
}

long KeyStore::openKey(RegRoot root, const QString& path)
{
    const QString key = normalise(root, path);
    return isRoot(key) || storeOf(root, key) ? RegStatus::Success : RegStatus::FileNotFound;
}

long KeyStore::setValue(RegRoot root, const QString& path, const QString& name, uint32_t type,
                        const QByteArray& data)
{
    const QString key = normalise(root, path);
    auto s = storeOf(root, key);
    if (!s) {
        // Roots count as existing without an entry, so one found in neither store gets its first
        // value in the persistent one. Other keys must be created first.
        if (!isRoot(key))
            return RegStatus::InvalidHandle;
        s = open(false);
    }
    // Also gives a key known only through its sub-keys a marker of its own; it then outlives them.
    s->setValue(group(key) + QStringLiteral("/__key"), 1);
    // Stored as decimal type, colon, hex bytes: type 4 with bytes 01 00 00 00 is "4:01000000".
    // Empty data still leaves "1:", which queryValue tells from a missing value.
    s->setValue(group(key) + u'/' + valueKey(name),
                QString::number(type) + u':' + QString::fromLatin1(data.toHex()));
    s->sync();
    return s->status() == QSettings::NoError ? RegStatus::Success : RegStatus::AccessDenied;
}

long KeyStore::queryValue(RegRoot root, const QString& path, const QString& name, uint32_t* type,
                          QByteArray* data, uint32_t maxSize, uint32_t* size)
{
    const QString key = normalise(root, path);
    auto s = storeOf(root, key);
    if (!s)
        return RegStatus::InvalidHandle;
    const QString stored = s->value(group(key) + u'/' + valueKey(name)).toString();
    const qsizetype colon = stored.indexOf(u':');
    if (stored.isEmpty() || colon < 0)
        return RegStatus::FileNotFound;
    const QByteArray bytes = QByteArray::fromHex(stored.mid(colon + 1).toLatin1());
    // Type and size are set before the size check, so a caller that gets MoreData knows what to
    // allocate; data is left untouched then.
    if (type)
        *type = stored.left(colon).toUInt();
    if (size)
        *size = uint32_t(bytes.size());
    if (uint32_t(bytes.size()) > maxSize)
        return RegStatus::MoreData;
    if (data)
        *data = bytes;
    return RegStatus::Success;
}

long KeyStore::deleteValue(RegRoot root, const QString& path, const QString& name)
{
    const QString key = normalise(root, path);
    auto s = storeOf(root, key);
    if (!s)
        return RegStatus::InvalidHandle;
    const QString k = group(key) + u'/' + valueKey(name);
    if (!s->contains(k))
        return RegStatus::FileNotFound;
    // The marker stays, so the key still exists after its last value is gone.
    s->remove(k);
    s->sync();
    return RegStatus::Success;
}

long KeyStore::deleteKey(RegRoot root, const QString& path)
{
    const QString key = normalise(root, path);
    if (isRoot(key))
        return RegStatus::AccessDenied;
    auto s = storeOf(root, key);
    if (!s)
        return RegStatus::FileNotFound;
    // Both stores are searched because a persistent key can have volatile sub-keys, and the other
    // way round.
    if (hasSubKeys(*s, key) || hasSubKeys(*open(true), key) || hasSubKeys(*open(false), key))
        return RegStatus::AccessDenied;
    // Takes the marker and all values together. A parent without a marker that existed only
    // through this key is gone with it.
    s->remove(group(key));
    s->sync();
    return RegStatus::Success;
}

}
