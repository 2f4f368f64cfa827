/*
 * Edits the page number, the header and footer bands and their common font, working on members
 * between the CPrnPara record and the controls. OnInitDialog loads and shows them, ReadValues
 * reads them back and StoreValues writes them to the record. EnableControls sits between reading
 * and showing: it opens each group of controls by its switch and gives a band that is on but has
 * no text its default, which the following show call makes visible. The owner has to supply the
 * record and the default texts before the page is initialised.
 */
#include "PHeaderPage.h"

#include "common/controls/FontCombo.h"
#include "platform/CtrlId.h"
#include "records/PrnPara.h"
#include "records/QevPileInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace xoq {

namespace {

// The boxes and lists that ReadChoices and ShowChoices walk; each id needs a case in Value, since
// its result is dereferenced without a test.
const int kHeaderChecks[] = {1235, 1240, 1245};
const int kHeaderLists[] = {1236, 1237, 1241, 1246};

}

CPHeaderPage::CPHeaderPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

// Edit, spin and limits of the three numbers: the first page number from 1 to 100, the band
// heights from 2 to 10. OnInitDialog clamps the stored values to the same limits, so both places
// have to change together.
const std::vector<PrintSetField>& CPHeaderPage::Fields()
{
    static const std::vector<PrintSetField> fields = {
        {1238, 1239, 1, 100, false}, {1242, 1243, 2, 10, false}, {1247, 1248, 2, 10, false}};
    return fields;
}

// Covers the numbers, switches and lists. The texts and the font are strings and are handled by
// name in ReadChoices and ShowChoices; their ids give null here.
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

// Language flag 1 is the English interface; every other value gets the Chinese face.
QString CPHeaderPage::DefaultFont() const
{
    return m_nLanguageFlag == 1 ? QStringLiteral("Arial") : QStringLiteral("黑体");
}

