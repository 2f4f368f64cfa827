#pragma once
// The base of the four panes: a widget that is a view of the document and a command target.
// The main window makes the view that holds the focus the active view; its commands are
// offered before the document's.
#include "CommandRouter.h"
#include "Document.h"

#include <QWidget>

class QKeyEvent;

namespace xoq {

class CXoqDoc;

class CView : public QWidget, public CDocView, public CCmdTarget {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CXoqDoc* GetXoqDoc() const;

    void OnInitialUpdate() override;  // runs OnUpdate once more
    void OnUpdate(CDocView* sender, intptr_t hint) override;  // repaints
    CCmdTarget* CommandTarget() override { return this; }

    // Told by the main window when the view gains or loses activation.
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    // Sees every key press inside the view before the accelerator table; true eats it.
    virtual bool PreTranslateKeyEvent(QKeyEvent* event);

    // Commands offered from this view onwards: the view, its document, the main window and
    // the application, as the context menus and the view's own keys use them.
    CCommandRouter ViewRouter();

    // The view class's name, for diagnostics and tests.
    virtual const char* ClassName() const { return "CView"; }
};

}
