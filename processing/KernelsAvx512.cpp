// Checked first: a flag that drops the instruction set (clang's -mno-fma does) must not
// leave a variant that is called avx512 and is built without it.
#ifndef __AVX512F__
#error "KernelsAvx512.cpp needs AVX-512F enabled"
#endif

#define XOQ_KERNEL_BYTES 64
#include "KernelsImpl.h"

namespace xoq::kernels {
extern const Table kAvx512Table = {"avx512", fft, slidingDot, reflectedTail};
}
