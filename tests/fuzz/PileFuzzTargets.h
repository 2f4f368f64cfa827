#pragma once
// The entry points shared by the fuzzers and by the corpus replay of the normal build.
#include <cstddef>
#include <cstdint>

namespace xoqfuzz {
// Reads data as a pile file (kind 1) or a tagged file (kind 2), then exercises what a
// document does with a loaded pile. Aborts when a load breaks the records' invariants.
void runPileFile(const uint8_t* data, size_t size, int kind);
}
