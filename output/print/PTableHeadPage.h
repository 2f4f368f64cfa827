#pragma once
// The Header Information page of the print setup: which pile header items print and in what
// order, what else prints with each pile, the table's font, alignment and row height, and the
// other header information, six titles with their contents.
#include "PrintSetPage.h"
#include "records/PrnPara.h"

class QComboBox;

namespace xoq {

class CFontCombo;
class CSortListCtrl;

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

}
