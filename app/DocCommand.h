#pragma once
// One command of the document, as the rules on the user's files see it: the consents that
// the command collects (a file chosen in a dialog, a Yes to a question naming a file, the
// command's own reason to save), the entries' file identities it took and what it last wrote
// hold until the outermost command ends, and not a moment longer. Then the views hear of
// what the command changed of the document's files.
#include "XoqDoc.h"

namespace xoq {

class CDocCommand {
public:
    explicit CDocCommand(CXoqDoc& doc) : m_doc(doc)
    {
        ++m_doc.m_nCommandDepth;
        ++m_doc.m_nNoticeDepth;
    }
    ~CDocCommand()
    {
        if (--m_doc.m_nCommandDepth == 0) {
            m_doc.m_arrConsents.clear();
            m_doc.m_bPileSaveAsked = false;
            m_doc.m_bProjectSaveAsked = false;
            m_doc.m_bEntryRewriteAsked = false;
            m_doc.m_arrWritten.clear();
            m_doc.ForgetEntryIds();
        }
        m_doc.CommandEnded();
    }
    CDocCommand(const CDocCommand&) = delete;
    CDocCommand& operator=(const CDocCommand&) = delete;

private:
    CXoqDoc& m_doc;
};

}
