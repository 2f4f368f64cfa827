#pragma once
// The order of the layers as the program's includes keep it. Every library exports the
// source root, so an include up the layers compiles; this check is what refuses it.
//
// Layers, lowest first: platform, common, records, processing, render, app, output and
// acquisition (side by side), view, main. A file includes its own layer and the layers below;
// side by side, neither includes the other. The output layer's rooms are ordered the same way:
// print and office side by side at the bottom, export on both, reports on export, and the
// commands at output's root on every room.
#include <filesystem>
#include <string>
#include <vector>

namespace xoqtest::layering {

struct Violation {
    std::string file; // relative to the source root, with '/'
    int line = 0; // from 1
    std::string include; // the directive as written
    std::string reached; // the file it reaches, relative to the root
};

struct Report {
    std::vector<Violation> violations;
    std::vector<std::string> files; // every source looked at, relative to the root
};

// Reads every C++ source and header under the layer folders of root and resolves each
// include as the compiler would find it: beside the file for a quoted one, then from the root,
// then from any folder of the program. An include that reaches no file of the program (Qt,
// the standard library, generated files) is not judged; one that can reach an allowed file is
// taken to.
Report CheckIncludes(const std::filesystem::path& root);

// "view/X.cpp:12: #include "main/Y.h" reaches main/Y.h: view may not include main"
std::string Describe(const Violation& v);

}
