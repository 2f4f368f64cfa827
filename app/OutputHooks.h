#pragma once
// Work of the output layer that commands of the document start. The output layer sits above
// the document, so main installs its functions here; until then these commands do nothing.
#include <functional>

namespace xoq {

class CXoqDoc;

struct COutputHooks {
    // 32971 and 32972: the raw waves in the two other makers' formats (0 ".SSS", 1 ".PRT").
    std::function<void(CXoqDoc&, int format)> exportForeign;
    // 32817: the summary workbook of the project.
    std::function<void(CXoqDoc&)> summaryTable;
};

COutputHooks& OutputHooks();

}
