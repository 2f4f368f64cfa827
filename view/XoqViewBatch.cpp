// Work over every pile file of the project from the waveform view.
#include "XoqView.h"

#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "platform/Prompt.h"
#include "platform/WaitCursor.h"

namespace xoq {

void CXoqView::PileNumbersFromFileNames()
{
    if (!m_pDoc || !m_pProject)
        return;
    const int count = m_pProject->m_Info.m_nEntryCount;
    if (count < 1)
        return;
    if (prompt().ask(QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"), Prompt::Buttons::YesNo,
                     Prompt::Icon::Question) != Prompt::Answer::Yes)
        return;
    // The open pile is read again from its file at the end: its unsaved edits are offered for
    // saving first, or saving it then would put the old pile number back.
    if (!m_pDoc->AskSavePileFile())
        return;

    CWaitCursor wait;
    for (int i = 0; i < count; ++i) {
        const QString path = m_pProject->GetPileFilePath(m_pDoc->m_strProjectDir, i);
        if (path.isEmpty())
            continue;
        CQevFile pile;
        if (!m_pDoc->LoadObject(path, pile, false))
            continue;
        QString title = GetFileTitleOnly(path);
        CStringToAnsi(title, pile.m_Header.m_szPileNo, int(sizeof pile.m_Header.m_szPileNo));
        m_pDoc->SaveObject(path, pile);
    }
    wait.Restore();
    m_pDoc->OpenProjectFile(m_pDoc->m_nCurProjectIndex);
    m_pDoc->UpdateAllViews(nullptr);
}

}
