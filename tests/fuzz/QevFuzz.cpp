/*
 * Hands each fuzzer input to runPileFile, with 1 as the last argument.
 */
#include "PileFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xoqfuzz::runPileFile(data, size, 1);
    return 0;
}
