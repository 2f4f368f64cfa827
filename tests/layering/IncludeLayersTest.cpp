/*
 * Checks the include rules twice: on the program's own source tree, which must have no violations,
 * and on a small tree planted in a temporary folder, where the expected violations are known.
 * PlantedTree creates the folder and its headers before the test and removes them afterwards. The
 * test then adds one source per case and compares what CheckIncludes reports with the cases that
 * name a reached file.
 */
#include "IncludeLayers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace fs = std::filesystem;
using namespace xoqtest::layering;

namespace {

TEST(IncludeLayers, TheProgramKeepsToTheOrderOfItsLayersAndRooms)
{
    // XOQ_SOURCE_DIR is a macro that has to be defined when this test is compiled. A wrong folder
    // would give an empty report without violations, which is why the folders are checked below.
    const Report report = CheckIncludes(XOQ_SOURCE_DIR);
    for (const Violation& v : report.violations)
        ADD_FAILURE() << Describe(v);
    // Read from the right place: every layer and room has sources.
    for (const char* folder :
        { "platform/", "common/", "records/", "processing/", "render/", "app/", "output/print/",
            "output/office/", "output/export/", "output/reports/", "acquisition/", "view/", "main/" }) {
        // rfind with position 0 can match only at the start, so this asks whether the path begins
        // with the folder.
        const bool found = std::any_of(report.files.begin(), report.files.end(),
            [&](const std::string& f) { return f.rfind(folder, 0) == 0; });
        EXPECT_TRUE(found) << "no sources in " << folder;
    }
}

// A small tree with an include of each kind; each line is one case.
class PlantedTree : public ::testing::Test {
protected:
    // Empty until SetUp has made the folder, which is how TearDown knows whether there is anything
    // to remove.
    fs::path root;

    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "xoq-layers-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer, and root is taken from it only afterwards.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        root = folder;
        // The files the cases include. They hold no include themselves, so they add no violations
        // of their own.
        for (const char* header : { "platform/Archive.h", "records/QevFile.h", "app/XoqDoc.h", "app/Local.h",
                 "acquisition/Board.h", "output/OutputCommands.h", "output/print/PrintJob.h",
                 "output/office/OoxmlPackage.h", "output/export/PageBitmaps.h", "output/reports/WordReport.h",
                 "view/XoqView.h", "main/Main.h" })
            write(header, "#pragma once\n");
    }
    void TearDown() override
    {
        if (!root.empty())
            fs::remove_all(root);
    }

    void write(const std::string& file, const std::string& text)
    {
        // The parent folders must exist, since ofstream does not create them. The stream is a
        // temporary, so the file is written and closed when the statement ends, before
        // CheckIncludes reads it.
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
};

TEST_F(PlantedTree, AnIncludeUpTheLayersOrAcrossIsReportedByFileLineAndInclude)
{
    // Each case has a source file of its own, so a violation can be traced to one case by its
    // file. A nullptr covers both an include that reaches a permitted file, such as "Archive.h"
    // found through platform's folder, and one that reaches no file at all, such as <QString>.
    struct Case {
        const char* file;
        const char* include; // written on the file's second line
        const char* reached; // nullptr: allowed
    } cases[] = {
        // Layers
        { "records/Pile.cpp", "#include \"app/XoqDoc.h\"", "app/XoqDoc.h" },
        { "render/Draw.cpp", "#include \"XoqDoc.h\"", "app/XoqDoc.h" }, // found through app's folder
        { "render/Wave.cpp", "  #  include <view/XoqView.h>", "view/XoqView.h" },
        { "view/Pane.cpp", "#include \"../main/Main.h\"", "main/Main.h" },
        { "acquisition/Upload.cpp", "#include \"output/OutputCommands.h\"", "output/OutputCommands.h" },
        { "output/print/Board.cpp", "#include \"acquisition/Board.h\"", "acquisition/Board.h" },
        { "view/View.cpp", "#include \"app/XoqDoc.h\"", nullptr },
        { "main/main.cpp", "#include \"view/XoqView.h\"", nullptr },
        { "records/Record.cpp", "#include \"Archive.h\"", nullptr },
        { "app/Doc.cpp", "#include \"Local.h\"", nullptr },
        { "app/Strings.cpp", "#include <QString>", nullptr },
        { "app/Moc.cpp", "#include \"moc_Doc.cpp\"", nullptr },
        // Output's rooms
        { "output/print/Job.cpp", "#include \"output/export/PageBitmaps.h\"", "output/export/PageBitmaps.h" },
        { "output/print/Docx.cpp", "#include \"output/office/OoxmlPackage.h\"",
            "output/office/OoxmlPackage.h" },
        { "output/office/Pkg.cpp", "#include \"output/print/PrintJob.h\"", "output/print/PrintJob.h" },
        { "output/export/Report.cpp", "#include \"output/reports/WordReport.h\"",
            "output/reports/WordReport.h" },
        { "output/reports/Cmd.cpp", "#include \"output/OutputCommands.h\"", "output/OutputCommands.h" },
        { "output/reports/Word.cpp", "#include \"output/export/PageBitmaps.h\"", nullptr },
        { "output/reports/Pkg.cpp", "#include \"output/office/OoxmlPackage.h\"", nullptr },
        { "output/export/Job.cpp", "#include \"output/print/PrintJob.h\"", nullptr },
        { "output/OutputCommands.cpp", "#include \"output/reports/WordReport.h\"", nullptr },
        { "output/export/Doc.cpp", "#include \"app/XoqDoc.h\"", nullptr },
    };
    std::set<std::tuple<std::string, int, std::string>> expected;
    for (const Case& c : cases) {
        write(c.file, std::string("// ") + c.file + "\n" + c.include + "\n");
        if (c.reached)
            expected.insert({ c.file, 2, c.reached });
    }

    const Report report = CheckIncludes(root);
    std::set<std::tuple<std::string, int, std::string>> found;
    for (const Violation& v : report.violations)
        found.insert({ v.file, v.line, v.reached });
    // Comparing whole sets catches a missed violation as well as one too many, a wrong line or a
    // wrong target; the order of the report plays no part.
    EXPECT_EQ(found, expected);

    // The message names the file, the line and the include as written.
    const auto it = std::find_if(report.violations.begin(), report.violations.end(),
        [](const Violation& v) { return v.file == "render/Draw.cpp"; });
    // Has to be an ASSERT: the test must stop here rather than dereference the end iterator below.
    ASSERT_NE(it, report.violations.end());
    EXPECT_EQ(Describe(*it),
        "render/Draw.cpp:2: #include \"XoqDoc.h\" reaches app/XoqDoc.h: render may not include app");
}

}
