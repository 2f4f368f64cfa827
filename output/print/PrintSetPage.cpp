/*
 * Carries the behaviour common to the print setup pages. A page gets its fixed size when
 * constructed, and Create() later fits its texts and runs the derived handler. Number fields are
 * driven by tables: a PrintSetField names the controls and limits, and the derived Value() leads
 * from the edit to the variable behind it, so one set of loops reads, checks and shows them.
 */
#include "PrintSetPage.h"

#include "common/LangDialog.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "common/controls/SpinButtonCtrl.h"
#include "platform/CtrlId.h"
#include "platform/Ddx.h"
#include "platform/DialogUnits.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace xoq {

namespace {

// The pages' size in dialog units; all three pages share it, as the sheet's tabs do.
constexpr int kPageW = 341;
constexpr int kPageH = 262;

}

CPrintSetPage::CPrintSetPage(int idd, const QString& iniPath, int languageFlag, QWidget* parent)
    : QWidget(parent), m_strIniPath(iniPath), m_nLanguageFlag(languageFlag), m_nIDD(idd)
{
    // The font is set first, because the dialog units that give the pixel size are taken from it.
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(kPageW, kPageH));
}

CPrintSetPage::~CPrintSetPage() = default;

void CPrintSetPage::Create()
{
    if (m_bCreated)
        return;
    // Set before the handler runs, so a nested Create() returns at once and IsCreated() is already
    // true inside OnInitDialog().
    m_bCreated = true;
    PrepareDialogTexts(this, m_nIDD, m_strIniPath);
    OnInitDialog();
}

QString CPrintSetPage::Msg(int n) const { return LoadLangString(n, m_strIniPath); }

CSpinButtonCtrl* CPrintSetPage::AddSpin(int id, QLineEdit* buddy, DialogRect r)
{
    auto* s = DialogBuilder(this).add<CSpinButtonCtrl>(id, r);
    s->SetBuddy(buddy);
    return s;
}

QLabel* CPrintSetPage::AddLabel(int id, const char* text, DialogRect r, QWidget* buddy)
{
    auto* l = DialogBuilder(this).add<QLabel>(id, r, QString::fromUtf8(text));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void CPrintSetPage::AddGroup(int id, const char* text, DialogRect r)
{
    // Lowered in the stacking order so that the frame does not cover the controls inside it.
    DialogBuilder(this).add<QGroupBox>(id, r, QString::fromUtf8(text))->lower();
}

QPushButton* CPrintSetPage::AddButton(int id, const char* text, DialogRect r)
{
    return DialogBuilder(this).add<QPushButton>(id, r, QString::fromUtf8(text));
}

void CPrintSetPage::SetSpinRanges(const std::vector<PrintSetField>& fields)
{
    for (const PrintSetField& f : fields)
        if (f.spin)
            if (auto* s = findControlAs<CSpinButtonCtrl>(this, f.spin))
                s->SetRange(f.lo, f.hi);
}

bool CPrintSetPage::GetField(const PrintSetField& f, int& out)
{
    auto* edit = findControlAs<QLineEdit>(this, f.edit);
    int v = 0;
    if (!ddx::getInt(edit, v))
        return false;
    QString refusal;
    // With lo 1 and hi 10, an entry of 12 is refused and the message names both limits. With lo
    // above hi this check is skipped, and an unsigned field then refuses only negative numbers.
    if (f.lo <= f.hi) {
        if (v < f.lo || v > f.hi)
            refusal = FormatLang(Msg(297), {f.lo, f.hi});
    } else if (f.isUnsigned && v < 0) {
        refusal = QStringLiteral("Please enter a positive integer.");
    }
    if (!refusal.isEmpty()) {
        prompt().message(refusal, Prompt::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    out = v;
    return true;
}

bool CPrintSetPage::ReadFields(const std::vector<PrintSetField>& fields)
{
    // Gathered here first, since writing each number at once would leave the page half changed
    // when a later field is refused.
    std::vector<int> numbers(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        if (!GetField(fields[i], numbers[i]))
            return false;
    // Value() must know each edit in the table, as its pointer is used unchecked.
    for (size_t i = 0; i < fields.size(); ++i)
        *Value(fields[i].edit) = numbers[i];
    return true;
}

void CPrintSetPage::ShowFields(const std::vector<PrintSetField>& fields)
{
    for (const PrintSetField& f : fields)
        ddx::setInt(findControlAs<QLineEdit>(this, f.edit), *Value(f.edit));
}

void CPrintSetPage::StoreText(QString text, int limit, char* field, int width)
{
    text.truncate(limit);
    CStringToAnsi(text, field, width);
}

// Needs lo <= hi; std::clamp is undefined otherwise.
int CPrintSetPage::ClampTo(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

void CPrintSetPage::SetList(QComboBox* list, int index)
{
    // Qt takes -1 as no choice; in a list of 3 entries, an index of 3 or -2 ends up there.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CPrintSetPage::GetList(const QComboBox* list, int& index)
{
    if (list->currentIndex() >= 0)
        index = list->currentIndex();
}

void CPrintSetPage::FillList(QComboBox* list, const QString& ini, int first, int last)
{
    list->clear();
    for (int n = first; n <= last; ++n)
        list->addItem(LoadLangString(n, ini));
}

}
