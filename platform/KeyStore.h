#pragma once
// Stands in for the Windows registry: keys and typed values in two small INI stores,
// persistent keys under the user's config folder and volatile keys under the runtime folder
// (cleared at log-out, as volatile keys are at restart). Status codes, value types and sizes
// are those the registry reports, so callers keep their checks.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace xoq {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

namespace RegStatus {
inline constexpr long Success = 0;
inline constexpr long FileNotFound = 2;
inline constexpr long AccessDenied = 5;
inline constexpr long InvalidHandle = 6;
inline constexpr long InvalidParameter = 87;
inline constexpr long MoreData = 234;
}

namespace RegType {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Sz = 1;
inline constexpr uint32_t ExpandSz = 2;
inline constexpr uint32_t Binary = 3;
inline constexpr uint32_t Dword = 4;
inline constexpr uint32_t MultiSz = 7;
}

class KeyStore {
public:
    // Creates the key (or opens it when it exists). Key paths are '\\'-separated and
    // compared without regard to case; an empty path is the root itself.
    static long createKey(RegRoot root, const QString& path, bool isVolatile);
    static long openKey(RegRoot root, const QString& path);
    static long setValue(RegRoot root, const QString& path, const QString& name, uint32_t type,
                         const QByteArray& data);
    // Reads at most maxSize bytes. MoreData (and the needed size) when the value is larger;
    // type and size are filled whenever the value exists.
    static long queryValue(RegRoot root, const QString& path, const QString& name, uint32_t* type,
                           QByteArray* data, uint32_t maxSize, uint32_t* size);
    static long deleteValue(RegRoot root, const QString& path, const QString& name);
    // Only a key without sub-keys can be deleted (AccessDenied otherwise).
    static long deleteKey(RegRoot root, const QString& path);
};

}
