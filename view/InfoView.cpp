#include "InfoView.h"

#include "app/XoqDoc.h"

namespace xoq {

CInfoView::CInfoView(QWidget* parent) : CView(parent) {}

void CInfoView::OnUpdate(CDocView*, intptr_t)
{
    m_pDoc = GetXoqDoc();
    m_pHeader = m_pDoc ? &m_pDoc->m_PileFile.m_Header : nullptr;
    update();
}

}
