/*
 * Lists once, from narrowest to widest, the kernel tables this processor can run, and hands out
 * the last as the active one.
 */
#include "Kernels.h"

namespace xoq::kernels {

extern const Table kGenericTable;
#if defined(XOQ_X86_KERNELS)
extern const Table kAvxTable;
extern const Table kAvx512Table;
#endif

namespace {

struct Variants {
    const Table* list[3];
    int count = 0;
};

const Variants& variants()
{
    static const Variants v = [] {
        Variants r;
        r.list[r.count++] = &kGenericTable;
#if defined(XOQ_X86_KERNELS)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx"))
            r.list[r.count++] = &kAvxTable;
        // Must stay the last append, since active() takes list[count - 1]: with all three,
        // list[2].
        if (__builtin_cpu_supports("avx512f"))
            r.list[r.count++] = &kAvx512Table;
#endif
        return r;
    }();
    return v;
}

}

const Table& active()
{
    static const Table& t = *variants().list[variants().count - 1];
    return t;
}

int variantCount() { return variants().count; }

// Unchecked: i must lie in 0..variantCount() - 1.
const Table& variant(int i) { return *variants().list[i]; }

}
