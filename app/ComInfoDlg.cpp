/*
 * Edits one project-information record in a dialog. The record is converted to ComInfoValues,
 * which fills the controls; on OK the controls are read into a separate ComInfoValues, checked,
 * and written back to the record. One table ties each text edit to its limit and record field, and
 * the conversions, the filling and the reading walk it by the same index. Default and Read send
 * another record down the same filling path, so the caller's record changes only when OK succeeds.
 * m_pComInfo must be set before the dialog is initialised for its contents to show.
 */
#include "ComInfoDlg.h"

#include "CtrlId.h"
#include "Ddx.h"
#include "DialogBuilder.h"
#include "FileIo.h"
#include "Helpers.h"
#include "IniData.h"
#include "LangTable.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "QevComInfo.h"
#include "QevPileInfo.h"
#include "TextConvert.h"
#include "TextFormat.h"
#include "XoqApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

using namespace xoq;

namespace {

// The lambda captures nothing, so it converts to the plain function pointer kept in
// ComInfoTextField. It returns a writable pointer into the record passed in, which is valid only
// as long as that record.
#define XOQ_FIELD(member) [](CQevComInfo& r) -> char* { return r.member; }

// The framework's report of a file that ends early or is not what it should be.
const char* const kBadFileText = "Unexpected file format.";

struct Place {
    int id;
    DialogRect r;
};

// Edits and pickers in template (tab) order.
const Place kEditPlaces[] = {
    {1041, {66, 20, 99, 12}},  {1029, {66, 37, 99, 12}},  {1042, {66, 54, 99, 12}},  {1030, {66, 71, 99, 12}},
    {1031, {66, 88, 99, 12}},  {1068, {66, 106, 99, 12}}, {1034, {234, 20, 99, 12}}, {1035, {234, 37, 99, 12}},
    {1036, {234, 54, 99, 12}}, {1051, {234, 72, 99, 12}}, {1050, {234, 89, 99, 12}}, {1039, {234, 107, 99, 12}},
    {1037, {407, 20, 79, 12}}, {1052, {407, 38, 79, 12}}, {1053, {407, 55, 80, 12}}, {1054, {407, 71, 79, 12}},
    {1055, {407, 88, 79, 12}}, {1040, {66, 133, 99, 12}}, {1069, {66, 152, 99, 12}}, {1038, {66, 170, 99, 12}},
    {1044, {66, 189, 99, 12}}, {1033, {66, 207, 99, 12}}, {1046, {66, 225, 99, 12}}, {1047, {66, 243, 99, 12}},
    {1048, {66, 262, 99, 12}}, {1049, {234, 133, 99, 12}}, {1058, {234, 152, 99, 12}}, {1070, {234, 170, 99, 12}},
    {1045, {432, 141, 67, 12}}, {1056, {432, 157, 51, 12}}, {1012, {432, 173, 51, 12}}, {1043, {432, 189, 67, 12}},
    {1104, {443, 205, 57, 12}}, {1061, {432, 222, 51, 12}}, {1014, {432, 238, 67, 12}}, {1114, {432, 254, 66, 12}},
    {1171, {234, 189, 99, 12}},
};

struct LabelDef {
    int id;
    const char* text;
    DialogRect r;
    int edit;  // the control it names
};

// Rows are found by nothing but iteration, so their order is free. For text fields the label and
// edit ids repeat the pairs of ComInfoTextFields(); keep both tables in step. The dates, numbers
// and lists have rows only here.
const LabelDef kLabels[] = {
    {1338, "Project Name", {8, 22, 55, 8}, 1041},
    {1339, "Project Address", {8, 39, 55, 8}, 1029},
    {1340, "Structure Type", {8, 56, 55, 8}, 1042},
    {1341, "Building Layers", {8, 73, 55, 8}, 1030},
    {1342, "Building Area", {8, 90, 55, 8}, 1031},
    {1343, "Starting Date", {8, 108, 55, 8}, 1068},
    {1359, "Design Unit", {8, 210, 55, 8}, 1033},
    {1355, "Commissioned Unit", {8, 133, 55, 8}, 1040},
    {1356, "Commission Date", {8, 152, 55, 8}, 1069},
    {1357, "Supervision Unit", {8, 170, 55, 8}, 1038},
    {1358, "Monitoring Unit", {8, 191, 55, 8}, 1044},
    {1360, "Construction Unit", {8, 226, 55, 8}, 1046},
    {1361, "Building Unit", {8, 244, 55, 8}, 1047},
    {1362, "Contractor", {8, 263, 55, 8}, 1048},
    {1321, "Detection Unit", {177, 22, 55, 8}, 1034},
    {1345, "Unit Address", {177, 37, 55, 8}, 1035},
    {1346, "Qualification No.", {177, 54, 55, 8}, 1036},
    {1347, "Contacts", {177, 72, 55, 8}, 1051},
    {1348, "Telephone", {177, 89, 55, 8}, 1050},
    {1349, "Zip Code", {177, 107, 55, 8}, 1039},
    {1363, "Prospecting Unit", {177, 133, 55, 8}, 1049},
    {1364, "Report No.", {177, 152, 55, 8}, 1058},
    {1365, "Reporting Date", {177, 170, 55, 8}, 1070},
    {1366, "Test Basis", {177, 189, 55, 8}, 1171},
    {1350, "Instrument Model", {345, 23, 60, 8}, 1037},
    {1351, "Instrument No.", {345, 40, 60, 8}, 1052},
    {1352, "Verification No.", {345, 58, 60, 8}, 1053},
    {1353, "Tester", {345, 74, 60, 8}, 1054},
    {1354, "Qualification No.", {345, 90, 60, 8}, 1055},
    {1367, "Total Piles", {347, 143, 80, 8}, 1045},
    {1368, "Designed Pile Length", {347, 159, 80, 8}, 1056},
    {1369, "Pile Diameter", {347, 175, 80, 8}, 1012},
    {1370, "Pile End Bearing Stratum", {347, 191, 80, 8}, 1043},
    {1371, "Designed Strength Grade", {347, 206, 80, 8}, 1104},
    {1372, "Designed Bearing Value for a Single Pile", {347, 222, 80, 16}, 1061},
    {1373, "Pile Type", {347, 241, 80, 8}, 1014},
    {1374, "Other Pile Types", {347, 256, 80, 8}, 1114},
};

// Maps a control to its member in v, so reading and filling share one mapping. The nullptr for
// other ids is what lets PutNumber go on to the float fields.
int* intField(ComInfoValues& v, int ctrl)
{
    switch (ctrl) {
    case 1030: return &v.m_nStoreys;
    case 1045: return &v.m_nTotalPiles;
    default: return nullptr;
    }
}

float* floatField(ComInfoValues& v, int ctrl)
{
    switch (ctrl) {
    case 1031: return &v.m_fBuildingArea;
    case 1056: return &v.m_fDesignLength;
    case 1012: return &v.m_fDiameter;
    case 1061: return &v.m_fBearingValue;
    default: return nullptr;
    }
}

// ReadControls dereferences the result of intField and floatField unchecked, so an id added to one
// of these two lists needs a case in the matching function.
const int kIntEdits[] = {1030, 1045};
const int kFloatEdits[] = {1031, 1056, 1012, 1061};
// The numbers checked at each keystroke. 1030 and 1031 are not among them and are checked only
// when OK reads the controls.
const int kCheckedNumbers[] = {1045, 1056, 1012, 1061};

// Takes an int on purpose: the test has to see the value before it is narrowed.
bool fitsInt16(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

}

// The position of a row is also the index of its text in ComInfoValues::texts. Rows can be
// reordered freely, since the texts are sized and walked by this same table, but the limit has to
// stay the width of the record's field.
const std::vector<ComInfoTextField>& ComInfoTextFields()
{
    static const std::vector<ComInfoTextField> fields = {
        {1041, 1338, "Project Name", 50, XOQ_FIELD(m_szProjectName)},
        {1029, 1339, "Project Address", 100, XOQ_FIELD(m_szProjectAddress)},
        {1042, 1340, "Structure Type", 50, XOQ_FIELD(m_szStructureType)},
        {1033, 1359, "Design Unit", 100, XOQ_FIELD(m_szDesignUnit)},
        {1034, 1321, "Detection Unit", 100, XOQ_FIELD(m_szTestingUnit)},
        {1035, 1345, "Unit Address", 100, XOQ_FIELD(m_szUnitAddress)},
        {1036, 1346, "Qualification No.", 20, XOQ_FIELD(m_szQualificationNo)},
        {1051, 1347, "Contacts", 20, XOQ_FIELD(m_szContact)},
        {1050, 1348, "Telephone", 20, XOQ_FIELD(m_szTelephone)},
        {1039, 1349, "Zip Code", 10, XOQ_FIELD(m_szZipCode)},
        {1037, 1350, "Instrument Model", 20, XOQ_FIELD(m_szInstrumentModel)},
        {1052, 1351, "Instrument No.", 20, XOQ_FIELD(m_szInstrumentNo)},
        {1053, 1352, "Verification No.", 20, XOQ_FIELD(m_szVerificationNo)},
        {1054, 1353, "Tester", 20, XOQ_FIELD(m_szTester)},
        {1055, 1354, "Qualification No.", 20, XOQ_FIELD(m_szTesterCertNo)},
        {1040, 1355, "Commissioned Unit", 100, XOQ_FIELD(m_szCommissioningUnit)},
        {1038, 1357, "Supervision Unit", 100, XOQ_FIELD(m_szSupervisionUnit)},
        {1044, 1358, "Monitoring Unit", 100, XOQ_FIELD(m_szMonitoringUnit)},
        {1046, 1360, "Construction Unit", 100, XOQ_FIELD(m_szConstructionUnit)},
        {1047, 1361, "Building Unit", 100, XOQ_FIELD(m_szBuildingUnit)},
        {1048, 1362, "Contractor", 100, XOQ_FIELD(m_szContractor)},
        {1049, 1363, "Prospecting Unit", 100, XOQ_FIELD(m_szProspectingUnit)},
        {1058, 1364, "Report No.", 20, XOQ_FIELD(m_szReportNo)},
        {1171, 1366, "Test Basis", 30, XOQ_FIELD(m_szTestBasis)},
        {1043, 1370, "Pile End Bearing Stratum", 100, XOQ_FIELD(m_szBearingStratum)},
        {1114, 1374, "Other Pile Types", 20, XOQ_FIELD(m_szOtherPileType)},
    };
    return fields;
}

namespace {

// The length limit of a text field's edit; 0 for other edits.
int textLimit(int edit)
{
    // buildField takes the 0 as "no length limit"; the number edits such as 1030 come out this
    // way.
    for (const ComInfoTextField& f : ComInfoTextFields())
        if (f.edit == edit)
            return f.limit;
    return 0;
}

}

// Sizes texts to the table, so that each index of the table is valid in a default-constructed
// object as well. The grade text matches the default m_nGrade of 20.
ComInfoValues::ComInfoValues() : texts(ComInfoTextFields().size())
{
    const QDate today = QDate::currentDate();
    m_StartDate = m_CommissionDate = m_ReportDate = today;
    m_strGrade = QStringLiteral("20");
}

QString& ComInfoValues::Text(int edit)
{
    const auto& fields = ComInfoTextFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].edit == edit)
            return texts[i];
    // An id outside the table gets a shared empty string, not a dangling reference. It is cleared
    // at each call, so whatever a caller wrote through an earlier reference is gone and reaches no
    // record.
    static QString none;
    none.clear();
    return none;
}

