/*
 * Builds the two mark dialogs and carries their choices between radio groups and the caller's
 * integers. A constructor makes the buttons and registers each group with a member's address
 * through AddChoice. OnInitDialog then checks the buttons from those members, and accept writes
 * the checked indexes back. The members are read at OnInitDialog, not at construction, so a caller
 * can set them in between.
 */
#include "MarkDialogs.h"

#include "platform/Ddx.h"
#include "platform/DialogBuilder.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace xoq {

// ---- CMarkDialog

CMarkDialog::CMarkDialog(int idd, const QString& iniPath, QWidget* parent) : CLangDialog(idd, iniPath, parent)
{
}

QButtonGroup* CMarkDialog::AddChoice(int32_t& value)
{
    auto* group = new QButtonGroup(this);
    // Keeps the address, not the value, so value must live as long as the dialog; both dialogs
    // pass their own members.
    m_Choices.emplace_back(group, &value);
    return group;
}

void CMarkDialog::OnInitDialog()
{
    for (const auto& [group, value] : m_Choices)
        ddx::setRadio(group, *value);
}

void CMarkDialog::accept()
{
    // With no button checked, checkedId() is -1 and that is what gets stored. The values go out
    // before QDialog::accept(), so whoever it notifies already reads the new ones.
    for (const auto& [group, value] : m_Choices)
        *value = group->checkedId();
    QDialog::accept();
}

// ---- CFlawDlg

namespace {

// In the order of their indexes.
const TemplateButton kTypes[] = {
    {1109, "Diameter Reduction", {10, 15, 61, 19}, true}, {1108, "Diameter Expansion", {75, 15, 61, 19}, true},
    {1110, "Broken Pile", {140, 19, 61, 9}},               {1111, "Segregation", {205, 19, 61, 9}},
    {1113, "Mud", {10, 39, 61, 9}},                        {1112, "Cracks", {75, 39, 61, 9}},
    {1292, "Defect", {140, 39, 61, 9}},
};

const TemplateButton kSeverities[] = {
    {1054, "Slight", {12, 71, 61, 9}},
    {1055, "General", {106, 71, 61, 9}},
    {1056, "Serious", {202, 70, 61, 9}},
};

// The buttons of a group, valued by their index.
template <size_t N>
void addRadios(DialogBuilder& b, QButtonGroup* group, const TemplateButton (&buttons)[N])
{
    // The id is the array position, not the control number: "Mud" (1113) is 4 and "Cracks" (1112)
    // is 5. Reordering a table therefore changes what the stored values mean.
    for (size_t i = 0; i < N; ++i)
        b.addRadio(group, int(i), buttons[i]);
}

}

CFlawDlg::CFlawDlg(const QString& iniPath, QWidget* parent) : CMarkDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, "Defects Setting", 327, 101);
    // The group boxes first, so the radio buttons lie above them.
    b.add<QGroupBox>(1378, {5, 5, 268, 49}, "Defects Type");
    b.add<QGroupBox>(1379, {5, 56, 268, 30}, "Severity");
    addRadios(b, AddChoice(m_nType), kTypes);
    addRadios(b, AddChoice(m_nSeverity), kSeverities);
    b.addOkCancel({275, 19, 45, 20}, {275, 66, 45, 20});
}

// ---- CPileBottomDlg

CPileBottomDlg::CPileBottomDlg(const QString& iniPath, QWidget* parent) : CMarkDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("桩底设置", "Pile Toe Setting"));
    DialogBuilder b(this);
    auto* layout = new QVBoxLayout(this);
    auto* box = b.add<QGroupBox>(-1, TemplateText("桩底类型", "Pile Toe Type"));
    auto* boxLayout = new QVBoxLayout(box);
    // Ids are given by hand here and must keep the meanings the header lists for m_nToeType.
    QButtonGroup* type = AddChoice(m_nToeType);
    boxLayout->addWidget(b.addRadio(type, 0, 1057, TemplateText("平底", "Flat")));
    boxLayout->addWidget(b.addRadio(type, 1, 1058, TemplateText("扩底", "Expansion")));
    boxLayout->addWidget(b.addRadio(type, 2, 1059, TemplateText("尖底", "Bottom Tip")));
    boxLayout->addWidget(b.addRadio(type, 3, 1060, TemplateText("沉渣", "Sediment")));
    layout->addWidget(box);
    layout->addLayout(b.addOkCancelRow(TemplateText("确定", "OK"), TemplateText("取消", "Cancel")));
}

}
