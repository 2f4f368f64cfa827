/*
 * Lets the user choose and order the pile header items that print, and edit the other settings of
 * the table heading, on copies held in the page's members. The constructor builds the controls;
 * OnInitDialog loads the print parameters into the members and shows them. The list handlers
 * change m_arrChosen and then call FillChosenList and UpdateButtons, so the array, not the list
 * widget, holds the choice. ReadValues takes the controls into the members and StoreValues writes
 * the members to the parameters, so edits reach the record in that order.
 */
#include "PTableHeadPage.h"

#include "common/controls/FontCombo.h"
#include "common/controls/SortListCtrl.h"
#include "platform/CtrlId.h"
#include "records/QevPileInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace xoq {

namespace {

// A list heading of the form "text,width"; a text without its width gets the 80 the
// headings are laid out for.
QString headingOf(const QString& message)
{
    return message.contains(u',') ? message : message + QStringLiteral(",80");
}

// ReadChoices and ShowChoices dereference Value(id) for each of these without a null test, so an
// id added here needs its case in Value() and a check box in buildControls.
const int kLabelChecks[] = {1256, 1257, 1258, 1255, 1259, 1491};
const int kDefaultItems[] = {2, 12, 4, 13, 15, 18};

}

CPTableHeadPage::CPTableHeadPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

// The limits 2 and 50 for the row height are repeated in the clamp of OnInitDialog; change both
// together.
const std::vector<PrintSetField>& CPTableHeadPage::Fields()
{
    static const std::vector<PrintSetField> fields = {{1253, 1254, 2, 50, false}};
    return fields;
}

// The order of the record is kept and duplicates stay. A negative count gives an empty list; a
// count of 30 with 6 stored ids reads 6. The ids are compared unsigned, so a negative id stored
// there counts as a huge one and drops out.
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

