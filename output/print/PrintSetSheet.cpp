#include "PrintSetSheet.h"

#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "common/controls/FontCombo.h"
#include "common/controls/SortListCtrl.h"
#include "common/controls/SpinButtonCtrl.h"
#include "platform/CtrlId.h"
#include "platform/Ddx.h"
#include "platform/DialogUnits.h"
#include "platform/ProfileFile.h"
#include "platform/Prompt.h"
#include "records/QevPileInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

namespace xoq {
namespace {

// The pages' size in dialog units; all three pages share it, as the sheet's tabs do.
constexpr int kPageW = 341;
constexpr int kPageH = 262;

// Stores text, cut to limit characters, in a narrow field of width bytes.
void storeText(QString text, int limit, char* field, int width)
{
    text.truncate(limit);
    CStringToAnsi(text, field, width);
}

int clampTo(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

void setRadio(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

void setList(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// The list's index, or what it was when nothing is chosen.
void getList(const QComboBox* list, int& index)
{
    if (list->currentIndex() >= 0)
        index = list->currentIndex();
}

void fillList(QComboBox* list, const QString& ini, int first, int last)
{
    list->clear();
    for (int n = first; n <= last; ++n)
        list->addItem(LoadLangString(n, ini));
}

// A list heading of the form "text,width"; a text without its width gets the 80 the
// headings are laid out for.
QString headingOf(const QString& message)
{
    return message.contains(u',') ? message : message + QStringLiteral(",80");
}

QString titleOf(int idd, const QString& ini, const char* fallback)
{
    const QString t = ProfileFile::getString(ini, QStringLiteral("String"), QStringLiteral("IDD%1_Title").arg(idd));
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}

// ---- CPrintSetPage

CPrintSetPage::CPrintSetPage(int idd, const QString& iniPath, int languageFlag, QWidget* parent)
    : QWidget(parent), m_strIniPath(iniPath), m_nLanguageFlag(languageFlag), m_nIDD(idd)
{
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(kPageW, kPageH));
}

CPrintSetPage::~CPrintSetPage() = default;

void CPrintSetPage::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    OnInitDialog();
}

QString CPrintSetPage::Msg(int n) const { return LoadLangString(n, m_strIniPath); }

QLineEdit* CPrintSetPage::AddEdit(int id, int x, int y, int w, int h)
{
    auto* e = new QLineEdit(this);
    setCtrlId(e, id);
    DialogUnits(font()).place(e, x, y, w, h);
    return e;
}

CSpinButtonCtrl* CPrintSetPage::AddSpin(int id, QLineEdit* buddy, int x, int y, int w, int h)
{
    auto* s = new CSpinButtonCtrl(this);
    setCtrlId(s, id);
    DialogUnits(font()).place(s, x, y, w, h);
    s->SetBuddy(buddy);
    return s;
}

QCheckBox* CPrintSetPage::AddCheck(int id, const char* text, int x, int y, int w, int h)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    setCtrlId(c, id);
    DialogUnits(font()).place(c, x, y, w, h);
    return c;
}

QComboBox* CPrintSetPage::AddList(int id, int x, int y, int w, int h)
{
    auto* c = new QComboBox(this);
    setCtrlId(c, id);
    DialogUnits(font()).place(c, x, y, w, h);
    return c;
}

QWidget* CPrintSetPage::AddLabel(int id, const char* text, int x, int y, int w, int h, QWidget* buddy)
{
    auto* l = new QLabel(QString::fromUtf8(text), this);
    setCtrlId(l, id);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (buddy)
        l->setBuddy(buddy);
    DialogUnits(font()).place(l, x, y, w, h);
    return l;
}

void CPrintSetPage::AddGroup(int id, const char* text, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(QString::fromUtf8(text), this);
    setCtrlId(g, id);
    DialogUnits(font()).place(g, x, y, w, h);
    g->lower();
}

QPushButton* CPrintSetPage::AddButton(int id, const char* text, int x, int y, int w, int h)
{
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    setCtrlId(b, id);
    b->setAutoDefault(false);
    DialogUnits(font()).place(b, x, y, w, h);
    return b;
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
    std::vector<int> numbers(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        if (!GetField(fields[i], numbers[i]))
            return false;
    for (size_t i = 0; i < fields.size(); ++i)
        *Value(fields[i].edit) = numbers[i];
    return true;
}

void CPrintSetPage::ShowFields(const std::vector<PrintSetField>& fields)
{
    for (const PrintSetField& f : fields)
        ddx::setInt(findControlAs<QLineEdit>(this, f.edit), *Value(f.edit));
}

// ---- CPGeneralPage

namespace {

const int kGeneralChecks[] = {1205, 1206, 1207, 1208, 1200, 1201, 1283, 1297};

}

CPGeneralPage::CPGeneralPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

const std::vector<PrintSetField>& CPGeneralPage::Fields()
{
    static const std::vector<PrintSetField> fields = {
        {1209, 1215, 2, 50, true}, {1210, 1216, 2, 50, true}, {1211, 1217, 2, 50, true},
        {1212, 1218, 2, 50, true}, {1213, 1219, 2, 50, true}, {1233, 0, 1, 0, true},
        {1234, 0, 1, 0, true},     {1220, 1221, 1, 10, false}, {1222, 1223, 1, 2, false},
        {1224, 1225, 0, 10, true}, {1226, 1227, 0, 10, true},  {1228, 1229, 0, 5, true},
    };
    return fields;
}

int* CPGeneralPage::Value(int ctrl)
{
    switch (ctrl) {
    case 1209: return &m_nMarginTop;
    case 1210: return &m_nMarginBottom;
    case 1211: return &m_nMarginLeft;
    case 1212: return &m_nMarginRight;
    case 1213: return &m_nGutter;
    case 1233: return &m_nPaperWidth;
    case 1234: return &m_nPaperHeight;
    case 1220: return &m_nRows;
    case 1222: return &m_nColumns;
    case 1224: return &m_nRowSpacing;
    case 1226: return &m_nColumnSpacing;
    case 1228: return &m_nCurveWidth;
    case 1205: return &m_bWaveform;
    case 1206: return &m_bSpectrum;
    case 1207: return &m_bSummaryTable;
    case 1208: return &m_bDefectsDiagram;
    case 1200: return &m_bXGrid;
    case 1201: return &m_bYGrid;
    case 1283: return &m_bSelectedOnly;
    case 1297: return &m_bPileShape;
    default: return nullptr;
    }
}

void CPGeneralPage::buildControls()
{
    // Margins, then the paper, on the left; the layout of the blocks and what is printed on
    // the right.
    AddGroup(1420, "Margins(mm)", 7, 7, 160, 110);
    struct Row {
        int label, edit, spin;
        const char* text;
    };
    const Row margins[] = {{1421, 1209, 1215, "Top:"},
                           {1422, 1210, 1216, "Bottom:"},
                           {1423, 1211, 1217, "Left:"},
                           {1424, 1212, 1218, "Right:"},
                           {1425, 1213, 1219, "Gutter:"}};
    int y = 20;
    for (const Row& r : margins) {
        QLineEdit* e = AddEdit(r.edit, 84, y, 30, 12);
        AddSpin(r.spin, e, 114, y, 10, 12);
        AddLabel(r.label, r.text, 14, y + 2, 66, 8, e);
        y += 15;
    }
    m_pGutterPos = AddList(1214, 84, y, 76, 12);
    AddLabel(1426, "Gutter Position", 14, y + 2, 66, 8, m_pGutterPos);

    AddGroup(1433, "Paper", 7, 122, 160, 104);
    m_pPaper = AddList(1230, 84, 135, 76, 12);
    AddLabel(1434, "Paper Type", 14, 137, 66, 8, m_pPaper);
    AddLabel(1436, "Direction", 14, 153, 66, 8, nullptr);
    m_pOrientation = new QButtonGroup(this);
    auto radio = [&](QButtonGroup* group, int index, int id, const char* text, int x, int ry, int w) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        setCtrlId(r, id);
        DialogUnits(font()).place(r, x, ry, w, 10);
        group->addButton(r, index);
        return r;
    };
    radio(m_pOrientation, 0, 1231, "Longitudinal", 84, 152, 76);
    radio(m_pOrientation, 1, 1232, "Horizontal", 84, 166, 76);
    QLineEdit* width = AddEdit(1233, 84, 185, 36, 12);
    AddLabel(1435, "Width", 14, 187, 66, 8, width);
    QLineEdit* height = AddEdit(1234, 84, 203, 36, 12);
    AddLabel(1437, "Height", 14, 205, 66, 8, height);

    AddGroup(1427, "Print Format", 174, 7, 160, 92);
    const Row format[] = {{1429, 1220, 1221, "Number of Lines"},
                          {1430, 1222, 1223, "Number of Columns"},
                          {1386, 1224, 1225, "Line Spacing"},
                          {1428, 1226, 1227, "Column Spacing"},
                          {1431, 1228, 1229, "Curve Width"}};
    y = 20;
    for (const Row& r : format) {
        QLineEdit* e = AddEdit(r.edit, 268, y, 30, 12);
        AddSpin(r.spin, e, 298, y, 10, 12);
        AddLabel(r.label, r.text, 181, y + 2, 84, 8, e);
        y += 15;
    }

    AddGroup(1432, "Print Range and Content", 174, 104, 160, 122);
    m_pRange = new QButtonGroup(this);
    radio(m_pRange, 0, 1204, "All Piles", 181, 117, 80);
    radio(m_pRange, 1, 1203, "Current Pile", 264, 117, 66);
    AddCheck(1205, "Waveform", 181, 133, 80, 10);
    AddCheck(1206, "Spectrum", 264, 133, 66, 10);
    AddCheck(1207, "Summary Table", 181, 147, 80, 10);
    AddCheck(1200, "Print X Grid", 264, 147, 66, 10);
    AddCheck(1297, "Pile-shape Diagram", 181, 161, 80, 10);
    AddCheck(1201, "Print Y Grid", 264, 161, 66, 10);
    AddCheck(1208, "Defects Diagram", 181, 175, 80, 10);
    AddCheck(1283, "Print Only the Selected Waveform", 181, 195, 149, 10);

    connect(m_pOrientation, &QButtonGroup::idClicked, this, [this](int) { OnOrientation(); });
    connect(m_pPaper, qOverload<int>(&QComboBox::activated), this, [this](int) { OnPaperChanged(); });
    connect(findControlAs<QRadioButton>(this, 1204), &QRadioButton::clicked, this, &CPGeneralPage::OnAllPiles);
    connect(findControlAs<QRadioButton>(this, 1203), &QRadioButton::clicked, this, &CPGeneralPage::OnCurrentPile);
    connect(findControlAs<QCheckBox>(this, 1297), &QCheckBox::clicked, this, &CPGeneralPage::OnPileShape);
}

void CPGeneralPage::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath);
    fillList(m_pGutterPos, m_strIniPath, 46, 47);
    fillList(m_pPaper, m_strIniPath, 48, 50);
    FitDialogTexts(this);

