// The waveform view's Export Text Files: the dialog with the remembered choices, then the
// output layer's folder chooser and text files.
#include "XoqView.h"

#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/export/TextExport.h"
#include "output/export/TxtDlg.h"

#include <QDialog>

namespace xoq {

void CXoqView::ExportTextFiles() { OnExportTextFiles(); }

void CXoqView::OnExportTextFiles()
{
    if (!m_pDoc)
        return;
    // Owned by the main window: a dialog inside the view would make the view the active one
    // as soon as one of its controls takes the focus.
    CTxtDlg dlg(ActiveLanguageIni(), window());
    dlg.m_nRange = m_nTextExportChoice[kTextRange];
    dlg.m_bTestData = m_nTextExportChoice[kTextProcessed];
    dlg.m_bResultData = m_nTextExportChoice[kTextRaw];
    dlg.m_bAllChannels = m_nTextExportChoice[kTextAllChannels];
    dlg.m_nProject = m_pDoc->m_nProjectState;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The choices stay even when the folder chooser is cancelled.
    m_nTextExportChoice[kTextRange] = dlg.m_nRange;
    m_nTextExportChoice[kTextProcessed] = dlg.m_bTestData;
    m_nTextExportChoice[kTextRaw] = dlg.m_bResultData;
    m_nTextExportChoice[kTextAllChannels] = dlg.m_bAllChannels;
    CQevFile* pile = m_pPile ? m_pPile : &m_pDoc->m_PileFile;
    CDlxFile* project = m_pProject ? m_pProject : &m_pDoc->m_Project;
    xoq::ExportTextFiles(*m_pDoc, pile, project, m_nTextExportChoice, this);
}

}
