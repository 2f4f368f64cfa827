/*
 * Both exec and showEvent call InitDialog first; its flag, set before the handlers, stops them
 * running again on re-entry.
 */
#include "InitDialog.h"

namespace xoq {

int CInitDialog::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CInitDialog::InitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    OnPrepareDialog();
    OnInitDialog();
}

void CInitDialog::showEvent(QShowEvent* event)
{
    InitDialog();
    QDialog::showEvent(event);
}

}