int GradeNumber(const QString& text) { return StrToInt(CStringToAnsiText(text).toStdString()); }

// Needs 16 readable bytes at field16, with or without a terminator among them. The local copy adds
// one at index 16, so the parser stops even when the field is full.
QDate DateFromRecordText(const char* field16)
{
    char text[17];
    std::memcpy(text, field16, 16);
    text[16] = '\0';
    const int64_t t = ParseDateString(text);
    if (t == -1)
        return QDate::currentDate();
    // The seconds are turned into a date in local time, so the calendar day follows the machine's
    // time zone.
    const QDate d = QDateTime::fromSecsSinceEpoch(t).date();
    return d.isValid() ? d : QDate::currentDate();
}

QString RecordDateText(const QDate& date)
{
    // The zero padding keeps the text at a fixed length: 5 March 2024 gives 2024年03月05日, 11
    // characters. With two bytes for each Chinese character that is 14 bytes, which fits the
    // 16-byte field.
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

ComInfoValues ComInfoValues::FromRecord(const CQevComInfo& record)
{
    CQevComInfo r = record;  // the accessors hand out writable fields
    ComInfoValues v;
    const auto& fields = ComInfoTextFields();
    for (size_t i = 0; i < fields.size(); ++i)
        v.texts[i] = CQevPileInfo::FieldText(fields[i].field(r), fields[i].limit);
    v.m_StartDate = DateFromRecordText(r.m_szStartDate);
    v.m_CommissionDate = DateFromRecordText(r.m_szCommissionDate);
    v.m_ReportDate = DateFromRecordText(r.m_szReportDate);
    v.m_nStoreys = r.m_nStoreys;
    v.m_fBuildingArea = r.m_fBuildingArea;
    v.m_nTotalPiles = r.m_nTotalPiles;
    v.m_fDesignLength = r.m_fDesignLength;
    v.m_fDiameter = r.m_fDiameter;
    v.m_fBearingValue = r.m_fBearingValue;
    // Number and text are set together, 30 giving "30", because OK stores the number while the
    // combo box shows the text.
    v.m_nGrade = r.m_nStrengthGrade;
    v.m_strGrade = QString::number(r.m_nStrengthGrade);
    v.m_nPileType = r.m_nPileType;
    return v;
}

// Overwrites only the fields the dialog edits; everything else in the record stays as it was, so
// the caller should pass the record it wants updated and not an empty one.
void ComInfoValues::StoreInto(CQevComInfo& record) const
{
    auto storeDate = [](const QDate& d, char* field) {
        QString s = RecordDateText(d);
        CStringToAnsi(s, field, 16);
    };
    storeDate(m_StartDate, record.m_szStartDate);
    storeDate(m_CommissionDate, record.m_szCommissionDate);
    storeDate(m_ReportDate, record.m_szReportDate);
    const auto& fields = ComInfoTextFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        QString s = texts[i];
        // With a limit of 50, a text of 50 characters is cut to 49 and one of 49 is kept whole.
        // The edit itself accepts 50, so the cut happens here.
        if (s.size() >= fields[i].limit)
            s.truncate(fields[i].limit - 1);
        CStringToAnsi(s, fields[i].field(record), fields[i].limit);
    }
    // The cast would turn 40000 into -25536. accept() therefore checks storeys, total piles and
    // grade before it calls this; another caller has to do the same.
    record.m_nStoreys = int16_t(m_nStoreys);
    record.m_fBuildingArea = m_fBuildingArea;
    record.m_nTotalPiles = int16_t(m_nTotalPiles);
    record.m_fDesignLength = m_fDesignLength;
    record.m_fDiameter = m_fDiameter;
    record.m_fBearingValue = m_fBearingValue;
    record.m_nPileType = int16_t(m_nPileType);
    record.m_nStrengthGrade = int16_t(m_nGrade);
}

