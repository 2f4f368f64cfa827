/*
 * Builds a dialog of disabled edits from two tables and fills it from the project's record. The
 * control id ties everything together: kEdits places an edit, kLabels names the edit a label
 * belongs to, and StatistFields pairs the same id with its text. The constructor creates the
 * controls while they are still empty; OnInitDialog puts the texts in, so m_pComInfo has to be set
 * before that runs. Nothing is written back to the record.
 */
#include "StatistDlg.h"

#include "CtrlId.h"
#include "Ddx.h"
#include "DialogBuilder.h"
#include "QevComInfo.h"
#include "QevPileInfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace xoq;

namespace {

struct Place {
    int id;
    DialogRect r;
};

// The ids are not in screen order in the last column: 1104 stands second, between 1101 and 1102.
// StatistFields and kLabels follow the same order, so type B belongs to 1104 in all three places.
const Place kEdits[] = {
    {1087, {75, 11, 95, 12}},  {1088, {71, 39, 31, 12}},  {1089, {71, 63, 31, 12}},  {1090, {71, 85, 31, 12}},
    {1091, {165, 38, 31, 12}}, {1092, {165, 56, 31, 12}}, {1093, {165, 74, 31, 12}}, {1094, {165, 92, 31, 12}},
    {1095, {297, 15, 40, 12}}, {1096, {297, 31, 60, 12}}, {1097, {297, 49, 40, 12}}, {1098, {297, 66, 60, 12}},
    {1099, {297, 84, 40, 12}}, {1100, {297, 102, 40, 12}}, {1101, {421, 25, 40, 12}}, {1104, {421, 43, 40, 12}},
    {1102, {421, 62, 40, 12}}, {1103, {421, 81, 40, 12}},
};

struct LabelDef {
    int id;
    const char* text;
    DialogRect r;
    int edit;  // the control it names
};

const LabelDef kLabels[] = {
    {1338, "Project Name", {10, 13, 60, 8}, 1087},
    {1389, "Total Piles", {9, 39, 57, 8}, 1088},
    {1390, "Detected Piles", {9, 63, 57, 8}, 1089},
    {1391, "Counted Piles", {9, 85, 57, 8}, 1090},
    {1355, "Type A Pile", {110, 38, 49, 8}, 1091},
    {1356, "Type B Pile", {110, 56, 49, 8}, 1092},
    {1357, "Type C Pile", {110, 76, 49, 8}, 1093},
    {1358, "Type D Pile", {110, 94, 49, 8}, 1094},
    {1394, "Minimum Wave Velocity", {207, 18, 85, 8}, 1095},
    {1395, "Pile No. with Minimum Wave Velocity", {207, 34, 85, 8}, 1096},
    {1396, "Maximum Wave Velocity", {207, 52, 85, 8}, 1097},
    {1397, "Pile No. with Maximum Wave Velocity", {207, 69, 85, 8}, 1098},
    {1398, "Average Velocity", {207, 89, 85, 8}, 1099},
    {1399, "Wave Velocity Standard Deviation", {207, 105, 85, 8}, 1100},
    {1401, "Type A Pile", {367, 28, 49, 8}, 1101},
    {1402, "Type B Pile", {367, 45, 49, 8}, 1104},
    {1403, "Type C Pile", {367, 65, 49, 8}, 1102},
    {1404, "Type D Pile", {367, 83, 49, 8}, 1103},
};

}

// Turns the record into texts without touching a control. Each id returned here needs its edit in
// kEdits, since OnInitDialog uses the edit it finds at once. The two pile lists are cut to 100
// characters, the same limit their edits have.
std::vector<StatistField> StatistFields(const CQevComInfo& r)
{
    auto i = [](int v) { return ddx::intText(v); };
    auto f = [](float v) { return ddx::floatText(v); };
    return {
        {1087, CQevPileInfo::FieldText(r.m_szProjectName, int(sizeof r.m_szProjectName))},
        {1088, i(r.m_nTotalPiles)},
        {1089, i(r.m_nEntryCount)},
        {1090, i(r.m_nPilesCounted)},
        {1091, i(r.m_nClassCount[0])},
        {1092, i(r.m_nClassCount[1])},
        {1093, i(r.m_nClassCount[2])},
        {1094, i(r.m_nClassCount[3])},
        {1095, i(r.m_nMinVelocity)},
        {1096, CQevPileInfo::FieldText(r.m_szMinVelocityPiles, int(sizeof r.m_szMinVelocityPiles)).left(100)},
        {1097, i(r.m_nMaxVelocity)},
        {1098, CQevPileInfo::FieldText(r.m_szMaxVelocityPiles, int(sizeof r.m_szMaxVelocityPiles)).left(100)},
        {1099, f(r.m_fMeanVelocity)},
        {1100, f(r.m_fVelocityDeviation)},
        {1101, f(r.m_fClassMeanVelocity[0])},
        {1104, f(r.m_fClassMeanVelocity[1])},
        {1102, f(r.m_fClassMeanVelocity[2])},
        {1103, f(r.m_fClassMeanVelocity[3])},
    };
}

CStatistDlg::CStatistDlg(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    buildControls();
}

CStatistDlg::~CStatistDlg() = default;

void CStatistDlg::buildControls()
{
    DialogBuilder b(this, "Statistical Information", 481, 153);

    b.add<QGroupBox>(1388, {5, 25, 100, 96}, "Quantity Statistics");
    b.add<QGroupBox>(1392, {108, 25, 91, 96}, "Integrity Statistics");
    b.add<QGroupBox>(1393, {204, 5, 268, 116}, "Wave Velocity");
    b.add<QGroupBox>(1400, {363, 15, 101, 102}, "Average Velocity(m/s)");

    // The units stand at x 337, where the 40 wide velocity edits end (297 + 40), and 3 lower than
    // the edits at 15, 49, 84 and 102. The two edits for pile numbers are 60 wide and get no unit.
    for (int y : {18, 52, 87, 105})
        b.add<QLabel>(-1, {337, y, 22, 8}, "(m/s)");
    for (const Place& p : kEdits) {
        auto* e = b.add<QLineEdit>(p.id, p.r);
        e->setEnabled(false);
        if (p.id == 1096 || p.id == 1098)
            e->setMaxLength(100);
    }
    // The labels come after the edits because setBuddy needs the edit to exist already.
    for (const LabelDef& l : kLabels) {
        auto* label = b.add<QLabel>(l.id, l.r, QString::fromUtf8(l.text));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setBuddy(findControl(this, l.edit));
    }
    auto* close = b.add<QPushButton>(1113, {167, 122, 145, 24}, "Close");
    connect(close, &QPushButton::clicked, this, &CStatistDlg::reject);
}

void CStatistDlg::OnInitDialog()
{
    // Without a record the dialog still opens, with its edits left blank.
    if (!m_pComInfo)
        return;
    for (const StatistField& f : StatistFields(*m_pComInfo))
        findControlAs<QLineEdit>(this, f.edit)->setText(f.text);
}