// Ties a control id to the member behind it. Lists, texts and the font have no entry and are moved
// by ReadChoices and ShowChoices directly.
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
    DialogBuilder b(this);
    m_pPrintable = b.add<CSortListCtrl>(1260, {7, 7, 128, 112});
    const int bx = 142, bw = 56;
    AddButton(1263, "Add", {bx, 10, bw, 14});
    AddButton(1267, "Add All", {bx, 28, bw, 14});
    AddButton(1262, "Remove", {bx, 46, bw, 14});
    AddButton(1264, "Move Up", {bx, 64, bw, 14});
    AddButton(1265, "Move Down", {bx, 82, bw, 14});
    AddButton(1266, "Clear", {bx, 100, bw, 14});
    m_pChosen = b.add<CSortListCtrl>(1261, {206, 7, 128, 112});
    // Row numbers serve as indexes into m_arrItems and m_arrChosen, so the rows must stay in the
    // order of the arrays; hence headings that take no clicks. The event filter reports which list
    // got the focus.
    for (CSortListCtrl* l : {m_pPrintable, m_pChosen}) {
        l->m_Header->setSectionsClickable(false);
        // The heading's width is the least the column gets: the item names are wider.
        l->m_Header->setStretchLastSection(true);
        l->setRootIsDecorated(false);
        l->installEventFilter(this);
    }

    // Disabled because the pile name is not optional: OnInitDialog sets its flag to 1 whatever the
    // record holds.
    b.addCheck(1256, {7, 125, 128, 10}, "Print Pile Name")->setEnabled(false);
    b.addCheck(1257, {7, 138, 128, 10}, "Print Pile Length");
    b.addCheck(1258, {7, 151, 128, 10}, "Print Wave Velocity");
    b.addCheck(1491, {17, 164, 118, 10}, "Print Initial Vel.");
    b.addCheck(1255, {7, 177, 128, 10}, "Print Waveform Serial No.");
    b.addCheck(1259, {7, 190, 128, 10}, "Print Signal Type");

    m_pFont = b.add<CFontCombo>(1252, {222, 126, 112, 12});
    AddLabel(1451, "Header Font", {142, 128, 76, 8}, m_pFont);
    m_pAlign = b.add<QComboBox>(1251, {222, 144, 70, 12});
    AddLabel(1452, "Word Alignment", {142, 146, 76, 8}, m_pAlign);
    auto* rowHeight = b.add<QLineEdit>(1253, {222, 162, 30, 12});
    AddSpin(1254, rowHeight, {252, 162, 10, 12});
    AddLabel(1453, "Table Row Height", {142, 164, 76, 8}, rowHeight);
    AddLabel(-1, "(mm)", {266, 164, 24, 8}, nullptr);

    AddGroup(1454, "Other Header Info", {7, 204, 327, 54});
    AddLabel(1455, "Header Title", {14, 215, 58, 8}, nullptr);
    AddLabel(1456, "Header Content", {76, 215, 90, 8}, nullptr);
    AddLabel(1457, "Header Title", {174, 215, 58, 8}, nullptr);
    AddLabel(1458, "Header Content", {236, 215, 90, 8}, nullptr);
    // Titles get the ids 1268 to 1273 and contents 1274 to 1279, filled row by row in two columns.
    // For k = 4, col and row are 1, so title 1271 and content 1277 stand at y 236, the title at x
    // 174.
    for (int k = 1; k <= 6; ++k) {
        const int col = (k - 1) % 2, row = (k - 1) / 2;
        const int x = 14 + col * 160, y = 225 + row * 11;
        b.add<QLineEdit>(1267 + k, {x, y, 60, 10})->setMaxLength(kTitleLimit);
        b.add<QLineEdit>(1273 + k, {x + 62, y, 90, 10})->setMaxLength(kContentLimit);
    }

    connect(findControlAs<QPushButton>(this, 1262), &QPushButton::clicked, this, &CPTableHeadPage::OnRemove);
    connect(findControlAs<QPushButton>(this, 1263), &QPushButton::clicked, this, &CPTableHeadPage::OnAdd);
    connect(findControlAs<QPushButton>(this, 1267), &QPushButton::clicked, this, &CPTableHeadPage::OnAddAll);
    connect(findControlAs<QPushButton>(this, 1264), &QPushButton::clicked, this, &CPTableHeadPage::OnMoveUp);
    connect(findControlAs<QPushButton>(this, 1265), &QPushButton::clicked, this, &CPTableHeadPage::OnMoveDown);
    connect(findControlAs<QPushButton>(this, 1266), &QPushButton::clicked, this, &CPTableHeadPage::OnClear);
    // The clicked signal comes from the user and not from setChecked, so the ShowChoices call
    // inside OnPrintVelocity does not start the handler again.
    connect(findControlAs<QCheckBox>(this, 1258), &QCheckBox::clicked, this, &CPTableHeadPage::OnPrintVelocity);
    connect(m_pPrintable, &QTreeWidget::itemSelectionChanged, this, &CPTableHeadPage::OnPrintableClicked);
    connect(m_pChosen, &QTreeWidget::itemSelectionChanged, this, &CPTableHeadPage::OnChosenClicked);
    connect(m_pPrintable, &CSortListCtrl::rowDoubleClicked, this, [this](int) { OnAdd(); });
    connect(m_pChosen, &CSortListCtrl::rowDoubleClicked, this, [this](int) { OnRemove(); });
}

// While OnInitDialog is still filling m_arrItems the search finds nothing, and the text comes from
// the language message of the id; afterwards the stored item is returned.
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
    FillList(m_pAlign, m_strIniPath, 31, 33);

    m_pPrintable->SetHeadings(headingOf(Msg(71)));
    m_pChosen->SetHeadings(headingOf(Msg(72)));
    // Filled once, in id order, and before the chosen items are looked up through ItemOf. Row i of
    // the printable list then stands for element i.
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
    m_nRowHeight = ClampTo(p.m_nRowHeight, 2, 50);
    m_nTableAlign = ClampTo(p.m_nTableAlign, 0, 2);
    m_bPrintInitialVelocity = p.m_bPrintInitialVelocity != 0;
    findControl(this, 1491)->setEnabled(m_bPrintVelocity != 0);

    for (int i = 0; i < 6; ++i) {
        m_strContent[i] = CQevPileInfo::FieldText(p.m_szContent[i]);
        m_strTitle[i] = CQevPileInfo::FieldText(p.m_szTitle[i]);
    }

    // With language flag 1 the face goes into the record itself, before it is read back on the
    // next line, so Arial shows whatever face was stored.
    if (m_nLanguageFlag == 1)
        CQevPileInfo::SetField(p.m_szTableFont, QStringLiteral("Arial"));
    m_strFont = CQevPileInfo::FieldText(p.m_szTableFont);
    m_pFont->m_strFaceName = m_strFont;
    m_pFont->FillFontList();

    SetSpinRanges(Fields());
    ShowValues();
}