CDIALOGCOMINFO::CDIALOGCOMINFO(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    buildControls();
}

CDIALOGCOMINFO::~CDIALOGCOMINFO() = default;

// The order matters: the edits come before the labels, which look them up as buddies, and the
// connections come last because they use the pointers that buildField sets.
void CDIALOGCOMINFO::buildControls()
{
    DialogBuilder b(this, "Project Information", 507, 285);

    b.add<QGroupBox>(1334, {5, 5, 165, 121}, "Basic Information");
    b.add<QGroupBox>(1335, {173, 5, 164, 121}, "Detection Unit Info");
    b.add<QGroupBox>(1336, {341, 5, 162, 121}, "Pile Tester Information");
    b.add<QGroupBox>(1337, {341, 131, 162, 142}, "Pile Info");
    for (const Place& p : kEditPlaces)
        buildField(b, p.id, p.r);
    buildButtons(b);
    buildLabels(b);

    b.add<QCheckBox>(1290, {199, 204, 134, 12}, "K460 Pile Dynamic Tester")->hide();
    // Lists ids in the order Tab visits them. 1114 and 1171 come after the OK and Cancel buttons
    // (1 and 2), unlike their place in kEditPlaces.
    SetTemplateTabOrder(this, {1041, 1029, 1042, 1030, 1031, 1068, 1034, 1035, 1036, 1051, 1050, 1039, 1037, 1052,
                               1053, 1054, 1055, 1040, 1069, 1038, 1044, 1033, 1046, 1047, 1048, 1049, 1058, 1070,
                               1045, 1056, 1012, 1043, 1104, 1061, 1014, 1083, 1084, 1, 2, 1114, 1171, 1290});

    // activated and textEdited fire only on the user's action, not when code sets an index or a
    // text. PutControls can thus fill the controls without running these handlers and changing
    // m_Values halfway through.
    connect(m_pPileType, qOverload<int>(&QComboBox::activated), this, &CDIALOGCOMINFO::OnPileTypeChanged);
    connect(m_pGrade, qOverload<int>(&QComboBox::activated), this, &CDIALOGCOMINFO::OnGradeChosen);
    connect(m_pGrade->lineEdit(), &QLineEdit::textEdited, this, &CDIALOGCOMINFO::OnGradeEdited);
    for (int id : kCheckedNumbers)
        connect(findControlAs<QLineEdit>(this, id), &QLineEdit::textEdited, this, [this, id] { OnNumberEdited(id); });
}

