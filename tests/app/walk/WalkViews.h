#pragma once
// The views a walk's document tells of its changes, as the program's window attaches them:
// the pile list and the waveform view, one of them the active view, and the window's command
// router over them. Steps give their commands as the window takes them: a menu command
// through the router along the window's chain (the active view, the document, the
// application), a key through the accelerator table of the menu set shown, the pile list's
// own mouse and keys. After every step the pile list must show what the document holds: its
// rows in order, each with its name and validity as stored, and the rows the walk's model
// finds highlighted.
#include "platform/CommandId.h"

#include <QPoint>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;

namespace xoq {
class CCommandRouter;
class CXoqDoc;
class CPileView;
class CView;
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
    // The updates the document sent its views so far.
    int updates() const;

    // The active view: the one the user last clicked or typed into (the waveform view when
    // the window opens).
    xoq::CView& active() const { return *m_active; }
    void activate(xoq::CView& v) { m_active = &v; }
    // The window's router: along the active view, the document and the application.
    xoq::CCommandRouter router();
    // The menu's verdict on the command, and the command run as its menu item runs it: not
    // while its update handler disables it.
    bool enabled(xoq::CommandId id);
    bool run(xoq::CommandId id);
    // The processing commands run so far (in the default mode each processes every wave
    // again from its raw wave).
    int processings() const { return m_processings; }
    // The command a key gives in the menu set shown (0 for none).
    xoq::CommandId accelerator(int key, Qt::KeyboardModifiers modifiers) const;
    // A key pressed in the active view, as the window takes it: its accelerator through the
    // router, else the view's own key.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // --- The pile list's own input; each makes the list the active view.
    // A click on the row's file name that selects (Ctrl: adds or takes it out); the user
    // does not wait for the editor a click on the one selected row would start.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClickRow(int row);
    // A click on the row's check box.
    void tickRow(int row);
    // A click on the row's file name that selects it alone, another on it, then the editor
    // that starts: text typed over the name, then Return (Esc with cancel). False when no
    // editor came up.
    bool editRow(int row, const QString& text, bool cancel);
    void clickHeader(int column);
    // The rows the list highlights, in order.
    std::vector<int> highlighted() const;

    // What the pile list shows that the document does not hold; lit: the rows the walk finds
    // highlighted.
    // With lit empty the highlight is not checked.
    void check(const xoq::CXoqDoc& doc, const std::optional<std::vector<int>>& lit, std::vector<std::string>& broken) const;

    // A dialog of the views' commands, answered by the step that opened it; true when it was.
    bool answer(QDialog* d) { return m_answer && m_answer(d); }
    void answerWith(std::function<bool(QDialog*)> a) { m_answer = std::move(a); }

private:
    QPoint cellCentre(int row, int column) const;
    QPoint checkBoxCentre(int row) const;
    void showRow(int row);

    xoq::CXoqDoc& m_doc;
    std::unique_ptr<xoq::CPileView> m_list;
    std::unique_ptr<xoq::CXoqView> m_wave;
    struct Counter;
    std::unique_ptr<Counter> m_counter;
    xoq::CView* m_active = nullptr;
    int m_processings = 0;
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
// What a fresh engine bound to a copy of the document's pile, with the settings as they are
// now, makes of it in the default mode: every wave processed again from its raw wave, with
// automatic identification as set, on all the waves, then lined up on their heads while the
// alignment is on.
std::vector<WalkWave> walkFreshProcessing(const xoq::CXoqDoc& doc);
// The first way b differs from a, bit for bit in the samples and the heads (heads only
// when samples is false), the display factors within a part in 10^5; empty when none.
std::string walkWavesDiffer(const std::vector<WalkWave>& a, const std::vector<WalkWave>& b, bool samples = true);

}
