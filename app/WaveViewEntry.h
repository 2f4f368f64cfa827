#pragma once
// The entry points of the waveform view through which the document runs the waveform,
// printing and export commands whatever pane is active. The waveform view implements them;
// the document finds it among its views by this interface.

namespace xoq {

class IWaveViewEntry {
public:
    virtual ~IWaveViewEntry() = default;

    virtual void ExportTextFiles() = 0;   // 32781
    virtual void FilePrint() = 0;         // 57607
    virtual void FilePrintPreview() = 0;  // 57609
    virtual void FilePrintSetup() = 0;    // 57606
    virtual void GenerateBitmaps() = 0;   // 32782
    virtual void PrintToBitmaps() = 0;    // 32936
    virtual void Options() = 0;           // 32822
    virtual void AmplitudeSpectrum() = 0; // 32812
    virtual void AutoPowerSpectrum() = 0; // 32813
    virtual void Integrate() = 0;         // 32809
    virtual void Magnify() = 0;           // 32811
    virtual void Filter() = 0;            // 32810
    virtual void Smooth() = 0;            // 32808
    virtual void Overlap() = 0;           // 32897
    virtual void ReverseWaveform() = 0;   // 32907
    virtual void RemoveDC() = 0;          // 32789
    virtual void RecoverWaveform() = 0;   // 32783
    virtual void Rotation() = 0;          // 32785
    // 0 amplification +1, 1 amplification -1, 2 wavelet +0.5, 3 wavelet -0.5,
    // 4 rotation +5, 5 rotation -5; other indexes do nothing.
    virtual void StepParameter(unsigned index) = 0;
    virtual void MacroSettings() = 0;     // 32900
    virtual void BatchByMacro() = 0;      // 32901
    virtual void Wavelet() = 0;           // 32865
    virtual void BatchFiles() = 0;        // 32946
    virtual void PileNumbersFromFileNames() = 0;  // 32974
    virtual void ExportWordFiles() = 0;   // 32979
    virtual void OutputToWord() = 0;      // 32981
};

}
