#include "SampleProgDlg.h"

#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "common/LangTable.h"
#include "platform/CtrlId.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QPushButton>

namespace xoq {

const QString CSampleProgDlg::kSamplingText = QStringLiteral("正在采样......");

CSampleProgDlg::CSampleProgDlg(QWidget* view, const QString& iniPath)
    : CInitDialog(nullptr), m_pView(view), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Sampling"));
    setModal(false);
    // The engineer goes on typing the sampling keys in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(150, 56));
    m_pLabel = new QLabel(this);
    setCtrlId(m_pLabel, 1289);
    m_pLabel->setAlignment(Qt::AlignCenter);
    du.place(m_pLabel, 7, 9, 136, 12);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setCtrlId(cancel, 2);
    cancel->setAutoDefault(false);
    du.place(cancel, 50, 32, 50, 16);
    connect(cancel, &QPushButton::clicked, this, &CSampleProgDlg::reject);
}

CSampleProgDlg::~CSampleProgDlg() = default;

void CSampleProgDlg::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath.isEmpty() ? ActiveLanguageIni() : m_strIniPath);
}

void CSampleProgDlg::CreateModeless()
{
    if (CMainFrame* frame = AfxGetMainFrame(); frame && parentWidget() != frame)
        setParent(frame, windowFlags() | Qt::Dialog);
    InitDialog();
    m_pLabel->setText(m_strText);
    FitDialogTexts(this);
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    show();
}

void CSampleProgDlg::DestroyWindow() { hide(); }

void CSampleProgDlg::reject() { hide(); }

}
