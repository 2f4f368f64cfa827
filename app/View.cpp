/*
 * Gives the panes their default behaviour: an update of any kind repaints the whole widget, and
 * key presses pass through unhandled.
 */
#include "View.h"

#include "MainFrame.h"
#include "XoqApp.h"
#include "XoqDoc.h"

namespace xoq {

CView::CView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CView::~CView()
{
    // The document is null when the view was never attached; otherwise it must drop its pointer
    // before the view is gone.
    if (CDocument* doc = GetDocument())
        doc->RemoveView(this);
}

CCommandRouter CView::ViewRouter()
{
    // The chain is built when the router calls this, not here, so the router must not outlive the
    // view.
    return CCommandRouter([this] {
        std::vector<CCmdTarget*> chain{this};
        if (CXoqDoc* doc = GetXoqDoc())
            chain.push_back(doc);
        if (CMainFrame* frame = AfxGetMainFrame())
            chain.push_back(frame);
        if (CXoqApp* app = AfxGetApp())
            chain.push_back(app);
        return chain;
    });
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
