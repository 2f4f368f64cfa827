#include "UndoStack.h"

#include "XoqDoc.h"

namespace xoq {

void CUndoStack::DropAfterIndex()
{
    const int32_t tail = int32_t(m_arrEntries.size()) - m_nIndex - 1;
    if (tail > 0)
        m_arrEntries.erase(m_arrEntries.begin() + (m_nIndex + 1), m_arrEntries.end());
}

void CUndoStack::Push(CXoqDoc& doc)
{
    m_bAtTop = (int32_t(m_arrEntries.size()) - m_nIndex - 1) <= 0;
    if (m_bAfterUndo) {
        // The entry at the index holds the state about to be edited: the last Undo or Redo
        // restored it. Only the redo tail goes.
        m_bAfterUndo = 0;
        m_bAtTop = 1;
        DropAfterIndex();
        ++m_nIndex;
        return;
    }
    Snapshot(doc);
}

void CUndoStack::Snapshot(CXoqDoc& doc)
{
    DropAfterIndex();
    TempData& t = m_arrEntries.emplace_back();  // made in place: no copy of the copy
    try {
        t.m_nCurChannel = doc.m_nCurChannel;
        t.m_nSpectrumKind = doc.m_nSpectrumKind;
        t.m_Settings.Assign(doc.m_Settings);
        t.m_PileFile.AssignProcessing(doc.m_PileFile);
    } catch (...) {
        m_arrEntries.pop_back();  // no half-made entry
        throw;
    }
    m_nIndex = int32_t(m_arrEntries.size()) - 1;
}

void CUndoStack::Restore(CXoqDoc& doc, const TempData& entry)
{
    // The Non-PIT mode is an option of the program: the document keeps the one it has.
    doc.m_nCurChannel = entry.m_nCurChannel;
    doc.m_nSpectrumKind = entry.m_nSpectrumKind;
    doc.m_Settings.Assign(entry.m_Settings);
    doc.m_PileFile.AssignProcessing(entry.m_PileFile);
    doc.UpdateAllViews(nullptr);
}

void CUndoStack::Undo(CXoqDoc& doc)
{
    if (m_arrEntries.empty() || !CanUndo())
        return;
    if (m_bAtTop) {
        Snapshot(doc);  // the state now shown becomes the newest entry
        m_bAtTop = 0;
    }
    m_bAfterUndo = 1;
    --m_nIndex;
    Restore(doc, m_arrEntries[size_t(m_nIndex)]);
}

void CUndoStack::Redo(CXoqDoc& doc)
{
    if (m_arrEntries.empty() || !CanRedo())
        return;
    m_bAfterUndo = 1;
    ++m_nIndex;
    Restore(doc, m_arrEntries[size_t(m_nIndex)]);
}

bool CUndoStack::CanUndo() const
{
    const int32_t count = int32_t(m_arrEntries.size());
    return count > 0 && (m_nIndex != 0 || (count == 1 && m_bAtTop));
}

bool CUndoStack::CanRedo() const
{
    return m_nIndex + 1 < int32_t(m_arrEntries.size());
}

void CUndoStack::Clear()
{
    m_nIndex = 0;
    m_bAfterUndo = 0;
    m_arrEntries.clear();
    m_arrEntries.shrink_to_fit();
}

}
