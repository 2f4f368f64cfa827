#pragma once
// The print setup sheet: three pages (General, Header and Footer, Header Information) that
// edit the print parameters of the settings record. Each page copies the fields it shows when
// it is first shown and writes them back only when the sheet closes with OK; a page never
// shown writes nothing. The values are checked against the pages' ranges when a page is left
// and on OK, so the record only ever receives values the pages offer.
#include "platform/InitDialog.h"
#include "records/PrnPara.h"

#include <QString>
#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace xoq {

class CFontCombo;
class CSortListCtrl;
class CSpinButtonCtrl;

// A whole-number edit of a page: its member, its range (lo > hi: none) and whether it is
// unsigned.
struct PrintSetField {
    int edit;
    int spin;  // 0 when it has no arrows
    int lo, hi;
    bool isUnsigned;
};

class CPrintSetPage : public QWidget {
    Q_OBJECT
public:
    CPrintSetPage(int idd, const QString& iniPath, int languageFlag, QWidget* parent);
    ~CPrintSetPage() override;

    int IDD() const { return m_nIDD; }
    // Runs the page's opening once: the framework's creation of a property page.
    void Create();
    bool IsCreated() const { return m_bCreated; }

    // Reads every control into the page's values; a field that does not hold a number in its
    // range shows the message, takes the focus and gives false, with nothing changed.
    virtual bool ReadValues() = 0;
    // Writes the page's values into the record.
    virtual void StoreValues() = 0;
    virtual void SetDefaults() = 0;

    // The record the page edits; never null once the caller has set it.
    CPrnPara* m_pPrnPara = nullptr;

protected:
    virtual void OnInitDialog() = 0;
    QString Msg(int n) const;
    QString m_strIniPath;
    int m_nLanguageFlag;

    // Helpers for building and exchanging the controls, in dialog units.
    QLineEdit* AddEdit(int id, int x, int y, int w, int h);
    CSpinButtonCtrl* AddSpin(int id, QLineEdit* buddy, int x, int y, int w, int h);
    QCheckBox* AddCheck(int id, const char* text, int x, int y, int w, int h);
    QComboBox* AddList(int id, int x, int y, int w, int h);
    QWidget* AddLabel(int id, const char* text, int x, int y, int w, int h, QWidget* buddy);
    void AddGroup(int id, const char* text, int x, int y, int w, int h);
    QPushButton* AddButton(int id, const char* text, int x, int y, int w, int h);
    // Sets the arrows' ranges of the fields.
    void SetSpinRanges(const std::vector<PrintSetField>& fields);
    // Reads one field, checked as the table says.
    bool GetField(const PrintSetField& f, int& out);
    // The page's value behind a control; nullptr for a control without one.
    virtual int* Value(int ctrl) = 0;
    // Reads every field into its value; at the first refused one none of them changes.
    bool ReadFields(const std::vector<PrintSetField>& fields);
    void ShowFields(const std::vector<PrintSetField>& fields);

private:
    int m_nIDD;
    bool m_bCreated = false;
};

class CPGeneralPage : public CPrintSetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 169;

    CPGeneralPage(const QString& iniPath, int languageFlag, QWidget* parent = nullptr);

    bool ReadValues() override;
    void StoreValues() override;
    void SetDefaults() override;
    // Width and height of A4 and B5 for the orientation; custom paper keeps them.
    void UpdatePaperSize();
    static const std::vector<PrintSetField>& Fields();

    int16_t m_nProjectState = 0;  // 0: no project is open
    int16_t m_nValidPiles = 0;    // valid pile files of the open project

    // The page's copies.
    int m_nMarginTop = 20, m_nMarginBottom = 15, m_nMarginLeft = 20, m_nMarginRight = 15;
    int m_nGutter = 5, m_nGutterPos = 0, m_nPaper = 0, m_nOrientation = 0;
    int m_nPaperWidth = 210, m_nPaperHeight = 297;
    int m_nRows = 5, m_nColumns = 1, m_nRowSpacing = 2, m_nColumnSpacing = 2, m_nCurveWidth = 1;
    int m_nRange = 0;
    int m_bWaveform = 1, m_bSpectrum = 0, m_bSummaryTable = 0, m_bDefectsDiagram = 0;
    int m_bXGrid = 0, m_bYGrid = 0, m_bSelectedOnly = 1, m_bPileShape = 1;

protected:
    void OnInitDialog() override;

private:
    void buildControls();
    int* Value(int ctrl) override;
    // The lists, radio groups and check boxes, which cannot fail.
    void ReadChoices();
    void ShowChoices();
    void ShowValues();
    void ShowPaperSize();
    void OnOrientation();
    void OnPaperChanged();
    void OnAllPiles();
    void OnCurrentPile();
    void OnPileShape();

    QComboBox* m_pGutterPos = nullptr;
    QComboBox* m_pPaper = nullptr;
    QButtonGroup* m_pOrientation = nullptr;
    QButtonGroup* m_pRange = nullptr;
};

