#pragma once
// The entry points shared by the fuzzers and by the corpus replay of the normal build.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace xoq {
class CQevFile;
}

namespace xoqfuzz {
// Loads the bytes into f with the reader of the kind (1 pile file, 2 tagged file); false (f
// empty) when the load failed. Aborts when a load breaks the records' invariants.
bool loadPile(xoq::CQevFile& f, const QByteArray& bytes, int kind);
// Aborts unless the counts of the pile agree with its arrays.
void checkPileInvariants(const xoq::CQevFile& f);

// Reads data as a pile file (kind 1) or a tagged file (kind 2), then does what a document
// does with a loaded pile short of the text export: tidy, store, read the stored bytes back.
// Aborts when a load breaks the records' invariants.
void runPileFile(const uint8_t* data, size_t size, int kind);
// The text export of a loaded pile. The first byte chooses the reader (bit 0: tagged file),
// the language table (bit 1: Chinese) and what is left out (bit 2: the processed samples,
// bit 3: the raw ones); the rest is the file. Kept apart from the loads: every message of
// an export is one lookup in the language file, and the lookups are most of its cost.
void runPileExport(const uint8_t* data, size_t size);
}
