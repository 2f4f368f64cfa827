/*
 * Drives a pile list and a waveform view attached to one document, then compares what the list
 * shows with what the document stores. Commands go through a router built over the active view,
 * the document and the application, while clicks and keys with no accelerator are sent straight to
 * the widgets. The list's input methods make the list the active view first, which changes the
 * chain the next command takes. The wave functions copy a pile's processed waves into plain
 * records and report the first difference between two such sets. run() uses them to tell whether a
 * command really processed.
 */
#include "WalkViews.h"

#include "ListPoints.h"
#include "CommandIds.h"
#include "CommandRouter.h"
#include "CommandTable.h"
#include "PileView.h"
#include "XoqApp.h"
#include "XoqDoc.h"
#include "XoqView.h"
#include "common/TextConvert.h"
#include "processing/PileAnalyze.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionViewItem>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace xoqtest {

using namespace xoq;

namespace {

std::string quoted(const QString& s) { return '"' + s.toStdString() + '"'; }

// Rows count from 0 in the code and from 1 in messages: rows 0 and 2 print as "[1,3]", and no rows
// as "[]".
std::string rowsText(const std::vector<int>& rows)
{
    std::string s = "[";
    for (size_t i = 0; i < rows.size(); ++i)
        s += (i ? "," : "") + std::to_string(rows[i] + 1);
    return s + "]";
}

}

// Told after the other views, it counts the updates.
struct WalkViews::Counter : CDocView {
    // Raised by OnUpdate alone; a view's initial update does not count.
    int updates = 0;
    void OnInitialUpdate() override {}
    void OnUpdate(CDocView*, intptr_t) override { ++updates; }
    CCmdTarget* CommandTarget() override { return nullptr; }
};

WalkViews::WalkViews(CXoqDoc& doc)
    : m_doc(doc)
    , m_list(std::make_unique<CPileView>())
    , m_wave(std::make_unique<CXoqView>())
    , m_counter(std::make_unique<Counter>())
{
    // The editor a click on the selected row starts comes up after the double-click time:
    // the walk's user is quick.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(10);
    // As the window does: the views join the document, then each takes its first update.
    // The list is shown: its rows are clicked.
    m_list->resize(240, 400);
    m_wave->resize(820, 600);
    m_list->show();
    doc.AddView(m_list.get());
    doc.AddView(m_wave.get());
    doc.AddView(m_counter.get());
    m_list->OnInitialUpdate();
    m_wave->OnInitialUpdate();
    // The waveform view, the template's view, starts as the active one.
    m_active = m_wave.get();
}

WalkViews::~WalkViews()
{
    // The counter leaves the document while it is still alive, so the document is not left with a
    // pointer to a destroyed view. A counter no longer attached to a document has nothing to
    // leave.
    if (CDocument* d = m_counter->GetDocument())
        d->RemoveView(m_counter.get());
}

int WalkViews::updates() const
{
    return m_counter->updates;
}

CCommandRouter WalkViews::router()
{
    // The chain is worked out when the router asks for it, so it follows m_active as it is then.
    // The lambda holds this, so the router must not outlive the object.
    return CCommandRouter([this] { return WindowChain(m_active ? m_active->CommandTarget() : nullptr, &m_doc, nullptr, AfxGetApp()); });
}

bool WalkViews::enabled(CommandId id)
{
    return router().IsEnabled(id);
}

bool WalkViews::run(CommandId id)
{
    static const CommandId processings[] = {ID_AMP_INCREASE,     ID_AMP_DECREASE,   ID_WAVELET_INCREASE,   ID_WAVELET_DECREASE,
                                            ID_ROTATE_FORWARD,   ID_ROTATE_REVERSE, ID_PARAMETER_RECOVERY, ID_INTEGRATE,
                                            ID_REMOVE_DC,        ID_PILE_HEAD};
    // A processing command counts when it processed: its undo entry pushed or the waves
    // changed (Pile Head may refuse the cursor with a message and leave everything).
    const bool processing = std::find(std::begin(processings), std::end(processings), id) != std::end(processings);
    // Without an undo object the position reads as 0, 0, so the two readings can be compared
    // either way. Index and count are compared together: a change in one shows even when the other
    // stays the same.
    const auto undoAt = [this] { return m_doc.m_pUndo ? std::pair(m_doc.m_pUndo->Index(), m_doc.m_pUndo->Count()) : std::pair(0, 0); };
    const auto undoBefore = undoAt();
    // Taken before the command runs, since the document's pile may change in place. Other commands
    // skip this copy of every sample.
    const std::vector<WalkWave> before = processing ? walkWaves(m_doc.m_PileFile) : std::vector<WalkWave>();
    const bool ran = router().Execute(id);
    // The waves are copied again and compared only when the undo position did not move. A command
    // the router did not run is not counted.
    if (ran && processing && (undoAt() != undoBefore || !walkWavesDiffer(before, walkWaves(m_doc.m_PileFile)).empty()))
        ++m_processings;
    return ran;
}

