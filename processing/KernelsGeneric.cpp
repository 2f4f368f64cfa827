// Builds the shared kernels with 16-byte vectors, two doubles each.
#define XOQ_KERNEL_BYTES 16
#include "KernelsImpl.h"

namespace xoq::kernels {
extern const Table kGenericTable = {"generic", fft, slidingDot, reflectedTail};
}
