#pragma once
// The pile information area: the top pane, a form on the header of the document's current
// pile file. Every accepted value goes straight into that header; the processing group
// edits the saved processing parameters and has every channel processed again from its raw
// wave. The pane follows the document: every update refills it from the header.
#include "app/View.h"
#include "common/LangTable.h"
#include "processing/PileAnalyze.h"

#include <QDate>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace xoq {

namespace infoview {
class FormGroup;
}

class CPileData;
class CQevPileInfo;
class CSpinButton;
class CTrackBar;

class CInfoView : public CView {
    Q_OBJECT
public:
    static constexpr int IDD = 151;

    // Controls of the form.
    enum ControlId {
        IDC_PROJECT_NAME = 1253,
        IDC_PILE_NO = 1007,
        IDC_POUR_DATE = 1001,
        IDC_TEST_DATE = 1002,
        IDC_DIAMETER = 1012,
        IDC_DIAMETER2 = 1280,
        IDC_PILE_TYPE = 1014,
        IDC_OTHER_TYPE = 1114,
        IDC_EVALUATION = 1020,
        IDC_INTEGRITY_CLASS = 1006,
        IDC_PILE_LENGTH = 1013,
        IDC_VELOCITY = 1009,
        IDC_INTERVAL = 1018,
        IDC_STRENGTH = 1487,
        IDC_PRESET_VELOCITY = 1492,
        IDC_GPS = 1477,
        IDC_VIEW_MAP = 1478,
        IDC_LENGTH_LABEL = 1316,
        IDC_PILE_GROUP = 1337,
        IDC_PROCESS_GROUP = 1459,
        IDC_INTEGRAL = 1173,
        IDC_REMOVE_DC = 1172,
        IDC_AMP_KIND = 1174,
        IDC_AMP_FACTOR = 1041,
        IDC_AMP_START = 1017,
        IDC_FILTER_KIND = 1175,
        IDC_LOW_CUT = 1045,
        IDC_HIGH_CUT = 1046,
        IDC_WAVELET = 1181,
        IDC_SMOOTH = 1032,
        IDC_ROTATION = 1047,
        IDC_SLIDER = 1293,
        IDC_SPECTRUM_LENGTH = 1296,
        IDC_DEFAULT = 1083,
        IDC_RECOVERY = 1185,
        IDC_SPIN_WAVELET = 1189,
        IDC_SPIN_AMP_FACTOR = 1190,
        IDC_SPIN_SMOOTH = 1191,
        IDC_SPIN_ROTATION = 1192,
        IDC_SPIN_LOW_CUT = 1193,
        IDC_SPIN_HIGH_CUT = 1194,
    };

    // How the web map's address reaches the desktop; tests replace it. The default hands it
    // to QDesktopServices. Returns the previous opener (an empty one restores the default).
    using MapOpener = std::function<bool(const QUrl&)>;
    static MapOpener SetMapOpener(MapOpener opener);
    // The profile entry that holds the web-map service address, and its default.
    static QString MapServiceAddress();
    static const char* const kDefaultMapAddress;
    // The map address for a GPS block, or an empty text when the block or the service address
    // cannot give one (error then says why).
    static QString BuildMapAddress(const CQevPileInfo& header, const QString& service, QString* error);

    explicit CInfoView(QWidget* parent = nullptr);
    ~CInfoView() override;
    const char* ClassName() const override { return "CInfoView"; }

    void OnInitialUpdate() override;
    void OnUpdate(CDocView* sender, intptr_t hint) override;
    // Enter runs the focus-lost handler of the field that has the focus; always taken.
    bool PreTranslateKeyEvent(QKeyEvent* event) override;

    // Fills every control from the current pile header; always 1.
    int FillFromPile();
    // The exchange between the controls and the form values: save true reads the controls
    // (a field that does not parse keeps its value, shows it again and brings the standard
    // message), false shows the form values. Control notifications are ignored meanwhile.
    bool DoDataExchange(bool save);
    bool UpdateData(bool save = true) { return DoDataExchange(save); }

    // Processing.
    void EnableCutoffEdits();
    // With findIntegratedHeads, the integration finds the heads of the waves it integrates
    // (just turned on, it makes waves of another kind than the heads were placed on).
    void ApplyProcessing(bool findIntegratedHeads = false);

    // --- Handlers of the descriptive fields.
    void OnChangeProjectName();
    void OnChangePileNo();
    void OnChangeOtherPileType();
    void OnChangeDiameter();
    void OnChangeDiameter2();
    void OnSelchangeIntegrityClass();
    void OnSelchangePileType();
    void OnCloseupPourDate();
    void OnCloseupTestDate();
    void OnSelchangeStrengthGrade();
    void OnEditchangeStrengthGrade();
    void OnKillfocusPresetVelocity();
    void OnKillfocusPileLength();
    void OnKillfocusVelocity();
    void OnKillfocusInterval();
    // --- Handlers of the processing controls.
    void OnSelchangeFilterKind();
    void OnSelchangeAmpKind();
    void OnKillfocusAmpFactor();
    void OnKillfocusAmpStart();
    void OnKillfocusLowCut();
    void OnKillfocusHighCut();
    void OnKillfocusWavelet();
    void OnKillfocusSmooth();
    void OnKillfocusRotation();
    void OnIntegral();
    void OnDefault();
    void OnParameterRecovery();
    void OnTensionSlider();
    void OnSpectrumLength();
    void OnViewMap();
    // A spin button's click (the form's vertical-scroll notification).
    void OnVScroll(int spinId, int pos);

    // The focus-lost (or, for the two processing lists, selection) handler of a control;
    // false when the control has none.
    bool RunKillFocusHandler(int id);
    // The form widget that holds the controls (inside the pane's scroll area).
    QWidget* Form() const { return m_pForm; }
    // The wave the slider works on, or nullptr.
    CPileData* CurrentWave() const;

