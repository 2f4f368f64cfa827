#pragma once
// Where a click lands on a row of a list view, as a user's would: the middle of a cell, or
// the row's check box where the item view's style draws it.
#include "view/ListEditView.h"

#include <QHeaderView>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace xoqtest {

inline QPoint listCellCentre(const xoq::CListEditView& view, int row, int column)
{
    QHeaderView* h = view.GetListCtrl().header();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, view.GetItemRect(row).center().y());
}

inline QPoint listCheckBoxCentre(const xoq::CListEditView& view, int row)
{
    xoq::CListViewCtrl& list = view.GetListCtrl();
    QStyleOptionViewItem opt;
    opt.initFrom(list.viewport());
    opt.rect = list.visualRect(list.model()->index(row, 0));
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = view.GetItemText(row, 0);
    opt.showDecorationSelected = true;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &list).center();
}

}