// Rebuilds the list from m_arrChosen and selects m_nCurrent again, so a moved item stays selected.
// A current row of -1 or past the end selects nothing.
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
    // The list that last had the focus decides: Add works from the printable list, Remove and the
    // moves from the to-print list.
    if (m_nFocusList == 1) {
        enable(1263, false);
        enable(1262, m_nChosenSelected != 0);
        // A move needs exactly one selected row and a second one to change places with. Of three
        // rows, the first can go down, the last up and the middle one both ways.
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

// Also runs on a double click, so it reads the selection afresh instead of relying on the button
// state. New items go to the end; with 2 and 12 chosen, selecting rows 2 and 4 appends just 4.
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

// Items already chosen keep their places and the rest follow in id order: 12, 2 becomes 12, 2, 0,
// 1, 3 and so on.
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
    // Erases from the back, which counts on rows being ascending. With rows 1 and 3 selected,
    // erasing 1 first would shift the item of row 3 to row 2 and the wrong one would go.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(m_arrChosen.size()))
            m_arrChosen.erase(m_arrChosen.begin() + *it);
    // Pulls the current row back to the last one left: with row 4 current and three items
    // remaining it becomes 2, and with none remaining -1.
    if (m_nCurrent > int(m_arrChosen.size()) - 1)
        m_nCurrent = int(m_arrChosen.size()) - 1;
    FillChosenList();
    UpdateButtons();
}

// m_nCurrent travels with the item, so repeated clicks keep moving the same one. In A, B, C with
// row 2 current, C is taken out and put back at 1, giving A, C, B.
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
    // After the erase the array is one shorter, so the raised index is at most its end, which
    // insert accepts. A, B, C with row 0 current becomes B, A, C.
    m_arrChosen.insert(m_arrChosen.begin() + m_nCurrent, item);
    FillChosenList();
    UpdateButtons();
}

void CPTableHeadPage::OnClear()
{
    // m_nCurrent keeps its number here; the code that uses it as a row tests it against the size
    // of the list first.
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
    // Without a selection the last current row is kept, so a list that is emptied for refilling
    // does not lose it.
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
    // Focus moving on to a button leaves m_nFocusList alone. Otherwise a click on Move Up would
    // switch the page away from the list it is to act on. The event is passed on in each case.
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
    // ShowChoices rewrites the controls from the members, so they are read first; without this,
    // titles and contents typed since the last read would be lost.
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
    GetList(m_pAlign, m_nTableAlign);
    for (int k = 0; k < 6; ++k) {
        m_strTitle[k] = findControlAs<QLineEdit>(this, 1268 + k)->text();
        m_strContent[k] = findControlAs<QLineEdit>(this, 1274 + k)->text();
    }
    m_strFont = m_pFont->currentText();
}

bool CPTableHeadPage::ReadValues()
{
    // Row height is the one value that can be refused. On failure the choices are left unread and
    // their members keep their former values.
    if (!ReadFields(Fields()))
        return false;
    ReadChoices();
    return true;
}

void CPTableHeadPage::ShowChoices()
{
    for (int id : kLabelChecks)
        findControlAs<QCheckBox>(this, id)->setChecked(*Value(id) != 0);
    SetList(m_pAlign, m_nTableAlign);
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
    // The count and the id array are set to the same size, as ChosenIds reads no further than the
    // smaller of the two.
    p.m_nItemCount = int32_t(m_arrChosen.size());
    p.m_ItemIds.resize(m_arrChosen.size());
    for (size_t i = 0; i < m_arrChosen.size(); ++i)
        p.m_ItemIds[i] = uint32_t(m_arrChosen[i].m_nValue);
    for (int k = 0; k < 6; ++k) {
        StoreText(m_strContent[k], kContentLimit, p.m_szContent[k], sizeof p.m_szContent[k]);
        StoreText(m_strTitle[k], kTitleLimit, p.m_szTitle[k], sizeof p.m_szTitle[k]);
    }
    p.m_bPrintPileName = m_bPrintPileName;
    p.m_bPrintLength = m_bPrintLength;
    p.m_bPrintVelocity = m_bPrintVelocity;
    p.m_bPrintSerialNo = m_bPrintSerialNo;
    p.m_bPrintSignalType = m_bPrintSignalType;
    p.m_nRowHeight = m_nRowHeight;
    p.m_nTableAlign = m_nTableAlign;
    p.m_bPrintInitialVelocity = int16_t(m_bPrintInitialVelocity);
    StoreText(m_strFont, kFontLimit, p.m_szTableFont, sizeof p.m_szTableFont);
}

// Resets the members and the controls; the record keeps its values until StoreValues runs.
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

}