class CPHeaderPage : public CPrintSetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 170;
    static constexpr int kTextLimit = 200;  // characters of a header or footer text
    static constexpr int kFontLimit = 20;

    CPHeaderPage(const QString& iniPath, int languageFlag, QWidget* parent = nullptr);

    bool ReadValues() override;
    void StoreValues() override;
    void SetDefaults() override;
    void EnableControls();
    static const std::vector<PrintSetField>& Fields();

    QString m_strDefaultHeader;
    QString m_strDefaultFooter;

    int m_bPageNumber = 1, m_nPageNumberPos = 0, m_nPageNumberFormat = 0, m_nFirstPageNumber = 1;
    int m_bHeader = 1, m_nHeaderAlign = 0, m_nHeaderHeight = 5;
    QString m_strHeader;
    int m_bFooter = 1, m_nFooterAlign = 0, m_nFooterHeight = 5;
    QString m_strFooter;
    QString m_strFont;

protected:
    void OnInitDialog() override;

private:
    void buildControls();
    int* Value(int ctrl) override;
    void ReadChoices();
    void ShowChoices();
    void ShowValues();
    void OnSwitch(bool showAfter);
    QString DefaultFont() const;

    CFontCombo* m_pFont = nullptr;
};

class CPTableHeadPage : public CPrintSetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 171;
    static constexpr int kTitleLimit = 20;
    static constexpr int kContentLimit = 50;
    static constexpr int kFontLimit = 20;

    CPTableHeadPage(const QString& iniPath, int languageFlag, QWidget* parent = nullptr);

    bool ReadValues() override;
    void StoreValues() override;
    void SetDefaults() override;
    void FillChosenList();
    void UpdateButtons();
    bool IsChosen(int id) const;
    static const std::vector<PrintSetField>& Fields();
    // The chosen items of the record: its count, never above the 25 items nor its id array,
    // with the ids that are none of the items left out.
    static std::vector<int> ChosenIds(const CPrnPara& para);

    // The buttons and lists, as a user uses them.
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnClear();
    void OnPrintableClicked();
    void OnChosenClicked();
    void OnListFocus(int list);

    std::vector<CListString> m_arrItems;   // the 25 items, element i with id i
    std::vector<CListString> m_arrChosen;  // in print order
    int m_nCurrent = 0;       // the current row of the to-print list; -1 when it is empty
    int m_nFocusList = 0;     // 0 printable list, 1 to-print list
    int m_nPrintableSelected = 0;
    int m_nChosenSelected = 0;

    int m_bPrintPileName = 1, m_bPrintLength = 1, m_bPrintVelocity = 1, m_bPrintSerialNo = 1;
    int m_bPrintSignalType = 1, m_bPrintInitialVelocity = 0;
    int m_nRowHeight = 3, m_nTableAlign = 0;
    QString m_strTitle[6];
    QString m_strContent[6];
    QString m_strFont;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    int* Value(int ctrl) override;
    void ReadChoices();
    void ShowChoices();
    void ShowValues();
    void OnPrintVelocity();
    CListString ItemOf(int id) const;
    QString DefaultFont() const;

    CSortListCtrl* m_pPrintable = nullptr;
    CSortListCtrl* m_pChosen = nullptr;
    QComboBox* m_pAlign = nullptr;
    CFontCombo* m_pFont = nullptr;
};

class CPrintSetSheet : public CInitDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultButton = 8192;

    // caption: the sheet's title; iniPath: the active language file; languageFlag: 0 Chinese,
    // 1 English interface.
    CPrintSetSheet(const QString& caption, const QString& iniPath, int languageFlag, QWidget* parent = nullptr);
    ~CPrintSetSheet() override;

    // Sets the record of all three pages.
    void SetPrnPara(CPrnPara* para);
    CPrintSetPage* GetPage(int index) const;
    int GetActiveIndex() const;
    // Shows page index, creating it on its first showing. Leaving a page reads its values
    // first; when they do not read, the page stays and the result is false.
    bool SetActivePage(int index);
    void OnDefault();

    CPGeneralPage* m_pGeneralPage;
    CPHeaderPage* m_pHeaderPage;
    CPTableHeadPage* m_pTableHeadPage;
    QPushButton* m_btnDefault = nullptr;

public slots:
    // Every page that was shown reads its values; only when all of them read are they
    // written into the record, so a refused value leaves the record whole.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void OnTabChanged(int index);
    // Shows the page without reading the one left.
    void ActivatePage(int index);

    QString m_strIniPath;
    CPrnPara m_Unbound;  // what the pages edit until the caller gives them the record
    QTabWidget* m_pTabs;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    int m_nActive = 0;
    bool m_bSwitching = false;
};

}