    // Values the pages do not offer come in at the nearest one they do.
    const CPrnPara& p = *m_pPrnPara;
    m_nMarginTop = clampTo(p.m_nMarginTop, 2, 50);
    m_nMarginBottom = clampTo(p.m_nMarginBottom, 2, 50);
    m_nMarginLeft = clampTo(p.m_nMarginLeft, 2, 50);
    m_nMarginRight = clampTo(p.m_nMarginRight, 2, 50);
    m_nGutter = clampTo(p.m_nGutter, 2, 50);
    m_nGutterPos = clampTo(p.m_nGutterPos, 0, 1);
    m_nPaper = clampTo(p.m_nPaper, 0, 2);
    m_nOrientation = p.m_nOrientation != 0 ? 1 : 0;
    m_nPaperHeight = std::max(0, p.m_nPaperHeight);
    m_nPaperWidth = std::max(0, p.m_nPaperWidth);
    UpdatePaperSize();
    m_nRows = clampTo(p.m_nRows, 1, 10);
    m_nColumns = clampTo(p.m_nColumns, 1, 2);
    m_nRowSpacing = clampTo(p.m_nRowSpacing, 0, 10);
    m_nColumnSpacing = clampTo(p.m_nColumnSpacing, 0, 10);
    m_nCurveWidth = clampTo(p.m_nCurveWidth, 0, 5);

