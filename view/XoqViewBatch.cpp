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
        ui->Enable(!m_bNonPitMode && m_pDoc && m_pProject && m_pPile && m_pDoc->m_nPileState == PileOnDisk &&
                   m_pProject->m_Info.m_nEntryCount > 1);
    });
}

void CXoqView::BatchFiles() { OnBatchFiles(); }

void CXoqView::ReprocessFile(CQevFile& pile)
{
    m_Analyzer.m_bAllWaves = m_pSettings->m_bAllChannels;
    m_Analyzer.m_nCurWave = m_nCurChannel;
    m_Analyzer.m_bAutoIdentify = m_pSettings->m_bAutoIdentify;
    m_Analyzer.m_pPile = &pile;
    m_Analyzer.m_pHeader = &pile.m_Header;
    m_Analyzer.ReprocessAll();
}

void CXoqView::OnBatchFiles()
{
    if (m_bNonPitMode || !m_pDoc)
        return;
    XOQ_ASSERT(m_pProject && m_pPile && m_pSettings, return);
    CDlgBatch dlg(ActiveLanguageIni(), this);
    dlg.m_pSettings = m_pSettings;
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int count = m_pProject->m_Info.m_nEntryCount;
    if (count < 2)
        return;
    const uint8_t* flags = m_pSettings->m_BatchFlags;
    const bool length = flags[5] != 0, velocity = flags[6] != 0;
    const bool reprocess =
        (length && velocity) || ((length != velocity) && m_pSettings->m_bLockLengthVelocity) || flags[8] != 0;

    {
        CWaitCursor wait;
        const CQevPileInfo& model = m_pPile->m_Header;
        // The pile shown is the model: its own entry, when it is one, is left as it is.
        for (int i = 0; i < count; ++i) {
            if (i == m_pDoc->m_nCurProjectIndex)
                continue;
            const QString path = m_pProject->GetPileFilePath(m_pDoc->m_strProjectDir, i);
            if (path.isEmpty() || !CXoqDoc::IsFileReadable(path))
                continue;
            CQevFile pile;
            // A damaged file is reported and ends the run; the files before it keep their changes.
            if (!m_pDoc->LoadObject(path, pile, true))
                break;
            pile.CopyHeaderGroups(model, m_pSettings->m_bLockLengthVelocity, flags, m_pSettings->m_bVelocityToTens != 0);
            if (reprocess)
                ReprocessFile(pile);
            m_pDoc->SaveObject(path, pile);
        }
    }
    // The temporary files are gone: the engine goes back to the open pile.
    BindAnalyzer();
    // Lengths, velocities and classes changed in the files: the project's statistics follow.
    m_pDoc->CollectProjectPileInfo();
}

void CXoqView::PileNumbersFromFileNames()
{
    if (!m_pDoc)
        return;
    XOQ_ASSERT(m_pProject, return);
    const int count = m_pProject->m_Info.m_nEntryCount;
    if (count < 1)
        return;
    if (prompt().ask(QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"), Prompt::Buttons::YesNo,
                     Prompt::Icon::Question) != Prompt::Answer::Yes)
        return;
    // The pile shown, when it is an entry, is read again from its file at the end: its unsaved
    // edits are offered for saving first, or saving it then would put the old pile number
    // back. A pile that is no entry keeps its number and its edits.
    const int shown = m_pDoc->m_nCurProjectIndex;
    if (shown >= 0 && !m_pDoc->AskSavePileFile())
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
    if (shown >= 0)
        m_pDoc->OpenProjectFile(shown);
    m_pDoc->UpdateAllViews(nullptr);
}

}
