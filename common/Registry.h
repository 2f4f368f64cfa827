#pragma once
// One open key of the registry stand-in (the key store) with typed reads and writes of its
// values. Keys it creates are volatile. Every operation answers true exactly when the store
// reported success; the status, value type and size of the last operation are kept.
#include "KeyStore.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace xoq {

inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;
inline constexpr RegRoot HKEY_USERS = RegRoot::Users;
inline constexpr RegRoot HKEY_CURRENT_CONFIG = RegRoot::CurrentConfig;

class CRegistry {
public:
    // Tag of the WriteDWORD form that returns the store's status and records nothing.
    struct StatusOnly { };
    // The string-array collection (an array, unlike the string list QStringList).
    using StringArray = std::vector<QString>;

    explicit CRegistry(RegRoot root);
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Key operations; a null or empty subKey is the root itself.
    bool Open(RegRoot root, const QString& subKey = QString());
    bool VerifyKey(RegRoot root, const QString& subKey);
    bool CreateKey(RegRoot root, const QString& subKey);
    bool OpenSubKey(const QString& subKey);
    bool DeleteKey(RegRoot root, const QString& subKey);
    void Close();

    bool WriteDWORD(const QString& name, uint32_t value);
    long WriteDWORD(StatusOnly, const QString& name, uint32_t value);
    bool ReadDWORD(const QString& name, uint32_t& value);
    bool ReadDWORD(const QString& name, int32_t& value);
    // A null name is the key's default value.
    bool WriteString(const QString& name, const QString& text);
    bool ReadString(const QString& name, QString& text);
    bool ValueExists(const QString& name);
    bool DeleteValue(const QString& name);

    // Collections in the framework's archive layout, stored as binary values.
    bool WriteObject(const QString& name, const QStringList& list);
    bool WriteObject(const QString& name, const StringArray& array);
    bool WriteObject(const QString& name, const std::vector<uint8_t>& array);
    bool WriteObject(const QString& name, const std::vector<uint16_t>& array);
    bool WriteObject(const QString& name, const std::vector<uint32_t>& array);
    // The collection is replaced only when the value is binary and loads whole.
    bool ReadObject(const QString& name, QStringList& list);
    bool ReadObject(const QString& name, StringArray& array);
    bool ReadObject(const QString& name, std::vector<uint8_t>& array);
    bool ReadObject(const QString& name, std::vector<uint16_t>& array);
    bool ReadObject(const QString& name, std::vector<uint32_t>& array);
    // Rectangles are kept by their corner coordinates (QRect::getCoords), points by x and y.
    bool WriteRect(const QString& name, const QRect& rect);
    bool ReadRect(const QString& name, QRect& rect);
    bool WritePoint(const QString& name, const QPoint& point);
    bool ReadPoint(const QString& name, QPoint& point);

    long lastStatus() const { return m_lStatus; }
    uint32_t lastType() const { return m_dwType; }
    uint32_t lastSize() const { return m_dwSize; }
    QString keyPath() const { return m_strKeyPath; }
    bool isKeyHeld() const { return m_bHeld; }

private:
    struct Held {
        RegRoot root;
        QString path;
    };
    void record(long status, uint32_t type, uint32_t size);
    bool keyOp(long status);
    bool setBinary(const QString& name, const QByteArray& bytes);
    // Queries at most maxSize bytes; records status, type and size.
    long query(const QString& name, uint32_t maxSize, QByteArray* data);
    template <typename Loader> bool readBinary(const QString& name, uint32_t maxSize, Loader load);

    long m_lStatus = 0;
    uint32_t m_dwType = 0;
    uint32_t m_dwSize = 0;
    Held m_hKey;
    bool m_bHeld = true;
    QString m_strKeyPath;
};

}
