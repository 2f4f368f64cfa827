#include "AddWaveView.h"

#include "app/XoqDoc.h"

namespace xoq {

CAddWaveView::CAddWaveView(QWidget* parent) : CView(parent) {}

void CAddWaveView::OnUpdate(CDocView*, intptr_t)
{
    m_pDoc = GetXoqDoc();
    update();
}

}
