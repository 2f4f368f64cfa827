/*
 * Puts the texts of a language table onto a dialog and its controls, then has the result fitted.
 * CLangDialog hands its template number and table path to PrepareDialogTexts at its opening; that
 * reads the table once and lets a recursive walk look up one key for each numbered control. Texts
 * go in before the fitting, which depends on them.
 */
#include "LangDialog.h"

#include "CtrlId.h"
#include "platform/DialogUnits.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace xoq {
namespace {

    // A control of another kind, such as an edit field, has no branch here and keeps its contents.
    void setControlText(QWidget* w, const QString& text)
    {
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(text);
    }

    // Depth first, in child order: the order the template lists its controls in.
    void walk(QWidget* parent, int idd, const LangTableSnapshot& table)
    {
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // A child window is skipped with everything below it, so it gets no texts under this
            // dialog's number.
            if (!w || w->isWindow())
                continue;
            const int id = ctrlId(w);
            if (id >= 0) {
                // Only the low 16 bits of the id enter the key: id 1001 in dialog 130 looks up
                // IDD130_1001.
                QString value = table.dialogText(QStringLiteral("IDD%1_%2").arg(idd).arg(id & 0xFFFF));
                if (!value.isEmpty()) {
                    value.replace(kLangLineBreak, QStringLiteral("\n"));
                    setControlText(w, value);
                }
            }
            // The descent happens even for a control without an id, because numbered controls may
            // sit inside it.
            walk(w, idd, table);
        }
    }

}

void SetDialogLanguage(QWidget* dlg, int idd, const QString& iniPath)
{
    XOQ_ASSERT(dlg, return);
    // One reading of the file for the whole dialog, not one per label.
    SetDialogLanguage(dlg, idd, LangTableSnapshot(iniPath));
}

void SetDialogLanguage(QWidget* dlg, int idd, const LangTableSnapshot& table)
{
    XOQ_ASSERT(dlg, return);
    // The caption keeps the token as it stands.
    const QString title = table.dialogText(QStringLiteral("IDD%1_Title").arg(idd));
    if (!title.isEmpty())
        dlg->setWindowTitle(title);
    walk(dlg, idd, table);
}

void PrepareDialogTexts(QWidget* form, int idd, const QString& iniPath)
{
    XOQ_ASSERT(form, return);
    if (!iniPath.isEmpty())
        SetDialogLanguage(form, idd, iniPath);
    FitCaption(form);
    // A layout gives its controls the room their texts need; the template's places may not.
    if (!form->layout())
        FitDialogTexts(form);
}

CLangDialog::CLangDialog(int idd, const QString& iniPath, QWidget* parent)
    : CInitDialog(parent), m_strIniPath(iniPath), m_nIDD(idd)
{
}

CLangDialog::~CLangDialog() = default;

void CLangDialog::OnPrepareDialog() { PrepareDialogTexts(this, m_nIDD, m_strIniPath); }

void CLangDialog::ShowLangMessage(int n, std::initializer_list<FmtArg> args) const
{
    const QString text = LoadLangString(n, m_strIniPath);
    // Without args the text skips FormatLang and is shown as loaded.
    prompt().message(args.size() == 0 ? text : FormatLang(text, args), Prompt::Icon::Warning);
}

}
