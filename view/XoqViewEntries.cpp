// The entry points through which the document runs the waveform view's commands whatever
// pane is active: each runs the command's handler.
#include "XoqView.h"

namespace xoq {

// Passes each call on, unchanged and without checks of its own, to the handler of the same
// command, so a command started through these entries takes the same path, guards included, as one
// started in the view. StepParameter is the one entry that chooses: an index picks one of six
// handlers.
void CXoqView::Integrate() { OnIntegrate(); }
void CXoqView::Smooth() { OnSmooth(); }
void CXoqView::Magnify() { OnMagnify(); }
void CXoqView::Filter() { OnFilter(); }
void CXoqView::Wavelet() { OnWavelet(); }
void CXoqView::Rotation() { OnRotation(); }
void CXoqView::RemoveDC() { OnRemoveDC(); }
void CXoqView::RecoverWaveform() { OnRecoverWaveform(); }
void CXoqView::ReverseWaveform() { OnReverseWaveform(); }
void CXoqView::AmplitudeSpectrum() { OnAmplitudeSpectrum(); }
void CXoqView::AutoPowerSpectrum() { OnAutoPowerSpectrum(); }
void CXoqView::Options() { OnOptions(); }
void CXoqView::MacroSettings() { OnMacroSettings(); }
void CXoqView::BatchByMacro() { OnBatchByMacro(); }
void CXoqView::Overlap() { OnOverlap(); }

// The pairs are amplification, wavelet and rotation: 3, for example, runs the wavelet decrease. An
// index above 5 does nothing and is not reported to the caller.
void CXoqView::StepParameter(unsigned index)
{
    switch (index) {
    case 0:
        OnAmplificationIncrease();
        break;
    case 1:
        OnAmplificationDecrease();
        break;
    case 2:
        OnWaveletIncrease();
        break;
    case 3:
        OnWaveletDecrease();
        break;
    case 4:
        OnRotateForward();
        break;
    case 5:
        OnRotateReverse();
        break;
    default:
        break;
    }
}

void CXoqView::FilePrint() { OnFilePrint(); }
void CXoqView::FilePrintPreview() { OnFilePrintPreview(); }
void CXoqView::FilePrintSetup() { OnFilePrintSetup(); }

}