    CXoqDoc* m_pDoc = nullptr;
    CQevPileInfo* m_pHeader = nullptr;  // null until the first fill
    int m_nCurWave = -1;               // index of the current wave; -1 none
    CPileAnalyze m_Analyze;
    int16_t m_nStrengthGrade = 20;

    // --- Form values.
    QString m_strLengthLabel;
    QString m_strProjectName;
    QString m_strPileNo;
    QDate m_PourDate;
    QDate m_TestDate;
    int m_nDiameter = 0;
    int m_nDiameter2 = 0;
    int m_nPileType = 0;
    QString m_strOtherType;
    QString m_strEvaluation;
    int m_nIntegrityClass = 0;
    float m_fLength = 0.0f;
    int m_nVelocity = 0;
    float m_fInterval = 0.0f;
    QString m_strStrength;
    int m_nPresetVelocity = 0;
    QString m_strGps;
    int m_bIntegrate = 0;
    int m_bRemoveDC = 0;
    int m_nAmpKind = 0;
    float m_fAmpFactor = 1.0f;
    float m_fAmpStart = 0.0f;
    int m_nFilterIndex = 0;
    float m_fLowCut = 0.0f;
    float m_fHighCut = 0.0f;
    float m_fWavelet = 0.0f;
    int m_nSmooth = 0;
    int m_nRotation = 0;
    int m_nSlider = 0;
    int m_nSpectrumLength = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The form, one group box at a time and each group a few columns of fields at a time.
    void BuildForm();
    void BuildPileNames(infoview::FormGroup& g);
    void BuildPileSection(infoview::FormGroup& g);
    void BuildPileMeasures(infoview::FormGroup& g);
    void BuildAmplificationAndFilter(infoview::FormGroup& g);
    void BuildProcessSteps(infoview::FormGroup& g);
    void BuildSpectrumAndButtons(infoview::FormGroup& g);
    void BuildGpsLine();
    void LayOutForm(QGroupBox* pile, QGroupBox* processing);
    // The rows' height for the first-run pane, from the measured heights of the rest.
    void FitFormHeight();
    void ConnectForm();
    void FillCombos(const LangTableSnapshot& table);
    void FillProcessing();
    void BindEngine();
    void SetSpinRanges();
    void FillSlider();
    void FillGps();
    void EnableProcessingControls();
    bool ProcessingOff() const;
    // The amplification kind is one that takes a factor and a start depth.
    bool ProcessingKindSelected() const;
    void MarkModified();
    void Push();
    void UpdateAll();
    // The number check of a field: false (after the message and showing the form values)
    // when its text is not a number.
    bool NumberCheck(const QLineEdit* e);
    void OnKillfocusLengthOrVelocity(int edited);
    void OnCloseupDate(bool testDate);
    void StoreStrengthGrade();
    void Message(int n) const;
    QString LangIni() const;

    QScrollArea* m_pScroll = nullptr;
    QWidget* m_pForm = nullptr;
    QGroupBox* m_pPileGroup = nullptr;
    QGroupBox* m_pProcessGroup = nullptr;
    int m_nFittedRow = -1;   // the rows' and the GPS line's heights FitFormHeight last set
    int m_nFittedLine = -1;
    // The language table the labels were last set from.
    std::unique_ptr<LangTableSnapshot> m_pLabelsTable;
    QLineEdit* m_pProjectName = nullptr;
    QLineEdit* m_pPileNo = nullptr;
    QDateEdit* m_pPourDate = nullptr;
    QDateEdit* m_pTestDate = nullptr;
    QLineEdit* m_pDiameter = nullptr;
    QLineEdit* m_pDiameter2 = nullptr;
    QComboBox* m_pPileType = nullptr;
    QLineEdit* m_pOtherType = nullptr;
    QLineEdit* m_pEvaluation = nullptr;
    QComboBox* m_pIntegrityClass = nullptr;
    QLabel* m_pLengthLabel = nullptr;
    QLineEdit* m_pLength = nullptr;
    QLineEdit* m_pVelocity = nullptr;
    QLineEdit* m_pInterval = nullptr;
    QComboBox* m_pStrength = nullptr;
    QLineEdit* m_pPresetVelocity = nullptr;
    QLabel* m_pGps = nullptr;
    QPushButton* m_pViewMap = nullptr;
    QCheckBox* m_pIntegral = nullptr;
    QCheckBox* m_pRemoveDC = nullptr;
    QComboBox* m_pAmpKind = nullptr;
    QLineEdit* m_pAmpFactor = nullptr;
    QLineEdit* m_pAmpStart = nullptr;
    QComboBox* m_pFilterKind = nullptr;
    QLineEdit* m_pLowCut = nullptr;
    QLineEdit* m_pHighCut = nullptr;
    QLineEdit* m_pWavelet = nullptr;
    QLineEdit* m_pSmooth = nullptr;
    QLineEdit* m_pRotation = nullptr;
    CTrackBar* m_pSlider = nullptr;
    QComboBox* m_pSpectrumLength = nullptr;
    QPushButton* m_pDefault = nullptr;
    QPushButton* m_pRecovery = nullptr;
    CSpinButton* m_pSpinWavelet = nullptr;
    CSpinButton* m_pSpinAmpFactor = nullptr;
    CSpinButton* m_pSpinSmooth = nullptr;
    CSpinButton* m_pSpinRotation = nullptr;
    CSpinButton* m_pSpinLowCut = nullptr;
    CSpinButton* m_pSpinHighCut = nullptr;

    bool m_bExchanging = false;  // control notifications are ignored during an exchange
    int m_nHandlerDepth = 0;     // focus changes inside a handler (a message box) run no handler
};

}
