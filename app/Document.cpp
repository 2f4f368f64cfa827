/*
 * Keeps the document and its views linked in both directions and passes changes on. The document
 * does not own its views: it only clears their back pointers when it goes. UpdateAllViews calls
 * ViewsTold, then the views, and the change observer last, so the observer runs after the views
 * have updated.
 */
#include "Document.h"

#include "XoqApp.h"

#include <algorithm>

namespace xoq {

CDocument::~CDocument()
{
    for (CDocView* v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::AddView(CDocView* view)
{
    // A null or already listed view is ignored, so no view is told twice.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CDocView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    (*it)->m_pDocument = nullptr;
    m_views.erase(it);
}

void CDocument::UpdateAllViews(CDocView* sender, intptr_t hint)
{
    ViewsTold();
    // A view may be removed while the views are told; walk a copy.
    const std::vector<CDocView*> views = m_views;
    // The copy may hold views that an earlier OnUpdate removed; looking each one up in the live
    // list avoids calling them.
    for (CDocView* v : views)
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(sender, hint);
    NotifyChange();
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    NotifyChange();
}

void CDocument::SetPathName(const QString& path, bool addToMru)
{
    m_strPathName = path;
    if (addToMru)
        if (CXoqApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
}

}
