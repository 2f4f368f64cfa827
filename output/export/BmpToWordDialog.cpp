/*
 * Asks a yes-or-no question in a modal dialog that can be replaced by another answerer.
 * bmpToWordQuestion gives the object installed by setBmpToWordQuestion, or else the built-in one,
 * whose Ask builds and runs the dialog.
 */
#include "BmpToWordDialog.h"

#include "app/XoqApp.h"
#include "platform/DialogBuilder.h"

#include <QLabel>

namespace xoq {

namespace {

CBmpToWordQuestion g_dialogQuestion;
CBmpToWordQuestion* g_question = nullptr;

}

CBmpToWordDialog::CBmpToWordDialog(const QString& iniPath, QWidget* parent)
    : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, QStringLiteral("Insert Bitmaps to Word"), 186, 62);
    // The question has no id of its own: the table's text for 65535 reaches it.
    auto* question = b.add<QLabel>(65535, {10, 10, 166, 20}, QStringLiteral("Insert the bitmaps into a Word document?"));
    question->setWordWrap(true);
    b.addOkCancel({38, 38, 50, 14}, {98, 38, 50, 14}, QStringLiteral("Yes"), QStringLiteral("No"));
}

CBmpToWordDialog::~CBmpToWordDialog() = default;

bool CBmpToWordQuestion::Ask(QWidget* parent)
{
    CBmpToWordDialog dlg(ActiveLanguageIni(), parent);
    return dlg.exec() == QDialog::Accepted;
}

CBmpToWordQuestion& bmpToWordQuestion() { return g_question ? *g_question : g_dialogQuestion; }

// Returns the previous pointer so that the caller can put it back; null brings back the built-in
// question. The object is not owned here and must outlive its use.
CBmpToWordQuestion* setBmpToWordQuestion(CBmpToWordQuestion* q)
{
    CBmpToWordQuestion* previous = g_question;
    g_question = q;
    return previous;
}

}
