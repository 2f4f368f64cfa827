/*
 * Builds its check boxes from one table and carries their ticks between the settings record and
 * m_nFlags. The row in kBoxes is the flag index everywhere, so the box ids, the flags and
 * m_BatchFlags agree by position alone. m_pSettings has to be set before the dialog initialises;
 * while it is null the constructor's default flags are shown and OK fills m_nFlags only.
 */
#include "DlgBatch.h"

#include "common/LangTable.h"
#include "platform/DialogBuilder.h"
#include "records/IniData.h"

#include <QCheckBox>

namespace xoq {

namespace {

// In flag order.
const TemplateButton kBoxes[CDlgBatch::kGroups] = {
    {1304, "Sub-project Name", {7, 7, 90, 10}},
    {1305, "Test Date", {7, 20, 90, 10}},
    {1306, "Date of Pile Formation", {7, 33, 90, 22}, true},
    {1307, "Pile Type", {7, 58, 90, 10}},
    {1308, "Pile Diameter", {7, 71, 90, 10}},
    {1309, "Pile Length", {111, 7, 85, 10}},
    {1310, "Wave Velocity", {111, 20, 85, 10}},
    {1312, "Integrity Classification", {111, 33, 85, 22}, true},
    {1311, "Analysis Parameters", {111, 71, 85, 10}},
    {1318, "Sensor's Para.", {111, 58, 85, 10}},
    {1488, "Strength Grade", {7, 84, 90, 11}},
    {1493, "Original Vel.", {111, 84, 85, 11}},
};

// A row of kBoxes, not a control id: row 8 is box 1311, so this must follow that row if the table
// is reordered.
constexpr int kAnalysisParameters = 8;

}

const std::array<int, CDlgBatch::kGroups> CDlgBatch::kBoxIds = [] {
    std::array<int, kGroups> ids{};
    for (int i = 0; i < kGroups; ++i)
        ids[size_t(i)] = kBoxes[i].id;
    return ids;
}();

CDlgBatch::CDlgBatch(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, "Batch Process", 284, 102);
    for (const TemplateButton& box : kBoxes)
        b.addCheck(box);
    b.addOkCancel({204, 7, 62, 24}, {204, 71, 62, 24});
    m_nFlags[kAnalysisParameters] = 1;
}

CDlgBatch::~CDlgBatch() = default;

void CDlgBatch::OnInitDialog()
{
    if (m_pSettings)
        for (int i = 0; i < kGroups; ++i)
            m_nFlags[size_t(i)] = m_pSettings->m_BatchFlags[i] ? 1 : 0;
    for (int i = 0; i < kGroups; ++i)
        findControlAs<QCheckBox>(this, kBoxes[i].id)->setChecked(m_nFlags[size_t(i)] != 0);
}

void CDlgBatch::accept()
{
    bool any = false;
    for (int i = 0; i < kGroups; ++i) {
        m_nFlags[size_t(i)] = findControlAs<QCheckBox>(this, kBoxes[i].id)->isChecked() ? 1 : 0;
        any = any || m_nFlags[size_t(i)];
    }
    // Returning without QDialog::accept keeps the dialog open. m_nFlags is all zeros by then,
    // while the settings record still has its former flags.
    if (!any) {
        ShowLangMessage(57);
        return;
    }
    if (m_pSettings)
        for (int i = 0; i < kGroups; ++i)
            m_pSettings->m_BatchFlags[i] = uint8_t(m_nFlags[size_t(i)]);
    QDialog::accept();
}

}
