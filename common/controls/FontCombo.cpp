#include "FontCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace xoq {

CTipWnd::CTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

CTipWnd::~CTipWnd() = default;

void CTipWnd::ShowTip(int x, int y, const QString& face)
{
    if (face == m_strText)
        return;
    m_strText = face;
    m_Font = QFont(face);
    m_Font.setPixelSize(18);
    const QSize text = QFontMetrics(m_Font).size(Qt::TextSingleLine, face);
    setGeometry(x, y, text.width() + 8, text.height() + 8);
    show();
    repaint();
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_Font);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_strText);
}

CFontCombo::CFontCombo(QWidget* parent)
    : QComboBox(parent), m_strFaceName(QStringLiteral("宋体"))
{
    setEditable(true);
    // Typing never adds entries, and the edit keeps what was typed as typed.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    // The list preview follows the highlighted entry as it moves; it needs no polling.
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &CFontCombo::ShowTipFor);
}

CFontCombo::~CFontCombo() = default;

bool CFontCombo::EnumAllFonts()
{
    // The printer offers no faces of its own here: it prints with the installed ones.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const bool scalable = QFontDatabase::isScalable(family);
        // Bitmap faces print badly at the print sizes and are left out.
        if (!scalable)
            continue;
        AddFont(family, QFontDatabase::isSmoothlyScalable(family) ? 1 : 0);
    }
    return !families.isEmpty();
}

void CFontCombo::AddFont(const QString& face, int type)
{
    auto& slot = m_FontMap[face];
    if (slot)
        return;
    slot = std::make_unique<CFontObj>();
    slot->m_nType = type;
}

void CFontCombo::FillFontList()
{
    if (!m_Tip)
        m_Tip = std::make_unique<CTipWnd>();
    clear();
    m_FontMap.clear();
    EnumAllFonts();
    // The map's order is the order of the faces' UTF-16 units, as the list wants it.
    for (const auto& entry : m_FontMap)
        addItem(entry.first, 0);
    setCurrentIndex(-1);
    SelectFontName(m_strFaceName);
}

void CFontCombo::SelectFontName(const QString& face)
{
    const auto it = m_FontMap.find(face);
    if (it == m_FontMap.end())
        return;
    CFontObj& obj = *it->second;
    if (obj.m_bRecent) {
        // The face's own recent entry, matched whole: matching by prefix would take "Arial
        // Black" for "Arial".
        for (int row = 0; row < count(); ++row) {
            if (IsRecentEntry(row) && itemText(row) == face) {
                removeItem(row);
                break;
            }
        }
        insertItem(0, face, 1);
        setCurrentIndex(0);
        return;
    }
    obj.m_bRecent = 1;
    // The current entry, if any, stays current: the combo follows its row.
    const bool hadEntry = SelectedEntry() >= 0;
    const QString shown = currentText();
    insertItem(0, face, 1);
    if (count() > kMaxRecent && IsRecentEntry(kMaxRecent)) {
        const QString oldest = itemText(kMaxRecent);
        if (const auto old = m_FontMap.find(oldest); old != m_FontMap.end())
            old->second->m_bRecent = 0;
        removeItem(kMaxRecent);
    }
    if (!hadEntry && isEditable() && currentText() != shown)
        setEditText(shown);
}

void CFontCombo::ValidateText()
{
    if (SelectedEntry() >= 0)
        return;
    const QString text = currentText();
    for (int row = 0; row < count(); ++row)
        if (itemText(row).compare(text, Qt::CaseInsensitive) == 0)
            return;
    setEditText(m_strSavedText);
}

void CFontCombo::SetFaceText(const QString& face)
{
    const int row = findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) {
        setCurrentIndex(row);
        return;
    }
    setCurrentIndex(-1);
    setEditText(face);
}

int CFontCombo::SelectedEntry() const
{
    const int row = currentIndex();
    if (row < 0)
        return -1;
    return itemText(row) == currentText() ? row : -1;
}

bool CFontCombo::IsRecentEntry(int row) const { return itemData(row, kRecentRole).toInt() != 0; }

const CFontObj* CFontCombo::FontObj(const QString& face) const
{
    const auto it = m_FontMap.find(face);
    return it == m_FontMap.end() ? nullptr : it->second.get();
}

void CFontCombo::ShowTipFor(int row)
{
    QAbstractItemView* list = view();
    if (!m_Tip || row < 0 || row >= count() || !list->isVisible())
        return;
    // Beside the open list, level with the bottom of the highlighted row.
    const QWidget* popup = list->window();
    const QRect frame = popup->frameGeometry();
    const QRect item = list->visualRect(model()->index(row, modelColumn(), rootModelIndex()));
    const int bottom = list->viewport()->mapToGlobal(QPoint(0, item.top() + item.height())).y();
    m_Tip->ShowTip(frame.x() + frame.width() + 5, bottom, itemText(row));
}

void CFontCombo::showPopup()
{
    m_bDropped = true;
    QComboBox::showPopup();
}

void CFontCombo::hidePopup()
{
    QComboBox::hidePopup();
    // A hidden control is asked to hide its list too, open or not: without an open list
    // there is no close-up, which would put back an edit text saved at no focus (a stored
    // face that is not installed would be lost).
    if (!m_bDropped)
        return;
    m_bDropped = false;
    // The picked entry becomes current only after the list has closed.
    QTimer::singleShot(0, this, &CFontCombo::OnCloseUp);
}

void CFontCombo::OnCloseUp()
{
    ValidateText();
    const int row = SelectedEntry();
    const QString face = row >= 0 ? itemText(row) : QString();
    SelectFontName(face);
    if (m_Tip)
        m_Tip->hide();
    m_strFaceName = face;
}

void CFontCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The list opening or closing keeps the focus in the control.
    if (event->reason() != Qt::PopupFocusReason)
        m_strSavedText = currentText();
}

void CFontCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        ValidateText();
}

}
