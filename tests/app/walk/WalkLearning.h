#pragma once
// What a step did to the document's files, as the walk learns it from the step's questions,
// choices and the disk: shared by the learning and by each command's expectations.
#include "WalkSession.h"

#include <map>
#include <set>

namespace xoqtest {

struct WalkSession::Learning {
    Learning(const WalkStep& step, const Before& before, std::vector<std::string>& found, WalkDiff d)
        : s(step)
        , b(before)
        , broken(found)
        , diff(std::move(d))
    {
    }
    const WalkStep& s;
    const Before& b;
    std::vector<std::string>& broken;
    WalkDiff diff;
    QString renamedTo;      // Save File As gave the pile shown's row this file
    QString sampledFile;    // the first save of a sampled pile wrote it
    QString boundFile;      // the pile shown was saved into it and bound to it
    bool sampledPlaced = false;
    bool projectReplaced = false;
    bool projectCopied = false;  // Save Project As copied the files into another folder
    bool pileBound = false;      // the pile shown was bound to a file it was written to
    bool shown = false;          // another pile (or none) came to be shown
    std::set<QString> read;      // the files the program read this step
    std::set<size_t> taken;      // the questions a copy's consent was found in
    std::map<QString, QString> moved; // the files the list's rename moved, to where
    bool looksAgain = false; // the command finds the pile shown's row again, whatever it did
    // The copies the step made of the files the program knows: what it knew of each source.
    std::map<QString, WalkSession::Copy> copies;
};

}
