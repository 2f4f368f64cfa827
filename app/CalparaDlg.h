#pragma once
// The "Option" dialog (template 139): display and analysis options of the settings record.
// The values and their checks live in CalparaValues so they can be tested without widgets.
#include "common/LangDialog.h"
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace xoq {
class CIniData;
class DialogBuilder;
}

// The dialog's exchange values, one per option control.
struct CalparaValues {
    int m_nDecimals = 2;         // combo 1480, the item index
    int m_nFillMode = 0;         // radios 1031..1033
    int m_nScope = 1;            // radios 1034, 1035: 0 current channel, 1 all channels
    int m_nDirection = 0;        // radios 1029, 1030
    int m_nXAxis = 1;            // radios 1027, 1028: 0 time, 1 length
    int m_bAutoIdentify = 1;     // 1085
    int m_bNormalized = 1;       // 1086
    int m_bNonPit = 0;           // 1087
    int m_bXGrid = 0;            // 1281
    int m_bYGrid = 0;            // 1282
    int m_nTraceHeight = 120;    // 1253
    int m_bSingleClick = 0;      // 1295
    int m_bLock = 0;             // 1298
    int m_nDefectLocation = 1;   // radios 1299, 1300
    int m_nBitmapHeight = 320;   // 1301
    int m_nBitmapWidth = 1024;   // 1302
    int m_bShowGivenLength = 0;  // 1315
    int m_bYScale = 0;           // 1317
    int m_bAskToeType = 0;       // 1481
    int m_bVelocityToTens = 0;   // 1494 (hidden)

    // The dialog's own defaults (first use and the Default button).
    static CalparaValues Defaults();
    static CalparaValues FromSettings(const xoq::CIniData& settings);
    // What the dialog shows when it opens: the defaults at first use, else the settings;
    // the English interface (language flag 1) turns Non-PIT mode off; a trace height below 1
    // shows as 120.
    static CalparaValues Opening(const xoq::CIniData& settings, int languageFlag);
    // Copies every value into its settings field and clears the first-use flag.
    void StoreInto(xoq::CIniData& settings) const;

    int* Field(int ctrl);
};

// The three edits that are kept within a range, with message 297 filled with the bounds.
struct CalparaRange {
    int ctrl;
    int lo;
    int hi;
};
inline constexpr CalparaRange kCalparaRanges[] = {{1253, 50, 300}, {1301, 200, 500}, {1302, 256, 2048}};
const CalparaRange* FindCalparaRange(int ctrl);
// The first range that values break, or nullptr.
const CalparaRange* FirstBrokenCalparaRange(const CalparaValues& values);

class CCalparaDlg : public xoq::CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 139;

    // iniPath: the active language file; languageFlag: 0 Chinese, 1 English interface.
    explicit CCalparaDlg(const QString& iniPath, int languageFlag = 1, QWidget* parent = nullptr);
    ~CCalparaDlg() override;


    xoq::CIniData* m_pSettings = nullptr;
    CalparaValues m_Values;

public slots:
    void accept() override;  // OnOK

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The group boxes with their radio buttons, and the check boxes.
    void buildChoices(xoq::DialogBuilder& b);
    // The edits and the list with their labels.
    void buildFields(xoq::DialogBuilder& b);
    void buildButtons(xoq::DialogBuilder& b);
    // Reads every control; false (after the integer message) when an edit does not hold
    // an integer. Nothing is changed then.
    bool ReadControls(CalparaValues& out);
    void PutControls();
    void PutEdit(int ctrl);
    void EnableScope();
    void OnNonPitClicked();
    void OnDefault();
    void OnEditKillFocus(int ctrl);

    int m_nLanguageFlag;
    QComboBox* m_pDecimals = nullptr;
    QButtonGroup* m_pFill = nullptr;
    QButtonGroup* m_pScope = nullptr;
    QButtonGroup* m_pDirection = nullptr;
    QButtonGroup* m_pXAxis = nullptr;
    QButtonGroup* m_pDefect = nullptr;
    bool m_bInKillFocus = false;
};