// The id decides the widget: three date pickers, the grade and pile type lists, and a line edit
// for everything else. The pickers and lists are also kept in members, which the rest of the class
// uses without a null check, so each of these ids must appear in kEditPlaces.
void CDIALOGCOMINFO::buildField(DialogBuilder& b, int id, DialogRect r)
{
    if (id == 1068 || id == 1069 || id == 1070) {
        auto* d = b.add<QDateEdit>(id, r);
        d->setCalendarPopup(true);
        (id == 1068 ? m_pStartDate : id == 1069 ? m_pCommissionDate : m_pReportDate) = d;
    } else if (id == 1104) {
        m_pGrade = b.add<QComboBox>(id, r);
        m_pGrade->setEditable(true);
        m_pGrade->setInsertPolicy(QComboBox::NoInsert);
        // No completion: it would take the Enter that belongs to the default button.
        m_pGrade->setCompleter(nullptr);
        // Offers 5, 10, 15 up to 100, twenty entries. Other grades can be typed, and NoInsert
        // keeps them from being added to the list.
        for (int g = 5; g <= 100; g += 5)
            m_pGrade->addItem(QString::number(g));
        m_pGrade->lineEdit()->setMaxLength(10);
    } else if (id == 1014) {
        m_pPileType = b.add<QComboBox>(id, r);
    } else if (const int limit = textLimit(id)) {
        b.add<QLineEdit>(id, r)->setMaxLength(limit);
    } else {
        b.add<QLineEdit>(id, r);
    }
}

