#pragma once
// What a command expects of the project's list and of what is shown, given beside its run as
// a state machine's command carries its model's update: the walk applies it to its own
// record once the step ran, from what the step asked, chose and did to the disk.
#include "WalkSession.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace xoqtest {

class WalkExpect {
public:
    // The project chosen or named by the step opened, once the save questions held.
    void openProject();
    void closeProject();
    // The project closed, then a new one of the files chosen, or empty for sampling.
    void newProject();
    // Open File: the project closed and the pile chosen shown; a folder without a project
    // offers a new one.
    void openPile();
    void addFiles();
    // A recent pile file shown, the project kept.
    void openRecentPile();
    // The row's file shown.
    void openEntry(int row);
    // The rows gone, with forEver their files.
    void removeRows(const std::vector<int>& rows, bool forEver);
    // The row's file moved to the typed name.
    void renameRow(int row, const QString& typed);
    void reorderRows(const std::vector<int32_t>& order);
    // The rows' validity turned over.
    void toggleValid(const std::vector<int>& rows);
    // Every row given valid.
    void allValid(int16_t valid);
    // The shown row made valid.
    void markShownRow();
    // Into the project's folder, the pile shown's row takes the file written.
    void saveFileAs();
    // The project and copies of its files in another folder.
    void saveProjectAs();
    // The entries' files rewritten and the pile shown read again.
    void pileNumbers();
    // A new pile shown, in no file yet, when sampled says it was made.
    void newPile(const std::function<bool()>& sampled);
    // The list as it is, but for a sampled pile's first save.
    void sampledRowFirst();

private:
    friend class WalkSession;
    WalkExpect(WalkSession& s, WalkSession::Learning& l);
    WalkSession& m_s;
    WalkSession::Learning& m_l;
};

}
