/*
 * Keeps one current key and reads and writes its values through KeyStore, turning numbers,
 * strings, lists, rectangles and points into bytes and back. Value operations need m_bHeld;
 * without it they yield InvalidHandle and do not reach the store. Collections pass through
 * serialise and setBinary on the way out, and through query and readBinary on the way in, with
 * loaders that fill a local copy before they touch the caller's variable. The write and read
 * halves of a format must change together, or values already stored become unreadable.
 */
#include "Registry.h"

#include "Archive.h"

#include <QBuffer>

namespace xoq {
namespace {

    QString join(const QString& a, const QString& b)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return a + u'\\' + b;
    }

    // The framework's element count: a word, or 0xFFFF and a double word.
    void writeCount(Archive& ar, uint32_t n)
    {
        // 0xFFFF itself must take the long form, because as a plain word it is the escape: 65534
        // is written as one word, 65535 as 0xFFFF and then the double word.
        if (n < 0xFFFF) {
            ar << uint16_t(n);
        } else {
            ar << uint16_t(0xFFFF) << n;
        }
    }

    uint32_t readCount(Archive& ar)
    {
        uint16_t w;
        ar >> w;
        if (w != 0xFFFF)
            return w;
        uint32_t d;
        ar >> d;
        return d;
    }

    // A wide string: the Unicode marker FF FE FF, then the length as byte / word / double word,
    // then the UTF-16 characters.
    void writeString(Archive& ar, const QString& s)
    {
        ar << uint8_t(0xFF) << uint16_t(0xFFFE);
        const uint32_t n = uint32_t(s.size());
        if (n < 0xFF) {
            ar << uint8_t(n);
        } else if (n < 0xFFFE) {
            // The word form stops at 0xFFFD, since 0xFFFE and 0xFFFF are markers in that place. A
            // length of 300 is written as the byte 0xFF and the word 300.
            ar << uint8_t(0xFF) << uint16_t(n);
        } else {
            ar << uint8_t(0xFF) << uint16_t(0xFFFF) << n;
        }
        for (const QChar c : s)
            ar << uint16_t(c.unicode());
    }

    // Accepts narrow strings as well as the wide ones writeString produces: only the 0xFFFE marker
    // sets wide, and the length is then read afresh, starting with its byte form. Without the
    // marker the characters are single Latin-1 bytes.
    QString readString(Archive& ar)
    {
        bool wide = false;
        uint32_t n;
        uint8_t b;
        ar >> b;
        if (b == 0xFF) {
            uint16_t w;
            ar >> w;
            if (w == 0xFFFE) {
                wide = true;
                ar >> b;
                if (b == 0xFF) {
                    ar >> w;
                    if (w == 0xFFFF)
                        ar >> n;
                    else
                        n = w;
                } else {
                    n = b;
                }
            } else if (w == 0xFFFF) {
                ar >> n;
            } else {
                n = w;
            }
        } else {
            n = b;
        }
        // Checked before a character is read or room is set aside, so a damaged length cannot ask
        // for gigabytes.
        if (n > 4096)
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("string length"));
        QString s;
        if (wide) {
            for (uint32_t i = 0; i < n; ++i) {
                uint16_t c;
                ar >> c;
                s += QChar(c);
            }
        } else {
            QByteArray bytes(qsizetype(n), '\0');
            ar.readExact(bytes.data(), n);
            s = QString::fromLatin1(bytes);
        }
        return s;
    }

    template <typename Store> QByteArray serialise(Store store)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            Archive ar(&buffer, Archive::Store);
            store(ar);
            ar.flush();
        }
        return bytes;
    }

    template <typename T> QByteArray storeArray(const std::vector<T>& v)
    {
        return serialise([&](Archive& ar) {
            writeCount(ar, uint32_t(v.size()));
            for (T x : v)
                ar << x;
        });
    }

    // Elements go into v first; if the archive throws midway, out still has its former contents.
    template <typename T> void loadArray(Archive& ar, std::vector<T>& out)
    {
        const uint32_t n = readCount(ar);
        if (n > 4096)
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("count"));
        std::vector<T> v(n);
        for (T& x : v)
            ar >> x;
        out = std::move(v);
    }

}

