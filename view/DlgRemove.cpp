#include "DlgRemove.h"

#include "platform/DialogUnits.h"
#include "common/LangTable.h"
#include "platform/CtrlId.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace xoq {

CDlgRemove::CDlgRemove(const QString& iniPath, QWidget* parent) : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Remove/Delete Files"));
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(260, 92));

    m_pChoice = new QButtonGroup(this);
    auto radio = [&](int id, const char* text, int index, int y) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        setCtrlId(r, id);
        m_pChoice->addButton(r, index);
        du.place(r, 10, y, 180, 12);
    };
    auto label = [&](int id, const char* text, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        setCtrlId(l, id);
        l->setWordWrap(true);
        du.place(l, 22, y, 170, 20);
    };
    radio(1313, "Remove files", kRemoveOnly, 8);
    label(1355, "Only remove the selected files form the list,don't delete them.", 21);
    radio(1314, "Delete for ever", kDeleteForEver, 46);
    label(1356, "Remove the selected files form the list and delete them for ever.", 59);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setCtrlId(ok, 1);
    ok->setDefault(true);
    du.place(ok, 203, 8, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setCtrlId(cancel, 2);
    cancel->setAutoDefault(false);
    du.place(cancel, 203, 27, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgRemove::~CDlgRemove() = default;

void CDlgRemove::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);
    if (QAbstractButton* b = m_pChoice->button(m_nChoice))
        b->setChecked(true);
}

void CDlgRemove::accept()
{
    m_nChoice = m_pChoice->checkedId() == kDeleteForEver ? kDeleteForEver : kRemoveOnly;
    QDialog::accept();
}

}
