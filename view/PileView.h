#pragma once
// The project's pile list: the left pane under the information area.
#include "app/View.h"

namespace xoq {

class CDlxFile;

class CPileView : public CView {
    Q_OBJECT
public:
    explicit CPileView(QWidget* parent = nullptr);
    const char* ClassName() const override { return "CPileView"; }
    // Refreshes the document and project pointers.
    void OnUpdate(CDocView* sender, intptr_t hint) override;

    CXoqDoc* m_pDoc = nullptr;
    CDlxFile* m_pProject = nullptr;
};

}
