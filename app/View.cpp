#include "View.h"

#include "XoqDoc.h"

namespace xoq {

CView::CView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CView::~CView()
{
    if (CDocument* doc = GetDocument())
        doc->RemoveView(this);
}

CXoqDoc* CView::GetXoqDoc() const
{
    return dynamic_cast<CXoqDoc*>(GetDocument());
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void CView::OnUpdate(CDocView*, intptr_t)
{
    update();
}

void CView::OnActivateView(bool, CView*, CView*) {}

bool CView::PreTranslateKeyEvent(QKeyEvent*)
{
    return false;
}

}
