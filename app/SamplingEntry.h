#pragma once
// The waveform view's sampling entry points, through which the document runs the sampling
// commands whatever pane is active, and the board probe of New Pile. The acquisition layer
// sits above the document, so it registers the probe; without one no board is found.
#include <functional>

namespace xoq {

class ISamplingEntry {
public:
    virtual ~ISamplingEntry() = default;

    virtual void SamplingParameter() = 0;  // 32934
    virtual void SamplingSettings() = 0;   // 32937
    virtual void StartSampling() = 0;      // 32938
    virtual void StopSampling() = 0;       // 32939
    virtual void NewChannel() = 0;         // 32941
};

// Opens and closes the acquisition board; true when one answered.
using BoardProbe = std::function<bool()>;
void SetBoardProbe(BoardProbe probe);
bool ProbeBoard();

}
