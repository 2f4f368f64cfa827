/*
 * Offers two radio buttons whose group ids are the values of m_nChoice, so the choice set
 * beforehand picks the button and OK reads it back.
 */
#include "DlgRemove.h"

#include "platform/DialogBuilder.h"
#include "platform/SoftAssert.h"

#include <QButtonGroup>
#include <QLabel>

namespace xoq {

CDlgRemove::CDlgRemove(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, "Remove/Delete Files", 260, 92);
    m_pChoice = new QButtonGroup(this);
    b.addRadio(m_pChoice, kRemoveOnly, 1313, {10, 8, 180, 12}, "Remove files");
    b.add<QLabel>(1355, {22, 21, 170, 20}, "Only remove the selected files form the list,don't delete them.")
        ->setWordWrap(true);
    b.addRadio(m_pChoice, kDeleteForEver, 1314, {10, 46, 180, 12}, "Delete for ever");
    b.add<QLabel>(1356, {22, 59, 170, 20}, "Remove the selected files form the list and delete them for ever.")
        ->setWordWrap(true);
    b.addOkCancel({203, 8, 50, 14}, {203, 27, 50, 14});
}

CDlgRemove::~CDlgRemove() = default;

void CDlgRemove::OnInitDialog()
{
    // The choice is one of the two buttons' ids.
    QAbstractButton* b = m_pChoice->button(m_nChoice);
    // button() gives null when m_nChoice is neither of the two ids.
    XOQ_ASSERT(b, return);
    b->setChecked(true);
}

void CDlgRemove::accept()
{
    // checkedId() is -1 while nothing is ticked. That falls to kRemoveOnly, so deletion is
    // reported only when its own button is ticked.
    m_nChoice = m_pChoice->checkedId() == kDeleteForEver ? kDeleteForEver : kRemoveOnly;
    QDialog::accept();
}

}
