#include "FlawDlg.h"

#include "platform/DialogUnits.h"
#include "common/LangTable.h"
#include "platform/CtrlId.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

namespace xoq {

namespace {

struct RadioDef {
    int id;
    const char* text;
    int x, y, w, h;
    bool multiLine = false;
};

// In the order of their indexes.
const RadioDef kTypes[] = {
    {1109, "Diameter Reduction", 10, 15, 61, 19, true}, {1108, "Diameter Expansion", 75, 15, 61, 19, true},
    {1110, "Broken Pile", 140, 19, 61, 9},        {1111, "Segregation", 205, 19, 61, 9},
    {1113, "Mud", 10, 39, 61, 9},                 {1112, "Cracks", 75, 39, 61, 9},
    {1292, "Defect", 140, 39, 61, 9},
};

const RadioDef kSeverities[] = {
    {1054, "Slight", 12, 71, 61, 9},
    {1055, "General", 106, 71, 61, 9},
    {1056, "Serious", 202, 70, 61, 9},
};

void setRadio(QButtonGroup* group, int value)
{
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

}

CFlawDlg::CFlawDlg(const QString& iniPath, QWidget* parent) : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Defects Setting"));
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(327, 101));

    // The group boxes first, so the radio buttons lie above them.
    auto box = [&](int id, const char* text, int x, int y, int w, int h) {
        auto* g = new QGroupBox(QString::fromUtf8(text), this);
        setCtrlId(g, id);
        du.place(g, x, y, w, h);
    };
    box(1378, "Defects Type", 5, 5, 268, 49);
    box(1379, "Severity", 5, 56, 268, 30);

    auto radios = [&](QButtonGroup* group, const RadioDef* defs, int n) {
        for (int i = 0; i < n; ++i) {
            const RadioDef& d = defs[i];
            const QString text = QString::fromUtf8(d.text);
            QRadioButton* r = d.multiLine ? new CWrapRadioButton(text, this) : new QRadioButton(text, this);
            setCtrlId(r, d.id);
            group->addButton(r, i);
            du.place(r, d.x, d.y, d.w, d.h);
        }
    };
    m_pType = new QButtonGroup(this);
    radios(m_pType, kTypes, int(std::size(kTypes)));
    m_pSeverity = new QButtonGroup(this);
    radios(m_pSeverity, kSeverities, int(std::size(kSeverities)));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setCtrlId(ok, 1);
    ok->setDefault(true);
    du.place(ok, 275, 19, 45, 20);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setCtrlId(cancel, 2);
    cancel->setAutoDefault(false);
    du.place(cancel, 275, 66, 45, 20);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CFlawDlg::~CFlawDlg() = default;

void CFlawDlg::OnInitDialog()
{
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
