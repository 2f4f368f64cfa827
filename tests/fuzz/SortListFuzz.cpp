// The column layout a sorting list keeps in the profile: a column count and the widths. A
// layout for another column count or one cut short changes nothing; an accepted one sets
// every width, never below zero, and stores back as it reads.
#include "RecordFuzzSupport.h"
#include "SortListCtrl.h"

#include <QApplication>
#include <cstring>

using namespace xoqfuzz;

namespace {

// The count and widths must match the headings string given to SetHeadings below.
constexpr int kColumns = 4;
const int kWidths[kColumns] = {100, 60, 0, 250};

// Created once and shared by all inputs, so each run has to put the widths back first.
QApplication* g_app = nullptr;
xoq::CSortListCtrl* g_list = nullptr;

std::vector<int> widths()
{
    std::vector<int> w;
    for (int i = 0; i < kColumns; ++i)
        w.push_back(g_list->m_Header->sectionSize(i));
    return w;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (g_app)
        return 0;
    // Must be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "xoq_fuzz_sortlist";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
    g_list = new xoq::CSortListCtrl;
    require(g_list->SetHeadings(QStringLiteral("Name,100;Size,60;Kind,0;Date,250")));
    require(g_list->ColumnCount() == kColumns);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int i = 0; i < kColumns; ++i)
        g_list->m_Header->resizeSection(i, kWidths[i]);
    const std::vector<int> before = widths();
    const QByteArray layout = inputBytes(data, size);
    bool complete = true;
    try {
        withLoad(layout, [](xoq::Archive& ar) { g_list->m_Header->Serialize(ar); });
    } catch (const xoq::ArchiveError&) {
        complete = false;
    }
    // Stays -1 for an input under four bytes, so such an input never counts as accepted.
    int32_t count = -1;
    if (size >= 4)
        std::memcpy(&count, data, 4);
    // Four widths need 4 + 4 * 4 = 20 bytes; bytes after those are allowed.
    const bool accepted = count == kColumns && size >= 4 + 4 * size_t(kColumns);
    // A foreign count ends the read without an error once its four bytes are there; only a
    // cut-short input throws.
    require(complete == (size >= 4 && (count != kColumns || accepted)));
    if (!accepted) {
        require(widths() == before);
        return 0;
    }
    const std::vector<int> after = widths();
    for (int i = 0; i < kColumns; ++i) {
        int32_t w;
        std::memcpy(&w, data + 4 + 4 * i, 4);
        require(after[size_t(i)] >= 0);
        // A width above the header's maximum is held only to the check for not being negative.
        if (w >= 0 && w <= g_list->m_Header->maximumSectionSize())
            require(after[size_t(i)] == w);
        else if (w < 0)
            require(after[size_t(i)] == 0);
    }
    const QByteArray back = stored([](xoq::Archive& ar) { g_list->m_Header->Serialize(ar); });
    require(back.size() == 4 + 4 * kColumns);
    withLoad(back, [](xoq::Archive& ar) { g_list->m_Header->Serialize(ar); });
    require(widths() == after);
    return 0;
}
