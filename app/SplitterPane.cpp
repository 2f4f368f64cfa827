/*
 * Shows two stacks of views as columns or rows, at most one of them hidden, and keeps the layout
 * in one profile entry per level. A new size for the first pane waits in m_nPendingFirst until the
 * splitter is visible and has room; applyPending, tried after a restore, after showing pane 0 and
 * on each resize, then sets it. While pane 0 is hidden, m_nRememberedFirst holds its size.
 * RestoreState reads the entry and the destructor writes it.
 */
#include "SplitterPane.h"

#include "Profile.h"

#include <QStackedWidget>
#include <QStringList>

namespace xoq {

CSplitterPane::CSplitterPane(int level, bool rows, QWidget* parent)
    : QSplitter(rows ? Qt::Vertical : Qt::Horizontal, parent), m_nLevel(level), m_bRows(rows)
{
    setChildrenCollapsible(false);
    for (int i = 0; i < 2; ++i) {
        m_pStacks[i] = new QStackedWidget(this);
        addWidget(m_pStacks[i]);
    }
    // The first pane keeps its size when the window grows or shrinks.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
}

CSplitterPane::~CSplitterPane()
{
    SaveState();
}

int CSplitterPane::AddView(int pane, QWidget* view)
{
    QStackedWidget* s = m_pStacks[pane];
    const int index = s->addWidget(view);
    s->setCurrentIndex(index);
    return index;
}

void CSplitterPane::SwitchView(int pane, int index)
{
    QStackedWidget* s = m_pStacks[pane];
    if (index >= 0 && index < s->count())
        s->setCurrentIndex(index);
}

QWidget* CSplitterPane::CurrentView(int pane) const
{
    return m_pStacks[pane]->currentWidget();
}

int CSplitterPane::CurrentIndex(int pane) const
{
    return m_pStacks[pane]->currentIndex();
}

int CSplitterPane::FirstPaneSize() const
{
    // A pending size goes before the real one, so a splitter that was restored but never shown
    // saves the size it was given.
    if (m_nHidden == 0 || m_nPendingFirst >= 0)
        return m_nPendingFirst >= 0 ? m_nPendingFirst : m_nRememberedFirst;
    const QList<int> s = sizes();
    return s.isEmpty() ? m_nRememberedFirst : s[0];
}

void CSplitterPane::TogglePane(int pane)
{
    // While one pane is hidden, a call for the other does nothing, so the two are never hidden
    // together.
    if (m_nHidden < 0) {
        // The size must be taken before hide(), because the layout gives the space away
        // afterwards.
        if (pane == 0)
            m_nRememberedFirst = FirstPaneSize();
        m_pStacks[pane]->hide();
        m_nHidden = pane;
    } else if (m_nHidden == pane) {
        m_pStacks[pane]->show();
        m_nHidden = -1;
        if (pane == 0) {
            m_nPendingFirst = m_nRememberedFirst;
            applyPending();
        }
    }
}

bool CSplitterPane::ParseState(const QString& text, int& hiddenCol, int& colSize, int& hiddenRow, int& rowSize)
{
    const QStringList f = text.split(u' ', Qt::SkipEmptyParts);
    if (f.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = f[i].toInt(&ok);
        if (!ok)
            return false;
    }
    hiddenCol = v[0];
    colSize = v[1];
    hiddenRow = v[2];
    rowSize = v[3];
    return true;
}

QString CSplitterPane::StateText() const
{
    const int first = FirstPaneSize();
    const int across = m_bRows ? width() : height();
    // With rows, a width of 800, a first row of 150 and nothing hidden, the text is "-1 800 -1
    // 150".
    if (m_bRows)
        return QStringLiteral("%1 %2 %3 %4").arg(-1).arg(across).arg(m_nHidden).arg(first);
    return QStringLiteral("%1 %2 %3 %4").arg(m_nHidden).arg(first).arg(-1).arg(across);
}

void CSplitterPane::RestoreState()
{
    int hiddenCol = -1, colSize = 150, hiddenRow = -1, rowSize = 150;
    const QString text = GetProfileString(QStringLiteral("SplitterWnd"), entryName(), QStringLiteral("-1 150 -1 150"));
    if (!ParseState(text, hiddenCol, colSize, hiddenRow, rowSize)) {
        hiddenCol = hiddenRow = -1;
        colSize = rowSize = 150;
    }
    const int hidden = m_bRows ? hiddenRow : hiddenCol;
    const int size = std::max(10, m_bRows ? rowSize : colSize);
    m_nRememberedFirst = size;
    m_nPendingFirst = size;
    if (m_nHidden >= 0) {
        m_pStacks[m_nHidden]->show();
        m_nHidden = -1;
    }
    if (hidden == 0 || hidden == 1) {
        m_pStacks[hidden]->hide();
        m_nHidden = hidden;
    }
    applyPending();
    if (m_pSub)
        m_pSub->RestoreState();
}

void CSplitterPane::SaveState() const
{
    WriteProfileString(QStringLiteral("SplitterWnd"), entryName(), StateText());
}

void CSplitterPane::applyPending()
{
    // With pane 0 hidden the size stays pending, and it is applied once the pane is shown again.
    if (m_nPendingFirst < 0 || m_nHidden == 0)
        return;
    const int total = (m_bRows ? height() : width()) - handleWidth();
    if (total <= 0 || !isVisible())
        return;
    // Leaves the second pane 10 pixels where there is room: 150 pending in a total of 100 gives 90
    // and 10.
    const int first = std::min(m_nPendingFirst, std::max(0, total - 10));
    setSizes({first, total - first});
    m_nPendingFirst = -1;
}

void CSplitterPane::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyPending();
}

}
