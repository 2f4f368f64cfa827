#include "BmpToWordDialog.h"

#include "app/XoqApp.h"
#include "common/LangTable.h"
#include "platform/CtrlId.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QPushButton>

namespace xoq {

namespace {

CBmpToWordQuestion g_dialogQuestion;
CBmpToWordQuestion* g_question = nullptr;

}

CBmpToWordDialog::CBmpToWordDialog(const QString& iniPath, QWidget* parent)
    : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Insert Bitmaps to Word"));
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(186, 62));

    // The question has no id of its own: the table's text for 65535 reaches it.
    auto* question = new QLabel(QStringLiteral("Insert the bitmaps into a Word document?"), this);
    setCtrlId(question, 65535);
    question->setWordWrap(true);
    du.place(question, 10, 10, 166, 20);

    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    setCtrlId(yes, 1);
    yes->setDefault(true);
    du.place(yes, 38, 38, 50, 14);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    setCtrlId(no, 2);
    no->setAutoDefault(false);
    du.place(no, 98, 38, 50, 14);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

CBmpToWordDialog::~CBmpToWordDialog() = default;

void CBmpToWordDialog::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);
}

bool CBmpToWordQuestion::Ask(QWidget* parent)
{
    CBmpToWordDialog dlg(ActiveLanguageIni(), parent);
    return dlg.exec() == QDialog::Accepted;
}

CBmpToWordQuestion& bmpToWordQuestion() { return g_question ? *g_question : g_dialogQuestion; }

CBmpToWordQuestion* setBmpToWordQuestion(CBmpToWordQuestion* q)
{
    CBmpToWordQuestion* previous = g_question;
    g_question = q;
    return previous;
}

}