    m_bWaveform = 1;
    findControl(this, 1205)->setEnabled(false);
    m_bSpectrum = p.m_bSpectrum != 0;
    m_bSummaryTable = p.m_bSummaryTable != 0;

    m_bPileShape = p.m_bPileShape != 0;
    m_bDefectsDiagram = p.m_bDefectsDiagram != 0;
    findControl(this, 1208)->setEnabled(m_bPileShape != 0);
    if (!m_bPileShape)
        m_bDefectsDiagram = 0;

    m_bXGrid = p.m_bXGrid != 0;
    m_bYGrid = p.m_bYGrid != 0;
    m_bSelectedOnly = p.m_bSelectedOnly != 0;
    m_nRange = p.m_nRange != 0 ? 1 : 0;

    findControl(this, 1204)->setEnabled(m_nProjectState != 0);
    if (m_nProjectState == 0) {
        m_nRange = 1;
        m_bSummaryTable = 0;
    }
    findControl(this, 1207)->setEnabled(m_nValidPiles > 1);

    SetSpinRanges(Fields());
    ShowValues();
}

void CPGeneralPage::UpdatePaperSize()
{
    findControl(this, 1233)->setEnabled(m_nPaper == 2);
    findControl(this, 1234)->setEnabled(m_nPaper == 2);
    // B5 is 180 by 250 here, not the 176 by 250 of the standard.
    if (m_nPaper == 0) {
        m_nPaperWidth = m_nOrientation == 0 ? 210 : 297;
        m_nPaperHeight = m_nOrientation == 0 ? 297 : 210;
    } else if (m_nPaper == 1) {
        m_nPaperWidth = m_nOrientation == 0 ? 180 : 250;
        m_nPaperHeight = m_nOrientation == 0 ? 250 : 180;
    }
}

void CPGeneralPage::ReadChoices()
{
    getList(m_pGutterPos, m_nGutterPos);
    getList(m_pPaper, m_nPaper);
    if (m_pOrientation->checkedId() >= 0)
        m_nOrientation = m_pOrientation->checkedId();
    if (m_pRange->checkedId() >= 0)
        m_nRange = m_pRange->checkedId();
    for (int id : kGeneralChecks)
        *Value(id) = findControlAs<QCheckBox>(this, id)->isChecked() ? 1 : 0;
}

bool CPGeneralPage::ReadValues()
{
    if (!ReadFields(Fields()))
        return false;
    ReadChoices();
    return true;
}

void CPGeneralPage::ShowChoices()
{
    setList(m_pGutterPos, m_nGutterPos);
    setList(m_pPaper, m_nPaper);
    setRadio(m_pOrientation, m_nOrientation);
    setRadio(m_pRange, m_nRange);
    for (int id : kGeneralChecks)
        findControlAs<QCheckBox>(this, id)->setChecked(*Value(id) != 0);
}

void CPGeneralPage::ShowPaperSize()
{
    ddx::setInt(findControlAs<QLineEdit>(this, 1233), m_nPaperWidth);
    ddx::setInt(findControlAs<QLineEdit>(this, 1234), m_nPaperHeight);
}

void CPGeneralPage::ShowValues()
{
    ShowFields(Fields());
    ShowChoices();
}

void CPGeneralPage::StoreValues()
{
    CPrnPara& p = *m_pPrnPara;
    p.m_nMarginTop = m_nMarginTop;
    p.m_nMarginBottom = m_nMarginBottom;
    p.m_nMarginLeft = m_nMarginLeft;
    p.m_nMarginRight = m_nMarginRight;
    p.m_nGutter = m_nGutter;
    p.m_nGutterPos = m_nGutterPos;
    p.m_nPaper = m_nPaper;
    p.m_nOrientation = m_nOrientation;
    p.m_nPaperHeight = m_nPaperHeight;
    p.m_nPaperWidth = m_nPaperWidth;
    p.m_nRange = m_nRange;
    p.m_nRows = m_nRows;
    p.m_nColumns = m_nColumns;
    p.m_nRowSpacing = m_nRowSpacing;
    p.m_nColumnSpacing = m_nColumnSpacing;
    p.m_nCurveWidth = m_nCurveWidth;
    p.m_bWaveform = 1;
    p.m_bSpectrum = m_bSpectrum;
    p.m_bSummaryTable = m_bSummaryTable;
    p.m_bPileShape = int16_t(m_bPileShape);
    p.m_bDefectsDiagram = m_bDefectsDiagram;
    p.m_bXGrid = m_bXGrid;
    p.m_bYGrid = m_bYGrid;
    p.m_bSelectedOnly = int16_t(m_bSelectedOnly);
}

void CPGeneralPage::SetDefaults()
{
    m_nMarginTop = 20;
    m_nMarginBottom = 15;
    m_nMarginLeft = 20;
    m_nMarginRight = 15;
    m_nGutter = 5;
    m_nGutterPos = 0;
    m_nPaper = 0;
    m_nOrientation = 0;
    m_nPaperHeight = 297;
    m_nPaperWidth = 210;
    m_nRows = 5;
    m_nColumns = 1;
    m_nRowSpacing = 2;
    m_nColumnSpacing = 2;
    m_nCurveWidth = 1;
    m_nRange = 0;
    m_bWaveform = 1;
    m_bSpectrum = 0;
    m_bSummaryTable = 0;
    m_bDefectsDiagram = 0;
    m_bXGrid = 0;
    m_bYGrid = 0;
    m_bSelectedOnly = 1;
    m_bPileShape = 1;
    ShowValues();
}

void CPGeneralPage::OnOrientation()
{
    ReadChoices();
    UpdatePaperSize();
    ShowChoices();
    // Custom paper keeps the width and height as they stand in the edits.
    if (m_nPaper != 2)
        ShowPaperSize();
}

void CPGeneralPage::OnPaperChanged() { OnOrientation(); }

void CPGeneralPage::OnAllPiles() { findControl(this, 1207)->setEnabled(m_nValidPiles > 1); }

void CPGeneralPage::OnCurrentPile()
{
    ReadChoices();
    findControl(this, 1207)->setEnabled(false);
    m_bSummaryTable = 0;
    ShowChoices();
}

