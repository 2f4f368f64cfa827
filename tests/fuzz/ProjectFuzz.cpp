/*
 * Aborts on an input for which runProjectInput returns false, so the fuzzer reports it.
 */
#include "../records/ProjectFuzzChecks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!xoqfuzz::runProjectInput(data, size))
        std::abort();
    return 0;
}
