#pragma once
// The views a walk's document tells of its changes, as the program's window attaches them:
// the pile list and the waveform view. After every step the pile list must show what the
// document holds: its rows in order, each with its name and validity as stored, and the
// open row highlighted, none when none.
#include <memory>
#include <string>
#include <vector>

namespace xoq {
class CXoqDoc;
class CPileView;
class CXoqView;
}

namespace xoqtest {

class WalkViews {
public:
    explicit WalkViews(xoq::CXoqDoc& doc);
    ~WalkViews();
    WalkViews(const WalkViews&) = delete;
    WalkViews& operator=(const WalkViews&) = delete;

    xoq::CPileView& list() { return *m_list; }
    xoq::CXoqView& wave() { return *m_wave; }
    // What the pile list shows that the document does not hold.
    void check(const xoq::CXoqDoc& doc, std::vector<std::string>& broken) const;

private:
    std::unique_ptr<xoq::CPileView> m_list;
    std::unique_ptr<xoq::CXoqView> m_wave;
};

}