void CPGeneralPage::OnPileShape()
{
    ReadChoices();
    findControl(this, 1208)->setEnabled(m_bPileShape != 0);
    if (!m_bPileShape)
        m_bDefectsDiagram = 0;
    ShowChoices();
}

// ---- CPHeaderPage

namespace {

const int kHeaderChecks[] = {1235, 1240, 1245};
const int kHeaderLists[] = {1236, 1237, 1241, 1246};

}

CPHeaderPage::CPHeaderPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

const std::vector<PrintSetField>& CPHeaderPage::Fields()
{
    static const std::vector<PrintSetField> fields = {
        {1238, 1239, 1, 100, false}, {1242, 1243, 2, 10, false}, {1247, 1248, 2, 10, false}};
    return fields;
}

int* CPHeaderPage::Value(int ctrl)
{
    switch (ctrl) {
    case 1235: return &m_bPageNumber;
    case 1236: return &m_nPageNumberPos;
    case 1237: return &m_nPageNumberFormat;
    case 1238: return &m_nFirstPageNumber;
    case 1240: return &m_bHeader;
    case 1241: return &m_nHeaderAlign;
    case 1242: return &m_nHeaderHeight;
    case 1245: return &m_bFooter;
    case 1246: return &m_nFooterAlign;
    case 1247: return &m_nFooterHeight;
    default: return nullptr;
    }
}

QString CPHeaderPage::DefaultFont() const
{
    return m_nLanguageFlag == 1 ? QStringLiteral("Arial") : QStringLiteral("黑体");
}