// The root counts as held from the start, as m_bHeld begins true; no Open is needed to use its
// values.
CRegistry::CRegistry(RegRoot root)
    : m_hKey { root, QString() }
{
}

CRegistry::~CRegistry()
{
    Close();
}

void CRegistry::record(long status, uint32_t type, uint32_t size)
{
    m_lStatus = status;
    m_dwType = type;
    m_dwSize = size;
}

// A key operation has no value to describe, so type and size are reset to 0.
bool CRegistry::keyOp(long status)
{
    record(status, 0, 0);
    return status == RegStatus::Success;
}

// The path is noted before the outcome is known, so keyPath() gives the last one asked for here
// even after a failure. The held key changes only on success.
bool CRegistry::Open(RegRoot root, const QString& subKey)
{
    m_strKeyPath = subKey;
    const long status = KeyStore::openKey(root, subKey);
    if (status == RegStatus::Success) {
        m_hKey = { root, subKey };
        m_bHeld = true;
    }
    return keyOp(status);
}

// Success moves the held key but records nothing: lastStatus() and its companions still describe
// the operation before. A failure is recorded.
bool CRegistry::VerifyKey(RegRoot root, const QString& subKey)
{
    const long status = KeyStore::openKey(root, subKey);
    if (status != RegStatus::Success)
        return keyOp(status);
    m_hKey = { root, subKey };
    m_bHeld = true;
    return true;
}

bool CRegistry::CreateKey(RegRoot root, const QString& subKey)
{
    // Like the registry, create the missing keys on the way, so that a parent outlives the
    // deletion of its last sub-key.
    const QStringList parts = QString(subKey).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    long status = RegStatus::Success;
    QString path;
    // For A/B\C the loop creates A, A\B and A\B\C in turn; the first failure ends it, and keys
    // made before it remain.
    for (const QString& part : parts) {
        path = join(path, part);
        status = KeyStore::createKey(root, path, true);
        if (status != RegStatus::Success)
            break;
    }
    if (parts.isEmpty())
        status = KeyStore::createKey(root, subKey, true);
    if (status == RegStatus::Success) {
        m_hKey = { root, subKey };
        m_bHeld = true;
    }
    return keyOp(status);
}

// Goes down from the held key. On failure the held path stays, so another sub-key can be tried
// from the same place.
bool CRegistry::OpenSubKey(const QString& subKey)
{
    if (!m_bHeld)
        return keyOp(RegStatus::InvalidHandle);
    const QString path = join(m_hKey.path, subKey);
    const long status = KeyStore::openKey(m_hKey.root, path);
    if (status == RegStatus::Success)
        m_hKey.path = path;
    return keyOp(status);
}

bool CRegistry::DeleteKey(RegRoot root, const QString& subKey)
{
    return keyOp(KeyStore::deleteKey(root, subKey));
}

// Only the flag is cleared. Value operations and OpenSubKey then answer InvalidHandle until Open,
// VerifyKey or CreateKey succeeds.
void CRegistry::Close()
{
    m_bHeld = false;
}

bool CRegistry::WriteDWORD(const QString& name, uint32_t value)
{
    const long status = WriteDWORD(StatusOnly {}, name, value);
    record(status, RegType::Dword, 4);
    return status == RegStatus::Success;
}

long CRegistry::WriteDWORD(StatusOnly, const QString& name, uint32_t value)
{
    if (!m_bHeld)
        return RegStatus::InvalidHandle;
    QByteArray data(4, '\0');
    // Least significant byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return KeyStore::setValue(m_hKey.root, m_hKey.path, name, RegType::Dword, data);
}

