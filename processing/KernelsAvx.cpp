/*
 * Builds the shared kernels with 32-byte vectors, four doubles each.
 */
#ifndef __AVX__
#error "KernelsAvx.cpp needs AVX enabled"
#endif

#define XOQ_KERNEL_BYTES 32
#include "KernelsImpl.h"

namespace xoq::kernels {
extern const Table kAvxTable = {"avx", fft, slidingDot, reflectedTail};
}
