#pragma once
// The undo history of the document: snapshots of the processing state (every wave of the
// current pile with its blow count, marked wave and the processing group of its header, the
// processing state of the settings, the current channel and the spectrum kind). The history
// is bounded by the bytes its snapshots hold; the oldest go first.
#include "records/IniData.h"
#include "records/QevFile.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace xoq {

class CXoqDoc;

struct TempData {
    int32_t m_nSpectrumKind = 0;
    int32_t m_nCurChannel = 0;
    CIniData m_Settings;
    CQevFile m_PileFile;
};

class CUndoStack {
public:
    // About 1,000 steps of a 4-channel pile of 8,192 samples, far more of a usual pile.
    static constexpr size_t DefaultByteBudget = size_t(256) << 20;

    CUndoStack() = default;

    void Push(CXoqDoc& doc);
    void Snapshot(CXoqDoc& doc);
    void Undo(CXoqDoc& doc);
    void Redo(CXoqDoc& doc);
    bool CanUndo() const;
    bool CanRedo() const;
    void Clear();

    int32_t Index() const { return m_nIndex; }
    int Count() const { return int(m_arrEntries.size()); }
    bool AtTop() const { return m_bAtTop != 0; }
    bool AfterUndo() const { return m_bAfterUndo != 0; }

    // The bytes the entries hold, as EntryBytes counts them, and the most they may hold.
    // The two newest entries are always kept, whatever they hold: the state before the last
    // edit and the one an Undo records.
    size_t Bytes() const { return m_nBytes; }
    void SetByteBudget(size_t bytes);
    // The memory one snapshot holds: the records themselves and what their arrays reserve.
    static size_t EntryBytes(const TempData& entry);

private:
    void Restore(CXoqDoc& doc, const TempData& entry);
    void DropAfterIndex();
    // Drops the oldest entries until the budget holds; index and entries move together.
    void DropOldest();

    int32_t m_nIndex = 0;
    // A deque: a snapshot is a copy of every wave, and the records copy where they could
    // move, so a vector would copy the whole history each time it grows.
    std::deque<TempData> m_arrEntries;
    uint8_t m_bAtTop = 1;
    uint8_t m_bAfterUndo = 0;
    size_t m_nBytes = 0;
    size_t m_nByteBudget = DefaultByteBudget;
};

}