long CRegistry::query(const QString& name, uint32_t maxSize, QByteArray* data)
{
    uint32_t type = 0, size = 0;
    const long status = m_bHeld
        ? KeyStore::queryValue(m_hKey.root, m_hKey.path, name, &type, data, maxSize, &size)
        : RegStatus::InvalidHandle;
    record(status, type, size);
    return status;
}

bool CRegistry::ReadDWORD(const QString& name, uint32_t& value)
{
    QByteArray data;
    if (query(name, 4, &data) != RegStatus::Success)
        return false;
    uint32_t v = 0;
    // A stored value shorter than four bytes leaves the upper ones zero, so 34 12 gives 0x1234.
    // The uchar cast keeps a byte of 0x80 or more from spreading its sign into the higher bits.
    for (int i = 0; i < 4 && i < data.size(); ++i)
        v |= uint32_t(uchar(data[i])) << (8 * i);
    value = v;
    return true;
}

bool CRegistry::ReadDWORD(const QString& name, int32_t& value)
{
    uint32_t v;
    if (!ReadDWORD(name, v))
        return false;
    // The same bits read as signed: 0xFFFFFFFF becomes -1.
    value = int32_t(v);
    return true;
}

bool CRegistry::WriteString(const QString& name, const QString& text)
{
    QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The terminator is stored and counted in the size: "AB" takes 6 bytes.
    data.append(2, '\0');
    const uint32_t size = uint32_t(data.size());
    const long status = m_bHeld ? KeyStore::setValue(m_hKey.root, m_hKey.path, name, RegType::Sz, data)
                                : RegStatus::InvalidHandle;
    record(status, RegType::Sz, size);
    return status == RegStatus::Success;
}

bool CRegistry::ReadString(const QString& name, QString& text)
{
    QByteArray data;
    // 200 bytes are 100 UTF-16 units, so with its terminator a string of up to 99 can be read; a
    // longer one makes the query fail and leaves text as it was.
    if (query(name, 200, &data) != RegStatus::Success)
        return false;
    QString s(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    const qsizetype nul = s.indexOf(QChar(0));
    text = nul < 0 ? s : s.left(nul);
    return true;
}

bool CRegistry::ValueExists(const QString& name)
{
    const long status = m_bHeld
        ? KeyStore::queryValue(m_hKey.root, m_hKey.path, name, nullptr, nullptr, 0, nullptr)
        : RegStatus::InvalidHandle;
    // Asking without a buffer reports a value with data as "more data": it exists.
    const long s = status == RegStatus::MoreData ? RegStatus::Success : status;
    return keyOp(s);
}

bool CRegistry::DeleteValue(const QString& name)
{
    const long status
        = m_bHeld ? KeyStore::deleteValue(m_hKey.root, m_hKey.path, name) : RegStatus::InvalidHandle;
    return keyOp(status);
}

bool CRegistry::setBinary(const QString& name, const QByteArray& bytes)
{
    const long status = m_bHeld ? KeyStore::setValue(m_hKey.root, m_hKey.path, name, RegType::Binary, bytes)
                                : RegStatus::InvalidHandle;
    record(status, RegType::Binary, uint32_t(bytes.size()));
    return status == RegStatus::Success;
}

template <typename Loader> bool CRegistry::readBinary(const QString& name, uint32_t maxSize, Loader load)
{
    QByteArray data;
    // query must run first, as it records the m_dwType tested here. A value of another type or a
    // damaged archive returns false though lastStatus() still reports the successful query.
    if (query(name, maxSize, &data) != RegStatus::Success || m_dwType != RegType::Binary)
        return false;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    try {
        Archive ar(&buffer, Archive::Load);
        load(ar);
    } catch (const ArchiveError&) {
        return false; // a damaged value leaves the caller's data as it was
    }
    return true;
}

bool CRegistry::WriteObject(const QString& name, const QStringList& list)
{
    return setBinary(name, serialise([&](Archive& ar) {
        writeCount(ar, uint32_t(list.size()));
        for (const QString& s : list)
            writeString(ar, s);
    }));
}

// Goes through the list form, so both collections share one layout and either can read what the
// other wrote.
bool CRegistry::WriteObject(const QString& name, const StringArray& array)
{
    return WriteObject(name, QStringList(array.begin(), array.end()));
}

bool CRegistry::WriteObject(const QString& name, const std::vector<uint8_t>& array)
{
    return setBinary(name, storeArray(array));
}

bool CRegistry::WriteObject(const QString& name, const std::vector<uint16_t>& array)
{
    return setBinary(name, storeArray(array));
}

bool CRegistry::WriteObject(const QString& name, const std::vector<uint32_t>& array)
{
    return setBinary(name, storeArray(array));
}

bool CRegistry::ReadObject(const QString& name, QStringList& list)
{
    return readBinary(name, 4096, [&](Archive& ar) {
        const uint32_t n = readCount(ar);
        if (n > 4096)
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("count"));
        QStringList l;
        for (uint32_t i = 0; i < n; ++i)
            l << readString(ar);
        list = l;
    });
}