void CDIALOGCOMINFO::buildButtons(DialogBuilder& b)
{
    QPushButton* restore = b.add<QPushButton>(1083, {195, 230, 56, 22}, "Default");
    QPushButton* read = b.add<QPushButton>(1084, {276, 230, 56, 22}, "Read");
    b.addOkCancel({195, 258, 56, 22}, {276, 258, 56, 22});
    connect(restore, &QPushButton::clicked, this, &CDIALOGCOMINFO::OnDefault);
    connect(read, &QPushButton::clicked, this, &CDIALOGCOMINFO::OnRead);
}

void CDIALOGCOMINFO::buildLabels(DialogBuilder& b)
{
    for (const LabelDef& l : kLabels) {
        auto* label = b.add<QLabel>(l.id, l.r, QString::fromUtf8(l.text));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels are 8 units high for one line; only 1372, at 16, has room to wrap.
        label->setWordWrap(l.r.h > 8);
        label->setBuddy(findControl(this, l.edit));
    }
    b.add<QLabel>(-1, {483, 157, 16, 8}, "(m)");
    b.add<QLabel>(-1, {483, 173, 18, 8}, "(mm)");
    b.add<QLabel>(-1, {483, 223, 18, 8}, "(kN)");
    b.add<QLabel>(-1, {432, 206, 10, 8}, " C");
}

