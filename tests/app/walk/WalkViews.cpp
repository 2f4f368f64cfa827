#include "WalkViews.h"

#include "PileView.h"
#include "XoqDoc.h"
#include "XoqView.h"
#include "common/TextConvert.h"
#include "processing/PileAnalyze.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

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

namespace xoqtest {

std::vector<WalkWave> walkWaves(const CQevFile& pile)
{
    std::vector<WalkWave> out;
    const size_t n = std::min(size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrProcessed.size());
    for (size_t i = 0; i < n; ++i) {
        const CPileData& w = pile.m_arrProcessed[i];
        WalkWave s;
        s.samples.assign(w.m_arrSamples.begin(), w.m_arrSamples.begin() + std::max(w.usableSamples(), 0));
        s.head = w.m_fHeadTime;
        s.own = CPileAnalyze::OwnHeadTime(w, pile.m_Header.m_fInterval);
        s.factor = w.m_fDisplayFactor;
        s.shift = w.m_nAlignShift;
        out.push_back(std::move(s));
    }
    return out;
}

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string num(double v)
{
    std::ostringstream os;
    os.precision(9);
    os << v;
    return os.str();
}

}

std::string walkWavesDiffer(const std::vector<WalkWave>& a, const std::vector<WalkWave>& b, bool samples)
{
    if (a.size() != b.size())
        return std::to_string(b.size()) + " waves for " + std::to_string(a.size());
    for (size_t w = 0; w < a.size(); ++w) {
        const std::string wave = "wave " + std::to_string(w + 1) + " ";
        if (!sameBits(a[w].own, b[w].own))
            return wave + "has its own head at " + num(b[w].own) + " ms for " + num(a[w].own);
        if (!samples)
            continue;
        if (a[w].samples.size() != b[w].samples.size())
            return wave + "has " + std::to_string(b[w].samples.size()) + " samples for " + std::to_string(a[w].samples.size());
        size_t changed = 0, first = 0;
        for (size_t i = a[w].samples.size(); i-- > 0;)
            if (!sameBits(a[w].samples[i], b[w].samples[i])) {
                ++changed;
                first = i;
            }
        if (changed)
            return wave + std::to_string(changed) + " samples changed, the first " + std::to_string(first) + " from " +
                   num(a[w].samples[first]) + " to " + num(b[w].samples[first]);
        if (!sameBits(a[w].head, b[w].head) || a[w].shift != b[w].shift)
            return wave + "shown with its head at " + num(b[w].head) + " ms moved " + std::to_string(b[w].shift) +
                   " samples for " + num(a[w].head) + " ms moved " + std::to_string(a[w].shift);
        const double fa = a[w].factor, fb = b[w].factor;
        if (!(std::fabs(fa - fb) <= 1e-5 * std::max(std::fabs(fa), std::fabs(fb))))
            return wave + "display factor " + num(fb) + " for " + num(fa);
    }
    return {};
}

}
