#include "AboutDlg.h"

#include "XoqApp.h"
#include "common/LangTable.h"
#include "platform/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace xoq {

namespace {
QLabel* label(QWidget* parent, int id, const QString& text)
{
    auto* l = new QLabel(text, parent);
    setCtrlId(l, id);
    return l;
}
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About xoq"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(this, 1319, QStringLiteral("Low-Strain Pile Integrity Analysis")));
    texts->addWidget(label(this, 1320, QStringLiteral("xoq Version 1.0")));
    texts->addWidget(label(this, 1321, QString()));
    texts->addWidget(label(this, 1483, QString()));
    texts->addWidget(label(this, 1322, QString()));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setCtrlId(ok, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    setLayout(top);
    OnInitDialog();
}

bool CAboutDlg::OnInitDialog()
{
    SetDialogLanguage(this, IDD, ActiveLanguageIni());
    if (QWidget* maker = findControl(this, 1321))
        maker->show();
    if (QWidget* second = findControl(this, 1483))
        second->hide();
    return true;
}

}