void CDIALOGCOMINFO::OnInitDialog()
{
    // The index in this list is the pile type stored in the record. Strings 0 to 6 take indexes 0
    // to 6 and string 124 lands on 7, which is kOtherPileType, so adding or moving an entry
    // changes the meaning of stored records. Clearing first keeps a repeated initialisation from
    // doubling the list.
    m_pPileType->clear();
    for (int n = 0; n <= 6; ++n)
        m_pPileType->addItem(LoadLangString(n, m_strIniPath));
    m_pPileType->addItem(LoadLangString(124, m_strIniPath));
    FitListItems(m_pPileType);
    for (QDateEdit* d : {m_pStartDate, m_pCommissionDate, m_pReportDate})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Without a record the lists and date formats are still set up, but no values are put into the
    // controls.
    if (!m_pComInfo)
        return;
    FillFrom(*m_pComInfo);
}

// Shared by initialisation, Default and Read. m_Values has to be replaced first, since both calls
// after it read from there. Everything typed so far is overwritten, and *m_pComInfo is not
// written.
void CDIALOGCOMINFO::FillFrom(const CQevComInfo& record)
{
    m_Values = ComInfoValues::FromRecord(record);
    PutControls();
    EnableOtherType();
}

void CDIALOGCOMINFO::EnableOtherType()
{
    // The free-text pile type is open only while "other" is chosen. Disabling the edit does not
    // clear it, so its text is still read and stored.
    findControl(this, 1114)->setEnabled(m_Values.m_nPileType == kOtherPileType);
}

bool CDIALOGCOMINFO::ReadControls(ComInfoValues& out)
{
    // Starts from m_Values because not everything comes from a control: m_nGrade is kept current
    // by the grade handlers, and the pile type may have no selection. out is assigned only at the
    // end, so a number that fails to parse leaves it untouched.
    ComInfoValues v = m_Values;
    const auto& fields = ComInfoTextFields();
    for (size_t i = 0; i < fields.size(); ++i)
        v.texts[i] = findControlAs<QLineEdit>(this, fields[i].edit)->text();
    v.m_StartDate = m_pStartDate->date();
    v.m_CommissionDate = m_pCommissionDate->date();
    v.m_ReportDate = m_pReportDate->date();
    for (int id : kIntEdits)
        if (!ddx::getInt(findControlAs<QLineEdit>(this, id), *intField(v, id)))
            return false;
    for (int id : kFloatEdits)
        if (!ddx::getFloat(findControlAs<QLineEdit>(this, id), *floatField(v, id)))
            return false;
    // A pile type outside the list, say 9, is shown as no selection (index -1). Skipping the
    // assignment then keeps the 9 instead of replacing it with -1.
    if (m_pPileType->currentIndex() >= 0)
        v.m_nPileType = m_pPileType->currentIndex();
    v.m_strGrade = m_pGrade->currentText();
    out = v;
    return true;
}

void CDIALOGCOMINFO::PutControls()
{
    const auto& fields = ComInfoTextFields();
    for (size_t i = 0; i < fields.size(); ++i)
        findControlAs<QLineEdit>(this, fields[i].edit)->setText(m_Values.texts[i]);
    m_pStartDate->setDate(m_Values.m_StartDate);
    m_pCommissionDate->setDate(m_Values.m_CommissionDate);
    m_pReportDate->setDate(m_Values.m_ReportDate);
    for (int id : kIntEdits)
        PutNumber(id);
    for (int id : kFloatEdits)
        PutNumber(id);
    // -1 clears the selection, so an unknown type from a record is not shown as some other type.
    m_pPileType->setCurrentIndex(m_Values.m_nPileType >= 0 && m_Values.m_nPileType < m_pPileType->count()
                                     ? m_Values.m_nPileType
                                     : -1);
    m_pGrade->setEditText(m_Values.m_strGrade);
}

void CDIALOGCOMINFO::PutNumber(int ctrl)
{
    auto* edit = findControlAs<QLineEdit>(this, ctrl);
    // Each id belongs to one of the two mappings at most; an id in neither leaves the edit alone.
    if (int* i = intField(m_Values, ctrl))
        ddx::setInt(edit, *i);
    else if (float* f = floatField(m_Values, ctrl))
        ddx::setFloat(edit, *f);
}

// The new type has to be in m_Values before EnableOtherType, which looks there and not at the
// list.
void CDIALOGCOMINFO::OnPileTypeChanged(int index)
{
    if (index >= 0)
        m_Values.m_nPileType = index;
    EnableOtherType();
}

