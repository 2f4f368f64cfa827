#pragma once
// The pile information area: the top pane, the header of the current pile.
#include "app/View.h"

namespace xoq {

class CQevPileInfo;

class CInfoView : public CView {
    Q_OBJECT
public:
    explicit CInfoView(QWidget* parent = nullptr);
    const char* ClassName() const override { return "CInfoView"; }
    // Refreshes the document and header pointers.
    void OnUpdate(CDocView* sender, intptr_t hint) override;

    CXoqDoc* m_pDoc = nullptr;
    CQevPileInfo* m_pHeader = nullptr;  // null until the first update
};

}
