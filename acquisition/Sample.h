#pragma once
// The acquisition front end: hands the pile header's sampling parameters to the board link,
// owns the block of frames the board delivers, splits it into two sample streams and two
// gain-code streams, converts one channel at a time into a wave in millivolts and judges the
// strength of the blow.
#include "UsbSample.h"

#include <array>
#include <cstdint>
#include <memory>

namespace xoq {

class CPileData;
class CQevPileInfo;

class CSample {
public:
    static constexpr int kFrameBytes = 8;
    // The longest block: as many frames as the link's frame buffer holds.
    static constexpr int kMaxFrames = int(CUsbSample::kFrameBufferBytes) / kFrameBytes;
    static constexpr int kExtensionFrames = 256;

    // The divisor of each gain code (only the low byte of a code is meaningful).
    static const std::array<uint16_t, 256>& Divisors();
    // Whether the board is armed for this sample count: the lengths the dialog offers.
    static bool IsOfferedLength(int samples);
    // Frames in a block for the header: the sample count, plus the pre-trigger extension
    // when the delay points are negative and the count is below 8192; at most 8192.
    static int FramesFor(const CQevPileInfo& header);
    static bool HasExtension(const CQevPileInfo& header);

    CSample();  // on the program's board
    explicit CSample(std::shared_ptr<CBoardDevice> board);
    virtual ~CSample();
    CSample(const CSample&) = delete;
    CSample& operator=(const CSample&) = delete;

    // 1 when the board is open and answers, else the result of opening it (1 or 0).
    int Open();
    void Close();
    // Arms the board for one blow; 1 started, 0 not (no pile header, a sample count the
    // dialog does not offer, no board, no thread). A refused start leaves the buffers, the
    // last block included, as they were.
    int Start();
    int Stop();
    // After WM_SAMPLING_DONE with 1, on the user-interface thread.
    void SplitFrames();
    // Converts channel 1 (0) or channel 2 (1) into the wave; the strength code of the wave.
    int16_t ConvertChannel(CPileData& wave, int channel);
    // 0 normal, 1 too heavy (3795 mV or more), 2 too light (below 379.5 mV).
    int16_t CheckBlowStrength(const CPileData& wave) const;
    // Mean of the extension frames of the channel in raw units (0 without an extension).
    float CalcBaseline(int channel) const;

    // --- Members.
    QPointer<CSamplingNotifier> m_hNotifyWnd;
    CQevPileInfo* m_pPileInfo = nullptr;
    CUsbSample m_Link;
    std::unique_ptr<uint16_t[]> m_pCh1Samples;
    std::unique_ptr<uint16_t[]> m_pCh2Samples;
    std::unique_ptr<uint16_t[]> m_pCh1Gains;
    std::unique_ptr<uint16_t[]> m_pCh2Gains;
    std::unique_ptr<uint8_t[]> m_pFrameBuffer;  // kMaxFrames frames, written by the acquisition thread

private:
    void ClearBuffers();
    void SetParameters();
};

}