CommandId WalkViews::accelerator(int key, Qt::KeyboardModifiers modifiers) const
{
    // The window shows the Non-PIT set while the mode is on.
    const int set = m_doc.m_bNonPitMode ? IDR_NONPIT_SET : IDR_MAINFRAME;
    return MatchAccelerator(CCommandTable::Instance().Accelerators(set), key, modifiers);
}

void WalkViews::key(int key, Qt::KeyboardModifiers modifiers)
{
    // A key that matches an accelerator ends here even when run() returns false; it does not then
    // reach the view as a plain key.
    if (const CommandId id = accelerator(key, modifiers)) {
        run(id);
        return;
    }
    // The list's keys go to the list control inside the view, the waveform's to the view itself.
    QWidget* to = m_active == m_list.get() ? static_cast<QWidget*>(&m_list->GetListCtrl()) : m_active;
    QTest::keyClick(to, Qt::Key(key), modifiers);
}

void WalkViews::showRow(int row)
{
    // Cell positions are viewport coordinates, so callers scroll first and ask for the point
    // afterwards. A row out of range has no item, and nothing scrolls.
    CListViewCtrl& list = m_list->GetListCtrl();
    if (QTreeWidgetItem* it = list.topLevelItem(row))
        list.scrollToItem(it);
}

QPoint WalkViews::cellCentre(int row, int column) const { return listCellCentre(*m_list, row, column); }

QPoint WalkViews::checkBoxCentre(int row) const { return listCheckBoxCentre(*m_list, row); }

void WalkViews::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    m_active = m_list.get();
    showRow(row);
    QTest::mouseClick(m_list->GetListCtrl().viewport(), Qt::LeftButton, modifiers, cellCentre(row, 1));
    // Drops the edit this click may have set going, so that no editor opens in the middle of a
    // later step.
    m_list->GetListCtrl().CancelPendingEdit();
}

