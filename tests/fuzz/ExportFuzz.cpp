/*
 * Runs the shared text-export target once on each input libFuzzer supplies.
 */
#include "PileFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xoqfuzz::runPileExport(data, size);
    return 0;
}
