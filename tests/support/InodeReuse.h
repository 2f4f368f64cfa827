#pragma once
// A file system at its worst for telling files apart by number: once a file is replaced or
// gone, the next new file found takes its old number (as ext4 may hand a freed inode out at
// once). The program's identities must not take a number for a file across such a change.
#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace xoqtest {

class InodeReuse {
public:
    InodeReuse()
    {
        xoq::setIdentityHook([this](const QString& path, std::optional<xoq::FileIdentity> found) { return see(path, found); });
    }
    ~InodeReuse() { xoq::setIdentityHook({}); }
    InodeReuse(const InodeReuse&) = delete;
    InodeReuse& operator=(const InodeReuse&) = delete;

private:
    using Real = std::pair<uint64_t, uint64_t>;

    static bool stillAt(const QString& path, const Real& real)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && Real{uint64_t(st.st_dev), uint64_t(st.st_ino)} == real;
    }

    std::optional<xoq::FileIdentity> see(const QString& path, std::optional<xoq::FileIdentity> found)
    {
        const QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        std::optional<Real> gone;
        if (const auto was = m_at.find(at); was != m_at.end() && (!found || Real{found->device, found->inode} != was->second)) {
            gone = was->second;
            m_at.erase(was);
        }
        std::optional<xoq::FileIdentity> shown;
        if (found) {
            const Real real{found->device, found->inode};
            auto known = m_number.find(real);
            if (known == m_number.end()) {
                uint64_t number = m_next++;
                if (!m_freed.empty()) {
                    number = m_freed.back();
                    m_freed.pop_back();
                }
                known = m_number.emplace(real, number).first;
            }
            m_at[at] = real;
            shown = xoq::FileIdentity{found->device, known->second};
        }
        // Freed after the new file took its number: a file saved anew is written before the
        // old one goes, so it never gets that one's number; the next new file may.
        if (gone && m_number.count(*gone)) {
            bool alive = false;
            for (const auto& [p, r] : m_at)
                alive = alive || (r == *gone && stillAt(p, r));
            if (!alive) {
                m_freed.push_back(m_number[*gone]);
                m_number.erase(*gone);
            }
        }
        return shown;
    }

    std::map<Real, uint64_t> m_number;  // the file found -> the number shown for it
    std::map<QString, Real> m_at;       // where each was last found
    std::vector<uint64_t> m_freed;
    uint64_t m_next = 1;
};

}
