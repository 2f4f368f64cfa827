#pragma once
// The two recent lists of the File menu, four pile files and four project files, newest
// first, kept in "MruFile.ini" in the program folder and written whenever a list changes.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace xoq {

class CMruFile {
public:
    static constexpr int kSize = 4;

    CMruFile() = default;
    virtual ~CMruFile() = default;

    void SetIniPath(const QString& path) { m_strIniPath = path; }
    const QString& IniPath() const { return m_strIniPath; }

    void LoadFiles();
    void LoadProjects();
    // The saves and the changes below are false when the list file could not be written (or
    // none is named); the lists in memory change all the same.
    bool SaveFiles() const;
    bool SaveProjects() const;
    bool AddFile(const QString& path);
    bool AddProject(const QString& path);
    bool ClearFiles();
    bool ClearProjects();
    // Takes entry i out (the later ones move up) when it is in use; then rebuilds and saves.
    bool RemoveFile(int i);
    bool RemoveProject(int i);
    void UpdateFileMenu() const;
    void UpdateProjectMenu() const;

    // Slot i (0 to 3), in use or not; empty outside.
    QString File(int i) const { return i >= 0 && i < kSize ? m_strFiles[i] : QString(); }
    QString Project(int i) const { return i >= 0 && i < kSize ? m_strProjects[i] : QString(); }
    int FileCount() const { return m_nFileNum; }
    int ProjectCount() const { return m_nProjectNum; }
    QStringList Files() const;
    QStringList Projects() const;

private:
    struct List {
        QString* entries;
        int32_t* count;
        const char* section;
        const char* countKey;
    };
    List files() { return {m_strFiles, &m_nFileNum, "Mru File", "FileNum"}; }
    List projects() { return {m_strProjects, &m_nProjectNum, "Mru Project", "ProjectNum"}; }
    void load(List l);
    bool save(const QString* entries, int32_t count, const char* section, const char* countKey) const;
    bool add(List l, const QString& path);
    bool remove(List l, int i);

    QString m_strIniPath;
    QString m_strFiles[kSize];
    QString m_strProjects[kSize];
    int32_t m_nFileNum = 0;
    int32_t m_nProjectNum = 0;
};

}