void CPHeaderPage::buildControls()
{
    AddGroup(1438, "Page", 7, 7, 327, 56);
    AddCheck(1235, "Print Page", 14, 21, 100, 10);
    QLineEdit* first = AddEdit(1238, 262, 19, 30, 12);
    AddSpin(1239, first, 292, 19, 10, 12);
    AddLabel(1441, "Starting Page", 174, 21, 84, 8, first);
    QComboBox* pos = AddList(1236, 84, 39, 82, 12);
    AddLabel(1439, "Page Location", 14, 41, 66, 8, pos);
    QComboBox* format = AddList(1237, 262, 39, 66, 12);
    AddLabel(1440, "Page Format", 174, 41, 84, 8, format);

    auto band = [&](int top, int group, const char* title, int check, const char* checkText, int alignLabel,
                    int align, int heightLabel, int height, int spin, int textLabel, const char* textText,
                    int text) {
        AddGroup(group, title, 7, top, 327, 56);
        AddCheck(check, checkText, 14, top + 14, 100, 10);
        QComboBox* a = AddList(align, 158, top + 12, 56, 12);
        AddLabel(alignLabel, "Location", 116, top + 14, 40, 8, a);
        QLineEdit* h = AddEdit(height, 262, top + 12, 30, 12);
        AddSpin(spin, h, 292, top + 12, 10, 12);
        AddLabel(heightLabel, "Height", 220, top + 14, 38, 8, h);
        QLineEdit* t = AddEdit(text, 84, top + 32, 243, 12);
        t->setMaxLength(kTextLimit);
        AddLabel(textLabel, textText, 14, top + 34, 66, 8, t);
    };
    band(68, 1442, "Header", 1240, "Print Header", 1443, 1241, 1444, 1242, 1243, 1445, "Header Content", 1244);
    band(129, 1446, "Footer", 1245, "Print Footer", 1447, 1246, 1448, 1247, 1248, 1449, "Footer Content", 1249);

    m_pFont = new CFontCombo(this);
    setCtrlId(m_pFont, 1250);
    DialogUnits(font()).place(m_pFont, 112, 194, 140, 12);
    AddLabel(1450, "Header and Footer Font", 14, 196, 94, 8, m_pFont);

    connect(findControlAs<QCheckBox>(this, 1235), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
    connect(findControlAs<QCheckBox>(this, 1240), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
    connect(findControlAs<QCheckBox>(this, 1245), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
}

void CPHeaderPage::OnInitDialog()
{
    fillList(findControlAs<QComboBox>(this, 1237), m_strIniPath, 34, 39);
    fillList(findControlAs<QComboBox>(this, 1236), m_strIniPath, 40, 45);
    fillList(findControlAs<QComboBox>(this, 1241), m_strIniPath, 31, 33);
    fillList(findControlAs<QComboBox>(this, 1246), m_strIniPath, 31, 33);
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);

    CPrnPara& p = *m_pPrnPara;
    m_bPageNumber = p.m_bPageNumber != 0;
    m_nPageNumberPos = clampTo(p.m_nPageNumberPos, 0, 5);
    m_nPageNumberFormat = clampTo(p.m_nPageNumberFormat, 0, 5);
    m_nFirstPageNumber = clampTo(p.m_nFirstPageNumber, 1, 100);
    m_bHeader = p.m_bHeader != 0;
    m_nHeaderAlign = clampTo(p.m_nHeaderAlign, 0, 2);
    m_nHeaderHeight = clampTo(p.m_nHeaderHeight, 2, 10);
    m_strHeader = CQevPileInfo::FieldText(p.m_szHeader);
    m_bFooter = p.m_bFooter != 0;
    m_nFooterAlign = clampTo(p.m_nFooterAlign, 0, 2);
    m_nFooterHeight = clampTo(p.m_nFooterHeight, 2, 10);
    m_strFooter = CQevPileInfo::FieldText(p.m_szFooter);
    SetSpinRanges(Fields());

    // The English interface prints its bands in Arial, from now on whatever the sheet's end.
    if (m_nLanguageFlag == 1)
        CQevPileInfo::SetField(p.m_szFont, QStringLiteral("Arial"));
    m_strFont = CQevPileInfo::FieldText(p.m_szFont);
    m_pFont->m_strFaceName = m_strFont;
    m_pFont->FillFontList();

    EnableControls();
    ShowValues();
}

void CPHeaderPage::EnableControls()
{
    for (int id : {1236, 1237, 1238})
        findControl(this, id)->setEnabled(m_bPageNumber != 0);
    for (int id : {1241, 1242, 1244})
        findControl(this, id)->setEnabled(m_bHeader != 0);
    if (m_bHeader && m_strHeader.isEmpty())
        m_strHeader = m_strDefaultHeader;
    for (int id : {1246, 1247, 1249})
        findControl(this, id)->setEnabled(m_bFooter != 0);
    if (m_bFooter && m_strFooter.isEmpty())
        m_strFooter = m_strDefaultFooter;
    m_pFont->setEnabled(m_bPageNumber || m_bHeader || m_bFooter);
}

void CPHeaderPage::ReadChoices()
{
    for (int id : kHeaderChecks)
        *Value(id) = findControlAs<QCheckBox>(this, id)->isChecked() ? 1 : 0;
    for (int id : kHeaderLists)
        getList(findControlAs<QComboBox>(this, id), *Value(id));
    m_strHeader = findControlAs<QLineEdit>(this, 1244)->text();
    m_strFooter = findControlAs<QLineEdit>(this, 1249)->text();
    m_strFont = m_pFont->currentText();
}

bool CPHeaderPage::ReadValues()
{
    if (!ReadFields(Fields()))
        return false;
    ReadChoices();
    return true;
}

void CPHeaderPage::ShowChoices()
{
    for (int id : kHeaderChecks)
        findControlAs<QCheckBox>(this, id)->setChecked(*Value(id) != 0);
    for (int id : kHeaderLists)
        setList(findControlAs<QComboBox>(this, id), *Value(id));
    findControlAs<QLineEdit>(this, 1244)->setText(m_strHeader);
    findControlAs<QLineEdit>(this, 1249)->setText(m_strFooter);
    m_pFont->SetFaceText(m_strFont);
}

void CPHeaderPage::ShowValues()
{
    ShowFields(Fields());
    ShowChoices();
}

void CPHeaderPage::StoreValues()
{
    CPrnPara& p = *m_pPrnPara;
    p.m_bPageNumber = m_bPageNumber;
    p.m_nPageNumberPos = m_nPageNumberPos;
    p.m_nPageNumberFormat = m_nPageNumberFormat;
    p.m_nFirstPageNumber = m_nFirstPageNumber;
    p.m_bHeader = m_bHeader;
    p.m_nHeaderAlign = m_nHeaderAlign;
    p.m_nHeaderHeight = m_nHeaderHeight;
    storeText(m_strHeader, kTextLimit, p.m_szHeader, sizeof p.m_szHeader);
    p.m_bFooter = m_bFooter;
    p.m_nFooterAlign = m_nFooterAlign;
    p.m_nFooterHeight = m_nFooterHeight;
    storeText(m_strFooter, kTextLimit, p.m_szFooter, sizeof p.m_szFooter);
    storeText(m_strFont, kFontLimit, p.m_szFont, sizeof p.m_szFont);
}

void CPHeaderPage::SetDefaults()
{
    m_nHeaderAlign = 0;
    m_nFooterAlign = 0;
    m_strFont = DefaultFont();
    m_nPageNumberPos = 0;
    m_nPageNumberFormat = 0;
    m_bPageNumber = 1;
    m_bHeader = 1;
    m_bFooter = 1;
    m_nHeaderHeight = 5;
    m_nFooterHeight = 5;
    m_strHeader.clear();
    m_strFooter.clear();
    m_nFirstPageNumber = 1;
    EnableControls();
    ShowValues();
}

void CPHeaderPage::OnSwitch(bool showAfter)
{
    ReadChoices();
    EnableControls();
    if (showAfter)
        ShowChoices();
}

// ---- CPTableHeadPage

namespace {

const int kLabelChecks[] = {1256, 1257, 1258, 1255, 1259, 1491};
const int kDefaultItems[] = {2, 12, 4, 13, 15, 18};

}

CPTableHeadPage::CPTableHeadPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

const std::vector<PrintSetField>& CPTableHeadPage::Fields()
{
    static const std::vector<PrintSetField> fields = {{1253, 1254, 2, 50, false}};
    return fields;
}

std::vector<int> CPTableHeadPage::ChosenIds(const CPrnPara& para)
{
    const int count = std::clamp<int64_t>(para.m_nItemCount, 0,
                                          std::min<int64_t>(CPrnPara::MaxItems, int64_t(para.m_ItemIds.size())));
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        if (para.m_ItemIds[size_t(i)] < uint32_t(CPrnPara::MaxItems))
            ids.push_back(int(para.m_ItemIds[size_t(i)]));
    return ids;
}

int* CPTableHeadPage::Value(int ctrl)
{
    switch (ctrl) {
    case 1253: return &m_nRowHeight;
    case 1256: return &m_bPrintPileName;
    case 1257: return &m_bPrintLength;
    case 1258: return &m_bPrintVelocity;
    case 1255: return &m_bPrintSerialNo;
    case 1259: return &m_bPrintSignalType;
    case 1491: return &m_bPrintInitialVelocity;
    default: return nullptr;
    }
}

QString CPTableHeadPage::DefaultFont() const
{
    return m_nLanguageFlag == 1 ? QStringLiteral("Arial") : QStringLiteral("楷体");
}

void CPTableHeadPage::buildControls()
{
    const DialogUnits du(font());
    auto list = [&](int id, int x, int y, int w, int h) {
        auto* l = new CSortListCtrl(this);
        setCtrlId(l, id);
        l->m_Header->setSectionsClickable(false);
        // The heading's width is the least the column gets: the item names are wider.
        l->m_Header->setStretchLastSection(true);
        l->setRootIsDecorated(false);
        du.place(l, x, y, w, h);
        l->installEventFilter(this);
        return l;
    };
    m_pPrintable = list(1260, 7, 7, 128, 112);
    const int bx = 142, bw = 56;
    AddButton(1263, "Add", bx, 10, bw, 14);
    AddButton(1267, "Add All", bx, 28, bw, 14);
    AddButton(1262, "Remove", bx, 46, bw, 14);
    AddButton(1264, "Move Up", bx, 64, bw, 14);
    AddButton(1265, "Move Down", bx, 82, bw, 14);
    AddButton(1266, "Clear", bx, 100, bw, 14);
    m_pChosen = list(1261, 206, 7, 128, 112);

    AddCheck(1256, "Print Pile Name", 7, 125, 128, 10)->setEnabled(false);
    AddCheck(1257, "Print Pile Length", 7, 138, 128, 10);
    AddCheck(1258, "Print Wave Velocity", 7, 151, 128, 10);
    AddCheck(1491, "Print Initial Vel.", 17, 164, 118, 10);
    AddCheck(1255, "Print Waveform Serial No.", 7, 177, 128, 10);
    AddCheck(1259, "Print Signal Type", 7, 190, 128, 10);

    m_pFont = new CFontCombo(this);
    setCtrlId(m_pFont, 1252);
    du.place(m_pFont, 222, 126, 112, 12);
    AddLabel(1451, "Header Font", 142, 128, 76, 8, m_pFont);
    m_pAlign = AddList(1251, 222, 144, 70, 12);
    AddLabel(1452, "Word Alignment", 142, 146, 76, 8, m_pAlign);
    QLineEdit* rowHeight = AddEdit(1253, 222, 162, 30, 12);
    AddSpin(1254, rowHeight, 252, 162, 10, 12);
    AddLabel(1453, "Table Row Height", 142, 164, 76, 8, rowHeight);
    AddLabel(-1, "(mm)", 266, 164, 24, 8, nullptr);

    AddGroup(1454, "Other Header Info", 7, 204, 327, 54);
    AddLabel(1455, "Header Title", 14, 215, 58, 8, nullptr);
    AddLabel(1456, "Header Content", 76, 215, 90, 8, nullptr);
    AddLabel(1457, "Header Title", 174, 215, 58, 8, nullptr);
    AddLabel(1458, "Header Content", 236, 215, 90, 8, nullptr);
    for (int k = 1; k <= 6; ++k) {
        const int col = (k - 1) % 2, row = (k - 1) / 2;
        const int x = 14 + col * 160, y = 225 + row * 11;
        AddEdit(1267 + k, x, y, 60, 10)->setMaxLength(kTitleLimit);
        AddEdit(1273 + k, x + 62, y, 90, 10)->setMaxLength(kContentLimit);
    }

    connect(findControlAs<QPushButton>(this, 1262), &QPushButton::clicked, this, &CPTableHeadPage::OnRemove);
    connect(findControlAs<QPushButton>(this, 1263), &QPushButton::clicked, this, &CPTableHeadPage::OnAdd);
    connect(findControlAs<QPushButton>(this, 1267), &QPushButton::clicked, this, &CPTableHeadPage::OnAddAll);
    connect(findControlAs<QPushButton>(this, 1264), &QPushButton::clicked, this, &CPTableHeadPage::OnMoveUp);
    connect(findControlAs<QPushButton>(this, 1265), &QPushButton::clicked, this, &CPTableHeadPage::OnMoveDown);
    connect(findControlAs<QPushButton>(this, 1266), &QPushButton::clicked, this, &CPTableHeadPage::OnClear);
    connect(findControlAs<QCheckBox>(this, 1258), &QCheckBox::clicked, this, &CPTableHeadPage::OnPrintVelocity);
    connect(m_pPrintable, &QTreeWidget::itemSelectionChanged, this, &CPTableHeadPage::OnPrintableClicked);
    connect(m_pChosen, &QTreeWidget::itemSelectionChanged, this, &CPTableHeadPage::OnChosenClicked);
    connect(m_pPrintable, &CSortListCtrl::rowDoubleClicked, this, [this](int) { OnAdd(); });
    connect(m_pChosen, &CSortListCtrl::rowDoubleClicked, this, [this](int) { OnRemove(); });
}

CListString CPTableHeadPage::ItemOf(int id) const
{
    for (const CListString& item : m_arrItems)
        if (item.m_nValue == id)
            return item;
    CListString item;
    item.m_nValue = id;
    item.m_strText = Msg(CPrnPara::ItemTextBase + id);
    return item;
}

void CPTableHeadPage::OnInitDialog()
{
    fillList(m_pAlign, m_strIniPath, 31, 33);
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);

    m_pPrintable->SetHeadings(headingOf(Msg(71)));
    m_pChosen->SetHeadings(headingOf(Msg(72)));
    if (m_arrItems.empty())
        for (int id = 0; id < CPrnPara::MaxItems; ++id)
            m_arrItems.push_back(ItemOf(id));
    for (const CListString& item : m_arrItems)
        m_pPrintable->AddItem(item.m_strText);
    m_pPrintable->SetItemSelected(0, true);
    m_pPrintable->SetFocusedItem(0);

    CPrnPara& p = *m_pPrnPara;
    m_arrChosen.clear();
    for (int id : ChosenIds(p))
        m_arrChosen.push_back(ItemOf(id));
    FillChosenList();
    UpdateButtons();

    m_bPrintPileName = 1;
    m_bPrintLength = p.m_bPrintLength != 0;
    m_bPrintVelocity = p.m_bPrintVelocity != 0;
    m_bPrintSerialNo = p.m_bPrintSerialNo != 0;
    m_bPrintSignalType = p.m_bPrintSignalType != 0;
    m_nRowHeight = clampTo(p.m_nRowHeight, 2, 50);
    m_nTableAlign = clampTo(p.m_nTableAlign, 0, 2);
    m_bPrintInitialVelocity = p.m_bPrintInitialVelocity != 0;
    findControl(this, 1491)->setEnabled(m_bPrintVelocity != 0);

    for (int i = 0; i < 6; ++i) {
        m_strContent[i] = CQevPileInfo::FieldText(p.m_szContent[i]);
        m_strTitle[i] = CQevPileInfo::FieldText(p.m_szTitle[i]);
    }

    if (m_nLanguageFlag == 1)
        CQevPileInfo::SetField(p.m_szTableFont, QStringLiteral("Arial"));
    m_strFont = CQevPileInfo::FieldText(p.m_szTableFont);
    m_pFont->m_strFaceName = m_strFont;
    m_pFont->FillFontList();

    SetSpinRanges(Fields());
    ShowValues();
}

void CPTableHeadPage::FillChosenList()
{
    m_pChosen->DeleteAllItems();
    for (const CListString& item : m_arrChosen)
        m_pChosen->AddItem(item.m_strText);
    if (m_nCurrent >= 0 && m_nCurrent < m_pChosen->GetItemCount()) {
        m_pChosen->SetItemSelected(m_nCurrent, true);
        m_pChosen->SetFocusedItem(m_nCurrent);
    }
}

void CPTableHeadPage::UpdateButtons()
{
    auto enable = [&](int id, bool on) { findControl(this, id)->setEnabled(on); };
    const int count = int(m_arrChosen.size());
    if (m_nFocusList == 1) {
        enable(1263, false);
        enable(1262, m_nChosenSelected != 0);
        const bool one = m_nChosenSelected == 1 && count > 1;
        enable(1264, one && m_nCurrent > 0 && m_nCurrent < count);
        enable(1265, one && m_nCurrent >= 0 && m_nCurrent < count - 1);
    } else {
        enable(1263, m_nPrintableSelected != 0);
        enable(1262, false);
        enable(1264, false);
        enable(1265, false);
    }
    enable(1267, true);
    enable(1266, true);
}

bool CPTableHeadPage::IsChosen(int id) const
{
    return std::any_of(m_arrChosen.begin(), m_arrChosen.end(), [id](const CListString& c) { return c.m_nValue == id; });
}

void CPTableHeadPage::OnAdd()
{
    const std::vector<int> rows = m_pPrintable->GetSelectedRows();
    m_nPrintableSelected = int(rows.size());
    if (rows.empty())
        return;
    for (int row : rows)
        if (row >= 0 && row < int(m_arrItems.size()) && !IsChosen(m_arrItems[size_t(row)].m_nValue))
            m_arrChosen.push_back(m_arrItems[size_t(row)]);
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnAddAll()
{
    for (const CListString& item : m_arrItems)
        if (!IsChosen(item.m_nValue))
            m_arrChosen.push_back(item);
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnRemove()
{
    const std::vector<int> rows = m_pChosen->GetSelectedRows();
    m_nChosenSelected = int(rows.size());
    if (rows.empty())
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(m_arrChosen.size()))
            m_arrChosen.erase(m_arrChosen.begin() + *it);
    if (m_nCurrent > int(m_arrChosen.size()) - 1)
        m_nCurrent = int(m_arrChosen.size()) - 1;
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnMoveUp()
{
    ReadChoices();
    const int count = int(m_arrChosen.size());
    if (count < 2 || m_nCurrent < 1 || m_nCurrent >= count)
        return;
    const CListString item = m_arrChosen[size_t(m_nCurrent)];
    m_arrChosen.erase(m_arrChosen.begin() + m_nCurrent);
    --m_nCurrent;
    m_arrChosen.insert(m_arrChosen.begin() + m_nCurrent, item);
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnMoveDown()
{
    ReadChoices();
    const int count = int(m_arrChosen.size());
    if (count < 2 || m_nCurrent < 0 || m_nCurrent >= count - 1)
        return;
    const CListString item = m_arrChosen[size_t(m_nCurrent)];
    m_arrChosen.erase(m_arrChosen.begin() + m_nCurrent);
    ++m_nCurrent;
    m_arrChosen.insert(m_arrChosen.begin() + m_nCurrent, item);
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnClear()
{
    m_arrChosen.clear();
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnPrintableClicked()
{
    m_nPrintableSelected = int(m_pPrintable->GetSelectedRows().size());
    UpdateButtons();
}

void CPTableHeadPage::OnChosenClicked()
{
    const std::vector<int> rows = m_pChosen->GetSelectedRows();
    m_nChosenSelected = int(rows.size());
    if (rows.empty())
        return;
    m_nCurrent = rows.back();
    UpdateButtons();
}

void CPTableHeadPage::OnListFocus(int list)
{
    m_nFocusList = list;
    UpdateButtons();
}

bool CPTableHeadPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_pPrintable)
            OnListFocus(0);
        else if (watched == m_pChosen)
            OnListFocus(1);
    }
    return CPrintSetPage::eventFilter(watched, event);
}

void CPTableHeadPage::OnPrintVelocity()
{
    ReadChoices();
    findControl(this, 1491)->setEnabled(m_bPrintVelocity != 0);
    if (!m_bPrintVelocity)
        m_bPrintInitialVelocity = 0;
    ShowChoices();
}

void CPTableHeadPage::ReadChoices()
{
    for (int id : kLabelChecks)
        *Value(id) = findControlAs<QCheckBox>(this, id)->isChecked() ? 1 : 0;
    getList(m_pAlign, m_nTableAlign);
    for (int k = 0; k < 6; ++k) {
        m_strTitle[k] = findControlAs<QLineEdit>(this, 1268 + k)->text();
        m_strContent[k] = findControlAs<QLineEdit>(this, 1274 + k)->text();
    }
    m_strFont = m_pFont->currentText();
}

bool CPTableHeadPage::ReadValues()
{
    if (!ReadFields(Fields()))
        return false;
    ReadChoices();
    return true;
}

void CPTableHeadPage::ShowChoices()
{
    for (int id : kLabelChecks)
        findControlAs<QCheckBox>(this, id)->setChecked(*Value(id) != 0);
    setList(m_pAlign, m_nTableAlign);
    for (int k = 0; k < 6; ++k) {
        findControlAs<QLineEdit>(this, 1268 + k)->setText(m_strTitle[k]);
        findControlAs<QLineEdit>(this, 1274 + k)->setText(m_strContent[k]);
    }
    m_pFont->SetFaceText(m_strFont);
}

void CPTableHeadPage::ShowValues()
{
    ShowFields(Fields());
    ShowChoices();
}

void CPTableHeadPage::StoreValues()
{
    CPrnPara& p = *m_pPrnPara;
    p.m_nItemCount = int32_t(m_arrChosen.size());
    p.m_ItemIds.resize(m_arrChosen.size());
    for (size_t i = 0; i < m_arrChosen.size(); ++i)
        p.m_ItemIds[i] = uint32_t(m_arrChosen[i].m_nValue);
    for (int k = 0; k < 6; ++k) {
        storeText(m_strContent[k], kContentLimit, p.m_szContent[k], sizeof p.m_szContent[k]);
        storeText(m_strTitle[k], kTitleLimit, p.m_szTitle[k], sizeof p.m_szTitle[k]);
    }
    p.m_bPrintPileName = m_bPrintPileName;
    p.m_bPrintLength = m_bPrintLength;
    p.m_bPrintVelocity = m_bPrintVelocity;
    p.m_bPrintSerialNo = m_bPrintSerialNo;
    p.m_bPrintSignalType = m_bPrintSignalType;
    p.m_nRowHeight = m_nRowHeight;
    p.m_nTableAlign = m_nTableAlign;
    p.m_bPrintInitialVelocity = int16_t(m_bPrintInitialVelocity);
    storeText(m_strFont, kFontLimit, p.m_szTableFont, sizeof p.m_szTableFont);
}

void CPTableHeadPage::SetDefaults()
{
    m_bPrintPileName = m_bPrintLength = m_bPrintVelocity = m_bPrintSerialNo = m_bPrintSignalType = 1;
    m_strFont = DefaultFont();
    for (int k = 0; k < 6; ++k) {
        m_strContent[k].clear();
        m_strTitle[k].clear();
    }
    m_nRowHeight = 3;
    m_nTableAlign = 0;
    m_bPrintInitialVelocity = 0;
    findControl(this, 1491)->setEnabled(m_bPrintVelocity != 0);
    m_arrChosen.clear();
    for (int id : kDefaultItems) {
        CListString item;
        item.m_nValue = id;
        item.m_strText = Msg(CPrnPara::ItemTextBase + id);
        m_arrChosen.push_back(item);
    }
    FillChosenList();
    UpdateButtons();
    ShowValues();
}

// ---- CPrintSetSheet

CPrintSetSheet::CPrintSetSheet(const QString& caption, const QString& iniPath, int languageFlag, QWidget* parent)
    : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowTitle(caption);
    setFont(dialogFont());
    const DialogUnits du(font());
    m_pTabs = new QTabWidget(this);
    m_pGeneralPage = new CPGeneralPage(iniPath, languageFlag);
    m_pHeaderPage = new CPHeaderPage(iniPath, languageFlag);
    m_pTableHeadPage = new CPTableHeadPage(iniPath, languageFlag);
    m_pTabs->addTab(m_pGeneralPage, titleOf(CPGeneralPage::IDD, iniPath, "General"));
    m_pTabs->addTab(m_pHeaderPage, titleOf(CPHeaderPage::IDD, iniPath, "Header and Footer"));
    m_pTabs->addTab(m_pTableHeadPage, titleOf(CPTableHeadPage::IDD, iniPath, "Header Information"));
    const QSize tabs = m_pTabs->minimumSizeHint();
    m_pTabs->setGeometry(du.x(7), du.y(7), tabs.width(), tabs.height());

    const QRect t = m_pTabs->geometry();
    const QSize button = du.size(50, 14);
    const int y = t.bottom() + 1 + du.y(7);
    auto make = [&](int id, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        setCtrlId(b, id);
        b->setAutoDefault(false);
        b->setGeometry(QRect(QPoint(x, y), button));
        return b;
    };
    m_pCancel = make(2, QStringLiteral("Cancel"), t.right() + 1 - button.width());
    m_pOk = make(1, QStringLiteral("OK"), m_pCancel->x() - du.x(4) - button.width());
    m_pOk->setDefault(true);
    // The Default button: as large as OK, on its line, level with the tabs' left edge.
    m_btnDefault = make(kDefaultButton, QStringLiteral("Default"), t.left());
    setFixedSize(t.right() + 1 + du.x(7), y + button.height() + du.y(7));
    QWidget::setTabOrder(m_pTabs, m_btnDefault);
    QWidget::setTabOrder(m_btnDefault, m_pOk);
    QWidget::setTabOrder(m_pOk, m_pCancel);

    SetPrnPara(&m_Unbound);
    connect(m_pOk, &QPushButton::clicked, this, &CPrintSetSheet::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CPrintSetSheet::reject);
    connect(m_btnDefault, &QPushButton::clicked, this, &CPrintSetSheet::OnDefault);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPrintSetSheet::OnTabChanged);
}

CPrintSetSheet::~CPrintSetSheet() = default;

void CPrintSetSheet::SetPrnPara(CPrnPara* para)
{
    m_pGeneralPage->m_pPrnPara = para;
    m_pHeaderPage->m_pPrnPara = para;
    m_pTableHeadPage->m_pPrnPara = para;
}

CPrintSetPage* CPrintSetSheet::GetPage(int index) const
{
    switch (index) {
    case 0: return m_pGeneralPage;
    case 1: return m_pHeaderPage;
    case 2: return m_pTableHeadPage;
    default: return nullptr;
    }
}

int CPrintSetSheet::GetActiveIndex() const { return m_nActive; }

void CPrintSetSheet::OnInitDialog()
{
    m_pOk->setText(LoadLangString(282, m_strIniPath));
    m_pCancel->setText(LoadLangString(283, m_strIniPath));
    m_btnDefault->setText(LoadLangString(87, m_strIniPath));
    ActivatePage(m_pTabs->currentIndex());
}

void CPrintSetSheet::ActivatePage(int index)
{
    CPrintSetPage* page = GetPage(index);
    if (!page)
        return;
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    m_nActive = index;
    page->Create();
}

void CPrintSetSheet::OnTabChanged(int index)
{
    if (m_bSwitching)
        return;
    CPrintSetPage* left = GetPage(m_nActive);
    if (left && left->IsCreated() && index != m_nActive && !left->ReadValues()) {
        // The page with the refused value stays in front.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    ActivatePage(index);
}

bool CPrintSetSheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    if (index == m_nActive) {
        GetPage(index)->Create();
        return true;
    }
    m_pTabs->setCurrentIndex(index);
    return m_nActive == index;
}

void CPrintSetSheet::OnDefault()
{
    if (prompt().ask(LoadLangString(88, m_strIniPath), Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    // Every page gets its defaults, so every page writes them on OK; what stood in the pages
    // before is replaced, so it is not read on the way.
    const int remembered = m_nActive;
    for (int i = 0; i < 3; ++i) {
        ActivatePage(i);
        GetPage(i)->SetDefaults();
    }
    ActivatePage(remembered);
}

void CPrintSetSheet::accept()
{
    std::vector<int> order{m_nActive};
    for (int i = 0; i < 3; ++i)
        if (i != m_nActive)
            order.push_back(i);
    for (int i : order) {
        CPrintSetPage* page = GetPage(i);
        if (!page->IsCreated())
            continue;
        if (!page->ReadValues()) {
            if (i != m_nActive)
                ActivatePage(i);
            return;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (GetPage(i)->IsCreated())
            GetPage(i)->StoreValues();
    QDialog::accept();
}

}
