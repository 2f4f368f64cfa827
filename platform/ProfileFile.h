#pragma once
// Private-profile INI files, read and written the way the program's language, recent-file
// and hand-over files expect: UTF-16LE files with a BOM and narrow CP936 files, section and
// key names without regard to case, values trimmed with one pair of enclosing quotes
// removed, and the caller's buffer size cutting the value. A write keeps every other line.
#include <QString>
#include <memory>

namespace xoq {

struct ProfileIndex;

class ProfileFile {
public:
    // The file as it is at construction, read once, for a series of lookups that take the
    // rules of getString: a dialog's labels, a list's items.
    class Snapshot {
    public:
        explicit Snapshot(const QString& path);
        ~Snapshot();
        QString getString(const QString& section, const QString& key, const QString& def = QString(),
                          int bufferSize = 1000) const;
        // Both readings found the same bytes in the same file (an unreadable file never counts
        // as the same). A snapshot kept for the comparison keeps its reading alive.
        bool sameReading(const Snapshot& other) const { return m_index && m_index == other.m_index; }

    private:
        std::shared_ptr<const ProfileIndex> m_index;  // null when the file cannot be read
    };

    // The value of key in section, or def when the file, section or key is missing.
    // At most bufferSize - 1 characters are returned.
    static QString getString(const QString& path, const QString& section, const QString& key,
                             const QString& def = QString(), int bufferSize = 1000);
    // The integer at the start of the value (optional sign, decimal digits), 0 when the value
    // has none, def when the key is missing.
    static int getInt(const QString& path, const QString& section, const QString& key, int def);
    // Sets key in section, creating the section or the file as needed; a null value removes
    // the key. A new file is written narrow (CP936); an existing file keeps its encoding.
    // The file is replaced atomically; false when it cannot be written (an empty path names
    // no file: always false).
    static bool writeString(const QString& path, const QString& section, const QString& key,
                            const QString& value);
};

}