// Choosing an entry sets the edit's text from code, which sends no textEdited, so this handler has
// to update the number as well as OnGradeEdited.
void CDIALOGCOMINFO::OnGradeChosen(int index)
{
    if (index < 0)
        return;
    m_Values.m_strGrade = m_pGrade->itemText(index);
    m_Values.m_nGrade = GradeNumber(m_Values.m_strGrade);
}

// Runs at each keystroke, so the number passes through partial values: typing 25 gives 2, then 25.
// Text without a leading number gives 0.
void CDIALOGCOMINFO::OnGradeEdited(const QString& text)
{
    m_Values.m_strGrade = text;
    m_Values.m_nGrade = GradeNumber(text);
}

void CDIALOGCOMINFO::OnNumberEdited(int ctrl)
{
    auto* edit = findControlAs<QLineEdit>(this, ctrl);
    // A negative result means the text is rejected. Accepted text is not copied to m_Values here,
    // so the value put back below is the one from the last fill: with 12 loaded and 123 typed, a
    // rejected character brings back 12.
    if (CheckNumberString(edit->text()) >= 0)
        return;
    ShowLangMessage(296);
    // Only this field returns to its former value; what was typed elsewhere stays.
    PutNumber(ctrl);
}

// Reads the settings file anew at each click, into a local object, so the dialog shows the
// template as it is on disk. Nothing is written back to the settings.
void CDIALOGCOMINFO::OnDefault()
{
    CIniData settings;
    settings.Read(programFile(QString::fromLatin1(CIniData::FileName)));
    FillFrom(settings.m_ComInfo);
}

void CDIALOGCOMINFO::OnRead()
{
    const QString path = prompt().chooseOpenFile(FileDialogTitle(FileDialogKind::Open), QString(),
                                                 LoadLangString(55, m_strIniPath), kProjectExtension);
    // An empty path means that no file was chosen; the dialog stays as it is.
    if (path.isEmpty())
        return;
    // Loading goes into a local record, so a file that fails halfway cannot leave the dialog with
    // a mix of old and new values.
    CQevComInfo record;
    const FileStatus status = loadWithArchive(path, [&](Archive& ar) { record.Load(ar); });
    // This case comes first because it has its own message naming the path. The general test below
    // is also true for it and would report a bad format instead.
    if (status.code == FileStatus::CannotOpen) {
        ShowLangMessage(56, {path});
        return;
    }
    if (!status) {
        // A file that ends inside the record: say so and keep what the dialog shows.
        prompt().message(QString::fromLatin1(kBadFileText), Prompt::Icon::Warning);
        return;
    }
    FillFrom(record);
}

// Each failed check returns before QDialog::accept(), so the dialog stays open with what was
// typed, and neither m_Values nor the record has changed.
void CDIALOGCOMINFO::accept()
{
    ComInfoValues v;
    if (!ReadControls(v))
        return;
    // The project name is the one text that must be filled in. Only an empty text is refused; a
    // single space passes.
    if (v.Text(1041).isEmpty()) {
        ShowLangMessage(54);
        return;
    }
    // The record keeps 16-bit numbers: a larger one would be stored as another number.
    const struct {
        int ctrl;
        int value;
    } narrowed[] = {{1030, v.m_nStoreys}, {1045, v.m_nTotalPiles}, {1104, v.m_nGrade}};
    for (const auto& n : narrowed) {
        if (fitsInt16(n.value))
            continue;
        // The loop stops at the first value out of range, in the order storeys, total piles,
        // grade. 40000 piles, for instance, exceeds 32767, so the message shows both bounds and
        // the focus moves to edit 1045.
        ShowLangMessage(297, {int(INT16_MIN), int(INT16_MAX)});
        findControl(this, n.ctrl)->setFocus();
        return;
    }
    // Reached only after all checks, so the three numbers tested above keep their value when
    // StoreInto narrows them.
    m_Values = v;
    if (m_pComInfo)
        m_Values.StoreInto(*m_pComInfo);
    // Set at every successful OK, even when no value differs from before or when there is no
    // record to store into.
    m_bModified = 1;
    QDialog::accept();
}
