// Work over every pile file of the project from the waveform view.
#include "XoqView.h"

#include "DlgBatch.h"
#include "app/CommandIds.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "platform/WaitCursor.h"

namespace xoq {

void CXoqView::RegisterBatchCommands()
{
    OnCommand(ID_BATCH, [this] { OnBatchFiles(); });
    OnUpdateCommand(ID_BATCH, [this](CCmdUI* ui) {
        // With one project entry the command stays disabled, since the open pile would have no
        // other file to pass its groups to.
        ui->Enable(!m_bNonPitMode && m_pDoc && m_pProject && m_pPile && m_pDoc->m_nPileState == PileOnDisk &&
                   m_pProject->m_Info.m_nEntryCount > 1);
    });
}

void CXoqView::BatchFiles() { OnBatchFiles(); }

void CXoqView::OnBatchFiles()
{
    if (m_bNonPitMode || !m_pDoc)
        return;
    XOQ_ASSERT(m_pProject && m_pPile && m_pSettings, return);
    CDlgBatch dlg(ActiveLanguageIni(), this);
    dlg.m_pSettings = m_pSettings;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // BatchFiles() calls this handler directly, so the entry count is tested here as well as in
    // the update handler.
    if (m_pProject->m_Info.m_nEntryCount < 2)
        return;
    // Read only after OK, from the same settings object the dialog was given.
    const uint8_t* flags = m_pSettings->m_BatchFlags;
    const bool length = flags[5] != 0, velocity = flags[6] != 0;
    // Length alone (flags[5] 1, flags[6] 0) gives false with the lock off and true with it on;
    // flags[8] forces true whatever the others hold.
    const bool reprocess =
        (length && velocity) || ((length != velocity) && m_pSettings->m_bLockLengthVelocity) || flags[8] != 0;
    {
        CWaitCursor wait;
        m_pDoc->BatchFiles(flags, m_pSettings->m_bLockLengthVelocity != 0, m_pSettings->m_bVelocityToTens != 0, reprocess);
    }
    // The engine goes back to the open pile.
    BindAnalyzer();
}

void CXoqView::PileNumbersFromFileNames()
{
    if (!m_pDoc)
        return;
    // Needs only the project, so it can run with no pile bound.
    XOQ_ASSERT(m_pProject, return);
    m_pDoc->PileNumbersFromFileNames();
}

}
