/*
 * Pairs four view roles with captureless factory functions, each making its view with new under
 * the parent it is handed, so the registry's users need none of these view headers.
 */
#include "RegisterViews.h"

#include "AddWaveView.h"
#include "InfoView.h"
#include "PileView.h"
#include "XoqView.h"
#include "app/ViewRegistry.h"

namespace xoq {

void RegisterViews()
{
    RegisterViewClass(ViewRole::InfoArea, [](QWidget* parent) -> CView* { return new CInfoView(parent); });
    RegisterViewClass(ViewRole::PileList, [](QWidget* parent) -> CView* { return new CPileView(parent); });
    RegisterViewClass(ViewRole::OverlapView, [](QWidget* parent) -> CView* { return new CAddWaveView(parent); });
    RegisterViewClass(ViewRole::WaveView, [](QWidget* parent) -> CView* { return new CXoqView(parent); });
}

}