void CPHeaderPage::buildControls()
{
    DialogBuilder b(this);
    AddGroup(1438, "Page", {7, 7, 327, 56});
    b.addCheck(1235, {14, 21, 100, 10}, "Print Page");
    auto* first = b.add<QLineEdit>(1238, {262, 19, 30, 12});
    AddSpin(1239, first, {292, 19, 10, 12});
    AddLabel(1441, "Starting Page", {174, 21, 84, 8}, first);
    auto* pos = b.add<QComboBox>(1236, {84, 39, 82, 12});
    AddLabel(1439, "Page Location", {14, 41, 66, 8}, pos);
    auto* format = b.add<QComboBox>(1237, {262, 39, 66, 12});
    AddLabel(1440, "Page Format", {174, 41, 84, 8}, format);

    // Builds one band's group, with each control placed relative to its top, so header and footer
    // look alike. With top 68 the header's switch stands at 82 and its text at 100; with top 129
    // the footer's stand at 143 and 161.
    auto band = [&](int top, int group, const char* title, int check, const char* checkText, int alignLabel,
                    int align, int heightLabel, int height, int spin, int textLabel, const char* textText,
                    int text) {
        AddGroup(group, title, {7, top, 327, 56});
        b.addCheck(check, {14, top + 14, 100, 10}, checkText);
        auto* a = b.add<QComboBox>(align, {158, top + 12, 56, 12});
        AddLabel(alignLabel, "Location", {116, top + 14, 40, 8}, a);
        auto* h = b.add<QLineEdit>(height, {262, top + 12, 30, 12});
        AddSpin(spin, h, {292, top + 12, 10, 12});
        AddLabel(heightLabel, "Height", {220, top + 14, 38, 8}, h);
        auto* t = b.add<QLineEdit>(text, {84, top + 32, 243, 12});
        // The same limit that StoreValues passes on, so what can be typed is no longer than what
        // is stored.
        t->setMaxLength(kTextLimit);
        AddLabel(textLabel, textText, {14, top + 34, 66, 8}, t);
    };
    band(68, 1442, "Header", 1240, "Print Header", 1443, 1241, 1444, 1242, 1243, 1445, "Header Content", 1244);
    band(129, 1446, "Footer", 1245, "Print Footer", 1447, 1246, 1448, 1247, 1248, 1449, "Footer Content", 1249);

    m_pFont = b.add<CFontCombo>(1250, {112, 194, 140, 12});
    AddLabel(1450, "Header and Footer Font", {14, 196, 94, 8}, m_pFont);

    // clicked reports the user's clicks and not setChecked, so the ShowChoices at the end of
    // OnSwitch does not start it again.
    connect(findControlAs<QCheckBox>(this, 1235), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
    connect(findControlAs<QCheckBox>(this, 1240), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
    connect(findControlAs<QCheckBox>(this, 1245), &QCheckBox::clicked, this, [this] { OnSwitch(true); });
}

void CPHeaderPage::OnInitDialog()
{
    // Entries 34 to 39 and 40 to 45 make six choices each, matching the clamps to 0 to 5; 31 to 33
    // make the three locations, 0 to 2, that both bands share.
    FillList(findControlAs<QComboBox>(this, 1237), m_strIniPath, 34, 39);
    FillList(findControlAs<QComboBox>(this, 1236), m_strIniPath, 40, 45);
    FillList(findControlAs<QComboBox>(this, 1241), m_strIniPath, 31, 33);
    FillList(findControlAs<QComboBox>(this, 1246), m_strIniPath, 31, 33);

    CPrnPara& p = *m_pPrnPara;
    m_bPageNumber = p.m_bPageNumber != 0;
    m_nPageNumberPos = ClampTo(p.m_nPageNumberPos, 0, 5);
    m_nPageNumberFormat = ClampTo(p.m_nPageNumberFormat, 0, 5);
    m_nFirstPageNumber = ClampTo(p.m_nFirstPageNumber, 1, 100);
    m_bHeader = p.m_bHeader != 0;
    m_nHeaderAlign = ClampTo(p.m_nHeaderAlign, 0, 2);
    m_nHeaderHeight = ClampTo(p.m_nHeaderHeight, 2, 10);
    m_strHeader = CQevPileInfo::FieldText(p.m_szHeader);
    m_bFooter = p.m_bFooter != 0;
    m_nFooterAlign = ClampTo(p.m_nFooterAlign, 0, 2);
    m_nFooterHeight = ClampTo(p.m_nFooterHeight, 2, 10);
    m_strFooter = CQevPileInfo::FieldText(p.m_szFooter);
    SetSpinRanges(Fields());

    // The English interface prints its bands in Arial, from now on whatever the sheet's end.
    if (m_nLanguageFlag == 1)
        CQevPileInfo::SetField(p.m_szFont, QStringLiteral("Arial"));
    // Read after the write above, so that the page shows Arial in the English interface and not
    // the font stored before.
    m_strFont = CQevPileInfo::FieldText(p.m_szFont);
    m_pFont->m_strFaceName = m_strFont;
    m_pFont->FillFontList();

    // Comes before ShowValues because it may fill in a band's default text, which would otherwise
    // not appear in the edit.
    EnableControls();
    ShowValues();
}

// Works from the members and not from the boxes, so they have to be up to date; it changes the two
// texts but leaves showing them to the caller.
void CPHeaderPage::EnableControls()
{
    for (int id : {1236, 1237, 1238})
        findControl(this, id)->setEnabled(m_bPageNumber != 0);
    for (int id : {1241, 1242, 1244})
        findControl(this, id)->setEnabled(m_bHeader != 0);
    // A band that is off keeps its text, even an empty one. If the user empties the header while
    // it is on and then clicks one of the three switches, the default text comes back.
    if (m_bHeader && m_strHeader.isEmpty())
        m_strHeader = m_strDefaultHeader;
    for (int id : {1246, 1247, 1249})
        findControl(this, id)->setEnabled(m_bFooter != 0);
    if (m_bFooter && m_strFooter.isEmpty())
        m_strFooter = m_strDefaultFooter;
    // The page number and both bands share the font, so its list closes only when all three are
    // off.
    m_pFont->setEnabled(m_bPageNumber || m_bHeader || m_bFooter);
}

// Leaves the page number and height edits unread, so a switch can be clicked while one of them
// holds an unfinished number.
void CPHeaderPage::ReadChoices()
{
    for (int id : kHeaderChecks)
        *Value(id) = findControlAs<QCheckBox>(this, id)->isChecked() ? 1 : 0;
    for (int id : kHeaderLists)
        GetList(findControlAs<QComboBox>(this, id), *Value(id));
    m_strHeader = findControlAs<QLineEdit>(this, 1244)->text();
    m_strFooter = findControlAs<QLineEdit>(this, 1249)->text();
    m_strFont = m_pFont->currentText();
}

// On false the switches, lists, texts and font have not been read into the members.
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
        SetList(findControlAs<QComboBox>(this, id), *Value(id));
    findControlAs<QLineEdit>(this, 1244)->setText(m_strHeader);
    findControlAs<QLineEdit>(this, 1249)->setText(m_strFooter);
    m_pFont->SetFaceText(m_strFont);
}

void CPHeaderPage::ShowValues()
{
    ShowFields(Fields());
    ShowChoices();
}

// Takes the members as they are, so ReadValues comes first.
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
    // Passes both the limit in characters and the size of the record's field. sizeof gives that
    // size because the field is an array; with a pointer it would give the pointer's size.
    StoreText(m_strHeader, kTextLimit, p.m_szHeader, sizeof p.m_szHeader);
    p.m_bFooter = m_bFooter;
    p.m_nFooterAlign = m_nFooterAlign;
    p.m_nFooterHeight = m_nFooterHeight;
    StoreText(m_strFooter, kTextLimit, p.m_szFooter, sizeof p.m_szFooter);
    StoreText(m_strFont, kFontLimit, p.m_szFont, sizeof p.m_szFont);
}

// Resets the members and controls, not the record.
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
    // The texts do not stay empty: both bands are on by now, so EnableControls puts the default
    // texts in and ShowValues shows them. This is why the order of the last steps matters.
    m_strHeader.clear();
    m_strFooter.clear();
    m_nFirstPageNumber = 1;
    EnableControls();
    ShowValues();
}

// Reading first saves the texts and picks made so far, which ShowChoices would otherwise overwrite
// with older members. With showAfter false the members and the enabling are updated, but a default
// text just filled in is not shown; the three switches pass true.
void CPHeaderPage::OnSwitch(bool showAfter)
{
    ReadChoices();
    EnableControls();
    if (showAfter)
        ShowChoices();
}

}
