#pragma once
// A two-pane splitter that can hide one pane, hold several views in a pane and switch between
// them, and keep its state in the profile: section "SplitterWnd", entry "Panes_<level>",
// "%d %d %d %d" = hidden column (-1 none), width of the first column, hidden row (-1 none),
// height of the first row. Missing: "-1 150 -1 150".
#include <QSplitter>
#include <QString>

class QStackedWidget;

namespace xoq {

class CSplitterPane : public QSplitter {
    Q_OBJECT
public:
    // rows: two rows (the first above); otherwise two columns (the first on the left).
    CSplitterPane(int level, bool rows, QWidget* parent = nullptr);
    ~CSplitterPane() override;  // writes the state

    int Level() const { return m_nLevel; }
    bool IsRows() const { return m_bRows; }

    // Adds a view to pane (0 or 1): the view shown there is hidden but kept, the new one
    // shown. Returns its index in the pane's list.
    int AddView(int pane, QWidget* view);
    // Shows view index of the pane and hides the others; they stay alive.
    void SwitchView(int pane, int index);
    QWidget* CurrentView(int pane) const;
    int CurrentIndex(int pane) const;
    QStackedWidget* PaneStack(int pane) const { return m_pStacks[pane]; }
    // The splitter placed in a pane, restored and saved with this one.
    void SetSubSplitter(CSplitterPane* sub) { m_pSub = sub; }

    int HiddenPane() const { return m_nHidden; }
    bool IsPaneHidden(int pane) const { return m_nHidden == pane; }
    // Hides pane when none is hidden, shows it again when it is the hidden one.
    void TogglePane(int pane);

    // Reads the profile entry, sets the size of the first pane (at least 10 pixels) and hides
    // the stored hidden pane; the sub-splitter too.
    void RestoreState();
    void SaveState() const;
    QString StateText() const;
    // Parses a profile value; false for a malformed one.
    static bool ParseState(const QString& text, int& hiddenCol, int& colSize, int& hiddenRow, int& rowSize);
    // The size of the first pane (the remembered one while it is hidden).
    int FirstPaneSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyPending();
    QString entryName() const { return QStringLiteral("Panes_%1").arg(m_nLevel); }

    int m_nLevel;
    bool m_bRows;
    QStackedWidget* m_pStacks[2];
    CSplitterPane* m_pSub = nullptr;
    int m_nHidden = -1;
    int m_nPendingFirst = -1;  // applied once the splitter has its size
    int m_nRememberedFirst = 150;
    bool m_bSaved = false;
};

}
