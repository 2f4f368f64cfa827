#include "PileView.h"

#include "app/XoqDoc.h"

namespace xoq {

CPileView::CPileView(QWidget* parent) : CView(parent) {}

void CPileView::OnUpdate(CDocView*, intptr_t)
{
    m_pDoc = GetXoqDoc();
    m_pProject = m_pDoc ? &m_pDoc->m_Project : nullptr;
    update();
}

}
