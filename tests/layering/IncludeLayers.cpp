/*
 * Walks the layer folders under a root, picks the include directives out of each source and looks
 * each one up on disk among the places it could come from. placeOf turns a relative path into a
 * layer and room, and mayInclude compares their ranks from the two tables. An include becomes a
 * violation when it reaches files of the layers and none of them is permitted. Describe words a
 * violation from the same places.
 */
#include "IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace xoqtest::layering {

namespace {

    struct Rank {
        const char* name;
        int rank; // equal ranks stand side by side
    };

    // CheckIncludes scans just these folders, and placeOf knows no others: a layer missing here is
    // neither read nor judged as a target.
    constexpr Rank kLayers[] = {
        { "platform", 0 },
        { "common", 1 },
        { "records", 2 },
        { "processing", 3 },
        { "render", 4 },
        { "app", 5 },
        { "output", 6 },
        { "acquisition", 6 },
        { "view", 7 },
        { "main", 8 },
    };
    // The output layer's rooms; "" is the layer's root folder.
    constexpr Rank kRooms[]
        = { { "print", 0 }, { "office", 0 }, { "export", 1 }, { "reports", 2 }, { "", 3 } };

    template <size_t N> std::optional<int> rankOf(const Rank (&ranks)[N], const std::string& name)
    {
        for (const Rank& r : ranks)
            if (name == r.name)
                return r.rank;
        return std::nullopt;
    }

    // Where a file of the program stands: its layer and, in the output layer, its room.
    struct Place {
        std::string layer, room;
        std::string Name() const { return room.empty() ? layer : layer + '/' + room; }
    };

    // Nothing for a file directly in the root or under a folder that is no layer.
    // "output/print/Job.cpp" has its slashes at 6 and 12, so the room is the 5 characters from 7,
    // "print".
    std::optional<Place> placeOf(const std::string& relative)
    {
        const size_t slash = relative.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        Place p { relative.substr(0, slash), {} };
        if (!rankOf(kLayers, p.layer))
            return std::nullopt;
        if (p.layer == "output") {
            const size_t next = relative.find('/', slash + 1);
            if (next != std::string::npos) {
                p.room = relative.substr(slash + 1, next - slash - 1);
                // A folder that is no listed room counts as output's root, which ranks above every
                // room.
                if (!rankOf(kRooms, p.room))
                    p.room.clear();
            }
        }
        return p;
    }

    // The ranks can be dereferenced because placeOf yields only names found in the tables. The
    // comparison is strict, so equal ranks refuse each other: output and acquisition are both 6,
    // print and office both 0.
    bool mayInclude(const Place& from, const Place& to)
    {
        if (from.layer != to.layer)
            return *rankOf(kLayers, to.layer) < *rankOf(kLayers, from.layer);
        if (from.room == to.room)
            return true;
        return *rankOf(kRooms, to.room) < *rankOf(kRooms, from.room);
    }

    bool isSource(const fs::path& p)
    {
        static const char* const kExtensions[]
            = { ".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".c", ".inl", ".ipp" };
        const std::string ext = p.extension().string();
        return std::any_of(
            std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
    }

    // The path relative to root with '/', or nothing when it lies outside root.
    std::optional<std::string> inside(const fs::path& root, const fs::path& p)
    {
        // Works on the text of the paths, without resolving links, so root must already be
        // absolute and normal. "view/../main/Main.h" under root comes out as "main/Main.h".
        const fs::path rel = p.lexically_normal().lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..")
            return std::nullopt;
        return rel.generic_string();
    }

}

Report CheckIncludes(const fs::path& rootIn)
{
    const fs::path root = fs::absolute(rootIn).lexically_normal();
    Report report;
    std::vector<fs::path> folders, sources;
    for (const Rank& layer : kLayers) {
        const fs::path top = root / layer.name;
        if (!fs::is_directory(top))
            continue;
        folders.push_back(top);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
            if (e.is_directory())
                folders.push_back(e.path());
            else if (e.is_regular_file() && isSource(e.path()))
                sources.push_back(e.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run
    // and settles which reached file is named first.
    std::sort(folders.begin(), folders.end());
    std::sort(sources.begin(), sources.end());

    // Group 1 is the opening quote or bracket, group 2 the name. Only blanks may stand before the
    // '#', so a directive behind "//" is not matched.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    for (const fs::path& source : sources) {
        // Both dereferences hold because every source was found below root in one of the layer
        // folders.
        const std::string file = *inside(root, source);
        report.files.push_back(file);
        const Place from = *placeOf(file);
        std::ifstream in(source);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            // The plain search spares most lines the much slower regex.
            if (text.find("include") == std::string::npos || !std::regex_search(text, m, kInclude))
                continue;
            const std::string name = m[2];
            // The places the compiler may find it, in its order.
            std::vector<fs::path> candidates;
            if (m[1] == "\"")
                candidates.push_back(source.parent_path() / name);
            candidates.push_back(root / name);
            for (const fs::path& folder : folders)
                candidates.push_back(folder / name);
            std::vector<std::string> reached;
            for (const fs::path& c : candidates) {
                if (!fs::is_regular_file(c))
                    continue;
                if (const auto rel = inside(root, c))
                    reached.push_back(*rel);
                if (m[1] == "\"" && c == candidates.front())
                    break; // beside the file: nothing else is looked at
            }
            // Stays true when nothing of the layers is reached. A refused file turns it false, and
            // a later permitted one turns it back and ends the loop. For "XoqDoc.h" in
            // render/Draw.cpp the only file reached is app/XoqDoc.h; app's 5 is not below render's
            // 4, so the include is refused.
            bool allowed = true;
            std::string first;
            for (const std::string& r : reached) {
                const std::optional<Place> to = placeOf(r);
                if (!to)
                    continue; // not part of the program's layers
                if (mayInclude(from, *to)) {
                    allowed = true;
                    break;
                }
                // Keeps the first refused file, the one the violation names.
                if (first.empty())
                    first = r;
                allowed = false;
            }
            if (!allowed) {
                // Put together again from the matched parts, so blanks around the '#' and anything
                // after the name are dropped.
                const std::string directive = std::string("#include ") + (m[1] == "\"" ? '"' : '<') + name
                    + (m[1] == "\"" ? '"' : '>');
                report.violations.push_back({ file, line, directive, first });
            }
        }
    }
    return report;
}

std::string Describe(const Violation& v)
{
    const std::optional<Place> from = placeOf(v.file), to = placeOf(v.reached);
    return v.file + ':' + std::to_string(v.line) + ": " + v.include + " reaches " + v.reached + ": "
        + (from ? from->Name() : v.file) + " may not include " + (to ? to->Name() : v.reached);
}

}
