#pragma once
// The save questions of a command that replaces what is shown. A No there gives the edits up
// only once another pile is shown (or another project open): a command that opens nothing
// (a cancelled dialog, a file that cannot be read) leaves them marked unsaved, so closing
// and the next opening still ask about them.
#include "XoqDoc.h"

namespace xoq {

class KeptEdits {
public:
    explicit KeptEdits(CXoqDoc& doc)
        : m_doc(doc), m_pileSerial(doc.m_nPileShownSerial), m_projectSerial(doc.m_nProjectSerial)
    {
    }
    ~KeptEdits()
    {
        if (m_pile == CXoqDoc::SaveAnswer::Declined && m_doc.m_nPileShownSerial == m_pileSerial)
            m_doc.m_bPileModified = 1;
        if (m_project == CXoqDoc::SaveAnswer::Declined && m_doc.m_nProjectSerial == m_projectSerial)
            m_doc.m_bProjectModified = 1;
    }
    KeptEdits(const KeptEdits&) = delete;
    KeptEdits& operator=(const KeptEdits&) = delete;

    // False when a save that was asked for failed: the command goes no further.
    bool askPile()
    {
        m_pile = m_doc.AskToSavePile();
        return m_pile != CXoqDoc::SaveAnswer::Failed;
    }
    bool askPileAndProject()
    {
        if (!askPile())
            return false;
        m_project = m_doc.AskToSaveProject();
        return m_project != CXoqDoc::SaveAnswer::Failed;
    }

private:
    CXoqDoc& m_doc;
    const uint32_t m_pileSerial;
    const uint32_t m_projectSerial;
    CXoqDoc::SaveAnswer m_pile = CXoqDoc::SaveAnswer::NotAsked;
    CXoqDoc::SaveAnswer m_project = CXoqDoc::SaveAnswer::NotAsked;
};

}
