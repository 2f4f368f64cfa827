/*
 * Lets the user pick a defect type and a severity from two radio groups, each button valued by its
 * place in its table. OnInitDialog ticks the buttons for m_nType and m_nSeverity, and accept reads
 * the checked ids back into them. The value -1 means no choice in both directions: setRadio clears
 * the group for it, and checkedId() returns it when nothing is ticked.
 */
#include "FlawDlg.h"

#include "common/LangTable.h"
#include "platform/DialogBuilder.h"

#include <QButtonGroup>
#include <QGroupBox>

namespace xoq {

namespace {

struct RadioDef {
    int id;
    const char* text;
    DialogRect r;
    bool multiLine = false;
};

// In the order of their indexes.
const RadioDef kTypes[] = {
    {1109, "Diameter Reduction", {10, 15, 61, 19}, true}, {1108, "Diameter Expansion", {75, 15, 61, 19}, true},
    {1110, "Broken Pile", {140, 19, 61, 9}},               {1111, "Segregation", {205, 19, 61, 9}},
    {1113, "Mud", {10, 39, 61, 9}},                        {1112, "Cracks", {75, 39, 61, 9}},
    {1292, "Defect", {140, 39, 61, 9}},
};

const RadioDef kSeverities[] = {
    {1054, "Slight", {12, 71, 61, 9}},
    {1055, "General", {106, 71, 61, 9}},
    {1056, "Serious", {202, 70, 61, 9}},
};

// The buttons of a group, valued by their index.
template <size_t N>
void addRadios(DialogBuilder& b, QButtonGroup* group, const RadioDef (&defs)[N])
{
    // The table's order decides the stored value, not the control id: Mud (1113) is 4 and Cracks
    // (1112) is 5.
    for (size_t i = 0; i < N; ++i)
        b.addRadio(group, int(i), defs[i].id, defs[i].r, QString::fromUtf8(defs[i].text), defs[i].multiLine);
}

void setRadio(QButtonGroup* group, int value)
{
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unticked, so exclusivity is lifted
    // while the buttons are cleared.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

}

CFlawDlg::CFlawDlg(const QString& iniPath, QWidget* parent) : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogBuilder b(this, "Defects Setting", 327, 101);
    // The group boxes first, so the radio buttons lie above them.
    b.add<QGroupBox>(1378, {5, 5, 268, 49}, "Defects Type");
    b.add<QGroupBox>(1379, {5, 56, 268, 30}, "Severity");
    m_pType = new QButtonGroup(this);
    addRadios(b, m_pType, kTypes);
    m_pSeverity = new QButtonGroup(this);
    addRadios(b, m_pSeverity, kSeverities);
    b.addOkCancel({275, 19, 45, 20}, {275, 66, 45, 20});
}

CFlawDlg::~CFlawDlg() = default;

void CFlawDlg::OnInitDialog()
{
    // The language goes first, so that the fitting works on the texts finally shown.
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);
    setRadio(m_pType, m_nType);
    setRadio(m_pSeverity, m_nSeverity);
}

void CFlawDlg::accept()
{
    m_nType = m_pType->checkedId();
    m_nSeverity = m_pSeverity->checkedId();
    QDialog::accept();
}

}
