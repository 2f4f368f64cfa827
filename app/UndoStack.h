#pragma once
// The undo history of the document: snapshots of the processing state (every wave of the
// current pile with its blow count, marked wave and the processing group of its header, the
// processing state of the settings, the current channel and the spectrum kind). No depth
// limit.
#include "records/IniData.h"
#include "records/QevFile.h"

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

private:
    void Restore(CXoqDoc& doc, const TempData& entry);
    void DropAfterIndex();

    int32_t m_nIndex = 0;
    // A deque: a snapshot is a copy of every wave, and the records copy where they could
    // move, so a vector would copy the whole history each time it grows.
    std::deque<TempData> m_arrEntries;
    uint8_t m_bAtTop = 1;
    uint8_t m_bAfterUndo = 0;
};

}
