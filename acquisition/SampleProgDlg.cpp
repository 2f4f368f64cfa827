#include "SampleProgDlg.h"

#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "platform/DialogBuilder.h"

#include <QLabel>
#include <QPushButton>

namespace xoq {

const QString CSampleProgDlg::kSamplingText = QStringLiteral("正在采样......");

CSampleProgDlg::CSampleProgDlg(QWidget* view, const QString& iniPath)
    : CLangDialog(IDD, iniPath, nullptr), m_pView(view)
{
    setModal(false);
    // The engineer goes on typing the sampling keys in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    DialogBuilder b(this, QStringLiteral("Sampling"), 150, 56);
    m_pLabel = b.add<QLabel>(1289, {7, 9, 136, 12});
    m_pLabel->setAlignment(Qt::AlignCenter);
    auto* cancel = b.add<QPushButton>(2, {50, 32, 50, 16}, QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &CSampleProgDlg::reject);
}

CSampleProgDlg::~CSampleProgDlg() = default;

void CSampleProgDlg::OnPrepareDialog()
{
    // The view keeps the box from its start: the table is the one active when it first opens.
    if (m_strIniPath.isEmpty())
        m_strIniPath = ActiveLanguageIni();
    CLangDialog::OnPrepareDialog();
}

void CSampleProgDlg::CreateModeless()
{
    if (CMainFrame* frame = AfxGetMainFrame(); frame && parentWidget() != frame)
        setParent(frame, windowFlags() | Qt::Dialog);
    InitDialog();
    // The text is the caller's, set anew at every showing.
    m_pLabel->setText(m_strText);
    FitDialogTexts(this);
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    show();
}

void CSampleProgDlg::DestroyWindow() { hide(); }

void CSampleProgDlg::reject() { hide(); }

}
