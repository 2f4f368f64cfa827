/*
 * Keeps two short lists of recent paths in fixed arrays, mirrors them in an ini file and shows
 * them in the frame's menu. The private load, save, add and remove do the work for either list;
 * the public methods pass in the list, then rebuild the menu and save. SetIniPath has to come
 * before loading or saving. The menu is changed before the write, so it shows the new list even
 * when saving fails.
 */
#include "MruFile.h"

#include "CommandIds.h"
#include "MainFrame.h"
#include "platform/ProfileFile.h"
#include "XoqApp.h"

#include <algorithm>
#include <utility>

namespace xoq {

void CMruFile::load(List l)
{
    // The program writes 0 to 4; anything else in the file is held to that range.
    const int n = std::clamp(ProfileFile::getInt(m_strIniPath, QLatin1String(l.section), QLatin1String(l.countKey), 0), 0, kSize);
    *l.count = n;
    for (int i = 0; i < n; ++i)
        l.entries[i] = ProfileFile::getString(m_strIniPath, QLatin1String(l.section), QString::number(i + 1), QString(), 260);
}

bool CMruFile::save(const QString* entries, int32_t count, const char* section, const char* countKey) const
{
    // No list file named yet (a document that never loaded its lists) writes nothing: false.
    if (!ProfileFile::writeString(m_strIniPath, QLatin1String(section), QLatin1String(countKey), QString::number(count)))
        return false;
    // All slots are written, used or not, so an entry that was removed is blanked in the file too.
    // A failure stops here with the count already written.
    for (int i = 0; i < kSize; ++i)
        if (!ProfileFile::writeString(m_strIniPath, QLatin1String(section), QString::number(i + 1),
                                      entries[i].isNull() ? QStringLiteral("") : entries[i]))
            return false;
    return true;
}

// Paths compare with letter case: on this system two names that differ only in case are two
// files. False when the path already was the newest entry (nothing changes then).
bool CMruFile::add(List l, const QString& path)
{
    if (*l.count > 0 && l.entries[0] == path)
        return false;
    // Each step puts the carried path in and picks up the one it displaces. Adding C to A, B, C
    // gives C, A, B with the count still 3; adding E to a full A, B, C, D gives E, A, B, C, and D
    // is dropped.
    QString carried = path;
    int i = 0;
    for (; i < *l.count && l.entries[i] != path; ++i)
        std::swap(l.entries[i], carried);
    if (i < *l.count)
        l.entries[i] = carried;  // the older copy of the path moves out
    else if (*l.count < kSize)
        l.entries[(*l.count)++] = carried;
    return true;
}

bool CMruFile::remove(List l, int i)
{
    if (i < 0 || i >= *l.count)
        return false;
    for (int k = i; k + 1 < *l.count; ++k)
        l.entries[k] = l.entries[k + 1];
    // After the shift the last used slot still holds a copy of its neighbour, so it is emptied
    // before the count drops.
    l.entries[*l.count - 1].clear();
    --*l.count;
    return true;
}

void CMruFile::LoadFiles()
{
    load(files());
    UpdateFileMenu();
}

void CMruFile::LoadProjects()
{
    load(projects());
    UpdateProjectMenu();
}

bool CMruFile::SaveFiles() const
{
    return save(m_strFiles, m_nFileNum, "Mru File", "FileNum");
}

bool CMruFile::SaveProjects() const
{
    return save(m_strProjects, m_nProjectNum, "Mru Project", "ProjectNum");
}

bool CMruFile::AddFile(const QString& path)
{
    // A path already at the top is a success: menu and file are left alone.
    if (!add(files(), path))
        return true;
    UpdateFileMenu();
    return SaveFiles();
}

bool CMruFile::AddProject(const QString& path)
{
    if (!add(projects(), path))
        return true;
    UpdateProjectMenu();
    return SaveProjects();
}

bool CMruFile::ClearFiles()
{
    m_nFileNum = 0;
    for (QString& s : m_strFiles)
        s.clear();
    UpdateFileMenu();
    return SaveFiles();
}

bool CMruFile::ClearProjects()
{
    m_nProjectNum = 0;
    for (QString& s : m_strProjects)
        s.clear();
    UpdateProjectMenu();
    return SaveProjects();
}

bool CMruFile::RemoveFile(int i)
{
    // The result is not used: an index out of range leaves the list as it was, and the menu and
    // file are still written again.
    remove(files(), i);
    UpdateFileMenu();
    return SaveFiles();
}

bool CMruFile::RemoveProject(int i)
{
    remove(projects(), i);
    UpdateProjectMenu();
    return SaveProjects();
}

QStringList CMruFile::Files() const
{
    QStringList l;
    for (int i = 0; i < m_nFileNum; ++i)
        l << m_strFiles[i];
    return l;
}

QStringList CMruFile::Projects() const
{
    QStringList l;
    for (int i = 0; i < m_nProjectNum; ++i)
        l << m_strProjects[i];
    return l;
}

void CMruFile::UpdateFileMenu() const
{
    // Without a frame the lists work the same, just with no menu to fill.
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->RebuildRecentItems(ID_CLEAR_RECENT_PILES, ID_RECENT_PILE_FIRST, Files());
}

void CMruFile::UpdateProjectMenu() const
{
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->RebuildRecentItems(ID_CLEAR_RECENT_PROJECTS, ID_RECENT_PROJECT_FIRST, Projects());
}

}