bool CRegistry::ReadObject(const QString& name, StringArray& array)
{
    QStringList l;
    if (!ReadObject(name, l))
        return false;
    array.assign(l.begin(), l.end());
    return true;
}

bool CRegistry::ReadObject(const QString& name, std::vector<uint8_t>& array)
{
    return readBinary(name, 4096, [&](Archive& ar) { loadArray(ar, array); });
}

bool CRegistry::ReadObject(const QString& name, std::vector<uint16_t>& array)
{
    return readBinary(name, 4096, [&](Archive& ar) { loadArray(ar, array); });
}

bool CRegistry::ReadObject(const QString& name, std::vector<uint32_t>& array)
{
    // The 4096-byte limit includes the count word, so at most 1023 elements come back: 2 + 4 *
    // 1023 = 4094.
    return readBinary(name, 4096, [&](Archive& ar) { loadArray(ar, array); });
}

bool CRegistry::WriteRect(const QString& name, const QRect& rect)
{
    int l, t, r, b;
    rect.getCoords(&l, &t, &r, &b);
    // Stored order is top, bottom, left, right and a zero. getCoords gives inclusive corners, so a
    // rectangle at 10,20 of size 30 by 40 is stored as 20, 59, 10, 39, 0.
    return setBinary(
        name, storeArray(std::vector<uint32_t> { uint32_t(t), uint32_t(b), uint32_t(l), uint32_t(r), 0 }));
}

bool CRegistry::ReadRect(const QString& name, QRect& rect)
{
    std::vector<uint32_t> v;
    return readBinary(name, 30, [&](Archive& ar) {
        loadArray(ar, v);
        if (v.size() < 4)
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("rectangle"));
        // setCoords wants left, top, right, bottom, hence the indexes 2, 0, 3, 1; the int32_t
        // casts bring negative coordinates back.
        rect.setCoords(int32_t(v[2]), int32_t(v[0]), int32_t(v[3]), int32_t(v[1]));
    });
}

bool CRegistry::WritePoint(const QString& name, const QPoint& point)
{
    // The three zeros pad the point to the same five elements as a rectangle.
    return setBinary(
        name, storeArray(std::vector<uint32_t> { uint32_t(point.x()), uint32_t(point.y()), 0, 0, 0 }));
}

bool CRegistry::ReadPoint(const QString& name, QPoint& point)
{
    std::vector<uint32_t> v;
    // The five-element array takes 22 bytes; a 20-byte query could never read one back.
    return readBinary(name, 30, [&](Archive& ar) {
        loadArray(ar, v);
        if (v.size() < 2)
            throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("point"));
        point = QPoint(int32_t(v[0]), int32_t(v[1]));
    });
}

}
