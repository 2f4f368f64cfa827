#define XOQ_KERNEL_BYTES 64
#include "KernelsImpl.h"

namespace xoq::kernels {
extern const Table kAvx512Table = {"avx512", fft, slidingDot, reflectedTail};
}
