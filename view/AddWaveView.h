#pragma once
// The overlapping-waveform view: the collected blows, in the right pane in place of the
// waveform view. It stays alive and attached to the document while hidden.
#include "app/View.h"

namespace xoq {

class CAddWaveView : public CView {
    Q_OBJECT
public:
    explicit CAddWaveView(QWidget* parent = nullptr);
    const char* ClassName() const override { return "CAddWaveView"; }
    // Refreshes the document pointer.
    void OnUpdate(CDocView* sender, intptr_t hint) override;

    CXoqDoc* m_pDoc = nullptr;
    int m_nSelected = 0;  // the selected blow
};

}
