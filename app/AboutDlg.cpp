/*
 * Builds the About dialog entirely in its constructor: an icon, a column of labels and a default
 * OK button in one row, with InitDialog run last, on the finished controls.
 */
#include "AboutDlg.h"

#include "XoqApp.h"
#include "platform/DialogBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace xoq {

CAboutDlg::CAboutDlg(QWidget* parent) : CLangDialog(IDD, ActiveLanguageIni(), parent)
{
    setWindowTitle(QStringLiteral("About xoq"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    DialogBuilder b(this);
    auto* texts = new QVBoxLayout;
    texts->addWidget(b.add<QLabel>(1319, "Low-Strain Pile Integrity Analysis"));
    texts->addWidget(b.add<QLabel>(1320, "xoq Version 1.0"));
    // Their texts come from the language table.
    for (int id : {1321, 1483, 1322})
        texts->addWidget(b.add<QLabel>(id));
    auto* ok = b.add<QPushButton>(1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    setLayout(top);
    InitDialog();
}

void CAboutDlg::OnInitDialog()
{
    // Each label is looked up by its template number and passed over when it is absent. Label 1483
    // is built like its neighbours, so this step is what keeps its text off the dialog.
    if (QWidget* maker = findControl(this, 1321))
        maker->show();
    if (QWidget* second = findControl(this, 1483))
        second->hide();
}

}