void WalkViews::doubleClickRow(int row)
{
    m_active = m_list.get();
    showRow(row);
    // As the system gives a double click: press and release, then the second press as the
    // double click, and its release.
    QWidget* viewport = m_list->GetListCtrl().viewport();
    // Taken once, after scrolling, so that all the events land on the same spot.
    const QPoint at = cellCentre(row, 1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    m_list->GetListCtrl().CancelPendingEdit();
}

void WalkViews::tickRow(int row)
{
    m_active = m_list.get();
    showRow(row);
    QTest::mouseClick(m_list->GetListCtrl().viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(row));
    m_list->GetListCtrl().CancelPendingEdit();
}

bool WalkViews::editRow(int row, const QString& text, bool cancel)
{
    // The first click selects the row alone, the second on it starts the edit.
    clickRow(row);
    QWidget* viewport = m_list->GetListCtrl().viewport();
    // Sent directly and not through clickRow, which would cancel the very edit this click is to
    // start.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(row, 1));
    // A guard against a hang, not a measure of speed.
    QElapsedTimer waited;
    waited.start();
    // The editor opens from the event loop, so events are run until it exists or 5000 ms have
    // passed.
    while (!m_list->GetEditControl() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    CLVEdit* edit = m_list->GetEditControl();
    if (!edit)
        return false;
    // With the whole name selected, the first character typed replaces it. An empty text types
    // nothing, so only the closing key is sent.
    edit->selectAll();
    // Typed key by key, whatever the characters (QTest's own typing knows ASCII only).
    for (const QChar c : text) {
        // The character travels in the event's text and the key code stays unknown. One event
        // carries one UTF-16 unit, so a character outside the basic plane takes two.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, cancel ? Qt::Key_Escape : Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

void WalkViews::clickHeader(int column)
{
    m_active = m_list.get();
    QHeaderView* h = m_list->GetListCtrl().header();
    // The middle of the section: one that starts at 40 and is 100 wide is clicked at x = 90.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

std::vector<int> WalkViews::highlighted() const
{
    std::vector<int> lit;
    const CPileView& v = *m_list;
    // Each search resumes one past the last hit. A negative row or one beyond the last item ends
    // it.
    for (int r = v.GetNextSelected(0); r >= 0 && r < v.GetItemCount(); r = v.GetNextSelected(r + 1))
        lit.push_back(r);
    return lit;
}

void WalkViews::check(const CXoqDoc& doc, const std::optional<std::vector<int>>& expected, std::vector<std::string>& broken) const
{
    const CPileView& v = *m_list;
    std::vector<std::string> wrong;
    // The entry count is clamped to 0 before the cast, as -1 would become a huge size_t and let
    // every stored entry through. Five stored entries with a count of 3 give 3 rows.
    const int rows = doc.m_nProjectState == NoProject
                         ? 0
                         : int(std::min(doc.m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(doc.m_Project.m_nEntries, 0))));
    if (v.GetItemCount() != rows)
        wrong.push_back(std::to_string(v.GetItemCount()) + " rows for " + std::to_string(rows) + " entries");
    const QString valid = CXoqDoc::Msg(73), invalid = CXoqDoc::Msg(74);
    // Only rows present on both sides are compared; a difference in number is already noted above.
    for (int r = 0; r < std::min(rows, v.GetItemCount()); ++r) {
        const CQevFileInfo& e = doc.m_Project.m_arrEntries[size_t(r)];
        QString name;
        AnsiToCString(name, e.m_szFileName);
        // Only the value 1 counts as valid. The check box and the text in column 2 must both agree
        // with it.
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
    // All the row faults go into one message, parted by "; ".
    if (!wrong.empty()) {
        std::string msg = "I8 the pile list shows the document's list: ";
        for (size_t i = 0; i < wrong.size(); ++i)
            msg += (i ? "; " : "") + wrong[i];
        broken.push_back(msg);
    }
    // No value skips the check, while an empty vector demands that no row is highlighted. The
    // vectors are compared in order, so expected must be ascending.
    if (const std::vector<int> lit = highlighted(); expected && lit != *expected)
        broken.push_back("I12 the highlight keeps its piles: the rows highlighted are " + rowsText(lit) + ", the walk finds " +
                         rowsText(*expected));
}

}

namespace xoqtest {

std::vector<WalkWave> walkWaves(const CQevFile& pile)
{
    std::vector<WalkWave> out;
    // A negative wave count gives no waves, and a count above the stored array stops at its end.
    const size_t n = std::min(size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrProcessed.size());
    for (size_t i = 0; i < n; ++i) {
        const CPileData& w = pile.m_arrProcessed[i];
        WalkWave s;
        // Samples past the usable count are left out, so they cannot make two waves differ. The
        // count must not exceed the array's size.
        s.samples.assign(w.m_arrSamples.begin(), w.m_arrSamples.begin() + std::max(w.usableSamples(), 0));
        s.head = w.m_fHeadTime;
        s.own = CPileAnalyze::OwnHeadTime(w, pile.m_Header.m_fInterval);
        s.factor = w.m_fDisplayFactor;
        s.shift = w.m_nAlignShift;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<WalkWave> walkFreshProcessing(const CXoqDoc& doc)
{
    // The engine works on this copy, so the document stays untouched. Both the pile and the header
    // pointer must lead into the copy, which is declared first and so outlives the engine.
    CQevFile copy = doc.m_PileFile;
    CPileAnalyze engine;
    engine.m_pPile = &copy;
    engine.m_pHeader = &copy.m_Header;
    engine.m_nCurWave = doc.m_nCurChannel;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = doc.m_Settings.m_bAutoIdentify;
    engine.ReprocessAll();
    if (doc.m_bAlignPileHeads)
        CPileAnalyze::AlignPileHeads(copy);
    return walkWaves(copy);
}

namespace {

// Stricter than ==: 0.0 and -0.0 differ, while a NaN equals one with the same bits.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string num(double v)
{
    std::ostringstream os;
    // Nine significant digits tell any two different floats apart.
    os.precision(9);
    os << v;
    return os.str();
}

}

std::string walkWavesDiffer(const std::vector<WalkWave>& a, const std::vector<WalkWave>& b, bool samples)
{
    // Messages give b's value first and a's after "for": three waves in a and two in b read "2
    // waves for 3".
    if (a.size() != b.size())
        return std::to_string(b.size()) + " waves for " + std::to_string(a.size());
    for (size_t w = 0; w < a.size(); ++w) {
        const std::string wave = "wave " + std::to_string(w + 1) + " ";
        if (!sameBits(a[w].own, b[w].own))
            return wave + "has its own head at " + num(b[w].own) + " ms for " + num(a[w].own);
        // With samples false, the shown head, the shift and the display factor are skipped as
        // well.
        if (!samples)
            continue;
        if (a[w].samples.size() != b[w].samples.size())
            return wave + "has " + std::to_string(b[w].samples.size()) + " samples for " + std::to_string(a[w].samples.size());
        size_t changed = 0, first = 0;
        // Runs from the end, so the last index stored is the lowest: changes at 7 and 2 leave
        // first at 2 and changed at 2.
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
        // Relative to the larger factor: 2.0 and 2.00001 pass, 2.0 and 2.0001 do not. Two zeros
        // pass, and the negated <= makes a NaN count as a difference.
        if (!(std::fabs(fa - fb) <= 1e-5 * std::max(std::fabs(fa), std::fabs(fb))))
            return wave + "display factor " + num(fb) + " for " + num(fa);
    }
    return {};
}

}
