#include "WalkViews.h"

#include "PileView.h"
#include "XoqDoc.h"
#include "XoqView.h"
#include "common/TextConvert.h"

#include <algorithm>

namespace xoqtest {

using namespace xoq;

namespace {

std::string quoted(const QString& s) { return '"' + s.toStdString() + '"'; }

}

WalkViews::WalkViews(CXoqDoc& doc)
    : m_list(std::make_unique<CPileView>())
    , m_wave(std::make_unique<CXoqView>())
{
    // As the window does: the views join the document, then each takes its first update.
    m_list->resize(240, 400);
    m_wave->resize(820, 600);
    doc.AddView(m_list.get());
    doc.AddView(m_wave.get());
    m_list->OnInitialUpdate();
    m_wave->OnInitialUpdate();
}

WalkViews::~WalkViews() = default;

void WalkViews::check(const CXoqDoc& doc, std::vector<std::string>& broken) const
{
    const CPileView& v = *m_list;
    std::vector<std::string> wrong;
    const int rows = doc.m_nProjectState == NoProject
                         ? 0
                         : int(std::min(doc.m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(doc.m_Project.m_nEntries, 0))));
    if (v.GetItemCount() != rows)
        wrong.push_back(std::to_string(v.GetItemCount()) + " rows for " + std::to_string(rows) + " entries");
    const QString valid = CXoqDoc::Msg(73), invalid = CXoqDoc::Msg(74);
    for (int r = 0; r < std::min(rows, v.GetItemCount()); ++r) {
        const CQevFileInfo& e = doc.m_Project.m_arrEntries[size_t(r)];
        QString name;
        AnsiToCString(name, e.m_szFileName);
        const bool isValid = e.m_nValid == 1;
        const std::string at = "row " + std::to_string(r + 1) + " ";
        if (v.GetItemText(r, 0) != QString::number(r + 1))
            wrong.push_back(at + "numbered " + quoted(v.GetItemText(r, 0)));
        if (v.GetItemText(r, 1) != name)
            wrong.push_back(at + "shows " + quoted(v.GetItemText(r, 1)) + " for the entry " + quoted(name));
        if (v.GetCheck(r) != isValid || v.GetItemText(r, 2) != (isValid ? valid : invalid))
            wrong.push_back(at + "shows " + quoted(v.GetItemText(r, 2)) + (v.GetCheck(r) ? ", ticked" : ", not ticked") +
                            " for an entry " + (isValid ? "valid" : "not valid"));
    }
    const int open = doc.m_nCurProjectIndex >= 0 && doc.m_nCurProjectIndex < rows ? doc.m_nCurProjectIndex : -1;
    std::vector<int> lit;
    for (int r = v.GetNextSelected(0); r >= 0 && r < v.GetItemCount(); r = v.GetNextSelected(r + 1))
        lit.push_back(r);
    if (lit != (open < 0 ? std::vector<int>{} : std::vector<int>{open})) {
        std::string s = "the rows highlighted are [";
        for (size_t i = 0; i < lit.size(); ++i)
            s += (i ? "," : "") + std::to_string(lit[i] + 1);
        wrong.push_back(s + "], the open row is " + (open < 0 ? std::string("none") : std::to_string(open + 1)));
    }
    if (wrong.empty())
        return;
    std::string msg = "I8 the pile list shows the document's list: ";
    for (size_t i = 0; i < wrong.size(); ++i)
        msg += (i ? "; " : "") + wrong[i];
    broken.push_back(msg);
}

}
