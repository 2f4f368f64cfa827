#include "UndoStack.h"

#include "XoqDoc.h"

namespace xoq {

namespace {

template <class T>
size_t reserved(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

size_t waveBytes(const std::vector<CPileData>& waves)
{
    size_t n = reserved(waves);
    for (const CPileData& w : waves)
        n += reserved(w.m_arrSamples) + reserved(w.m_arrSpectrum);
    return n;
}

}

size_t CUndoStack::EntryBytes(const TempData& e)
{
    const CIniData& s = e.m_Settings;
    const CQevFile& f = e.m_PileFile;
    return sizeof(TempData) + reserved(s.m_PileInfo.m_Flaws) + reserved(s.m_MacroSteps)
           + reserved(s.m_PrnPara.m_ItemIds) + reserved(f.m_Header.m_Flaws) + waveBytes(f.m_arrRaw)
           + waveBytes(f.m_arrProcessed);
}

void CUndoStack::SetByteBudget(size_t bytes)
{
    m_nByteBudget = bytes;
    DropOldest();
}

void CUndoStack::DropAfterIndex()
{
    const int32_t tail = int32_t(m_arrEntries.size()) - m_nIndex - 1;
    if (tail <= 0)
        return;
    const auto from = m_arrEntries.begin() + (m_nIndex + 1);
    for (auto it = from; it != m_arrEntries.end(); ++it)
        m_nBytes -= EntryBytes(*it);
    m_arrEntries.erase(from, m_arrEntries.end());
}

void CUndoStack::DropOldest()
{
    // Never the entry at the index, and never below the two an Undo at the top needs.
    while (m_nBytes > m_nByteBudget && m_arrEntries.size() > 2 && m_nIndex > 0) {
        m_nBytes -= EntryBytes(m_arrEntries.front());
        m_arrEntries.pop_front();
        --m_nIndex;
    }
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
    m_nBytes += EntryBytes(t);
    m_nIndex = int32_t(m_arrEntries.size()) - 1;
    DropOldest();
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
    m_nBytes = 0;
}

}
