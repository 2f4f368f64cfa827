/*
 * Collects files in a list and converts them all in one of three modes. Mode and list belong
 * together: OnChoose offers files by the current mode, OnModeChanged empties the list when the
 * mode changes, and OnOK passes the whole list with that single mode to CDataConversion::Convert.
 * DoDataExchange carries the mode between m_nMode and the radio buttons, and each handler that
 * depends on a fresh choice calls it first.
 */
#include "TransferDlg.h"

#include "DataConversion.h"
#include "app/XoqApp.h"
#include "platform/Ddx.h"
#include "platform/DialogBuilder.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace xoq {

CTransferDlg::CTransferDlg(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, QStringLiteral("数据转换"), 252, 186);
    b.add<QGroupBox>(1418, {7, 5, 238, 56}, QStringLiteral("转换方式"));
    m_pMode = new QButtonGroup(this);
    const char* const modes[] = {"PIT文件—>K460数据", "K460数据—>PIT文件", "TXT文件—>K460数据"};
    for (int i = 0; i < 3; ++i)
        b.addRadio(m_pMode, i, kModeFirst + i, {16, 17 + 13 * i, 140, 11}, QString::fromUtf8(modes[i]));

    b.add<QLabel>(1419, {7, 67, 160, 9}, QStringLiteral("待转换文件列表："));
    m_pList = b.add<QListWidget>(kList, {7, 78, 238, 80});
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Item views get their mouse events on the viewport, so a filter on the list itself would miss
    // the double-click.
    m_pList->viewport()->installEventFilter(this);

    auto* choose = b.add<QPushButton>(kChoose, {7, 165, 50, 14}, QStringLiteral("选择"));
    b.addOkCancel({138, 165, 50, 14}, {195, 165, 50, 14}, QStringLiteral("转换"), QStringLiteral("退出"));

    // idClicked comes from clicks only, not from checking a button in code, so the
    // DoDataExchange(false) inside OnModeChanged does not call it again.
    connect(m_pMode, &QButtonGroup::idClicked, this, [this](int) { OnModeChanged(); });
    connect(choose, &QPushButton::clicked, this, [this] { OnChoose(); });
}

CTransferDlg::~CTransferDlg() = default;

void CTransferDlg::OnInitDialog()
{
    SetTemplateTabOrder(this, {1197, 1198, 1199, kList, kChoose, 1, 2});
    DoDataExchange(false);
}

void CTransferDlg::DoDataExchange(bool save)
{
    if (save) {
        const int id = m_pMode->checkedId();
        // checkedId is -1 when no button is checked, and m_nMode keeps that as "no mode".
        m_nMode = id >= 0 ? id : -1;
        return;
    }
    ddx::setRadio(m_pMode, m_nMode);
}

QStringList CTransferDlg::Files() const
{
    QStringList files;
    for (int i = 0; i < m_pList->count(); ++i)
        files << m_pList->item(i)->text();
    return files;
}

QString CTransferDlg::ModeFilter(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("PIT文件 (*.A)|*.A||");
    case 1:
        return QStringLiteral("K460文件 (*.QEV)|*.QEV||");
    default:
        return QStringLiteral("文本文件 (*.TXT)|*.TXT||");
    }
}

void CTransferDlg::OnModeChanged()
{
    // Kept before the exchange overwrites m_nMode; clicking the mode already chosen then leaves
    // the list as it is.
    const int before = m_nMode;
    DoDataExchange(true);
    // The list holds files of one kind only.
    if (m_nMode != before)
        m_pList->clear();
    DoDataExchange(false);
}

void CTransferDlg::OnChoose()
{
    // Indexed by mode like ModeFilter, so mode 1 pairs "QEV" with *.QEV. The clamp keeps a mode of
    // -1 inside the array.
    static const char* const kExtensions[] = {"A", "QEV", "TXT"};
    const QStringList chosen = prompt().chooseOpenFiles(FileDialogTitle(FileDialogKind::Open), QString(),
                                                        ModeFilter(m_nMode),
                                                        QLatin1String(kExtensions[std::clamp(m_nMode, 0, 2)]));
    // Files are appended, so several choices add up, and a file chosen twice is listed twice.
    for (const QString& p : chosen)
        if (!p.isEmpty())
            m_pList->addItem(p);
}

void CTransferDlg::OnListDblClk()
{
    // Yes empties the whole list, not just the row clicked.
    if (prompt().ask(LoadLangString(92, m_strIniPath), Prompt::Buttons::YesNo, Prompt::Icon::Question) ==
        Prompt::Answer::Yes)
        m_pList->clear();
}

void CTransferDlg::OnOK()
{
    DoDataExchange(true);
    // An empty list leaves the dialog open for another choice.
    if (m_pList->count() == 0) {
        prompt().message(CDataConversion::kNothingChosen, Prompt::Icon::Warning);
        return;
    }
    m_nConverted = CDataConversion::Convert(m_nMode, Files());
    // The base class is named because plain accept() is overridden to call OnOK and would recurse
    // without end. The dialog closes whatever number was converted.
    QDialog::accept();
}

void CTransferDlg::accept() { OnOK(); }

bool CTransferDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        OnListDblClk();
        // Returning true stops the event here, so the list does not handle the double-click as
        // well.
        return true;
    }
    return CInitDialog::eventFilter(watched, event);
}

}
