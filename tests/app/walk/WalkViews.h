#pragma once
// The views a walk's document tells of its changes, as the program's window attaches them:
// the pile list and the waveform view. After every step the pile list must show what the
// document holds: its rows in order, each with its name and validity as stored, and the
// open row highlighted, none when none.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;

namespace xoq {
class CXoqDoc;
class CPileView;
class CXoqView;
class CQevFile;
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

    // A dialog of the views' commands, answered by the step that opened it; true when it was.
    bool answer(QDialog* d) { return m_answer && m_answer(d); }
    void answerWith(std::function<bool(QDialog*)> a) { m_answer = std::move(a); }

private:
    std::unique_ptr<xoq::CPileView> m_list;
    std::unique_ptr<xoq::CXoqView> m_wave;
    std::function<bool(QDialog*)> m_answer;
};

// What a processing leaves of each wave: its samples, its head as shown and its own, the
// whole samples it is moved by and its display factor.
struct WalkWave {
    std::vector<float> samples;
    float head = 0, own = 0, factor = 0;
    int16_t shift = 0;
};
std::vector<WalkWave> walkWaves(const xoq::CQevFile& pile);
// The first way b differs from a, bit for bit in the samples and the heads (heads only
// when samples is false), the display factors within a part in 10^5; empty when none.
std::string walkWavesDiffer(const std::vector<WalkWave>& a, const std::vector<WalkWave>& b, bool samples = true);

}
