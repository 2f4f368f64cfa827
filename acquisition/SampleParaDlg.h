#pragma once
// The "Sampling Parameters" dialog (template 165) on a pile header and the settings. Read-only
// mode (the Sampling Parameter command) lets only the sensor type and the two sensitivities
// change; edit mode (Sampling Settings of a new sampled pile) enables every control. The
// dialog works on its own copies: OK writes what it may into the header and the settings,
// Cancel writes nothing, not even a sensitivity or a length chosen on the way.
#include "common/LangDialog.h"

#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace xoq {

class CIniData;
class CQevPileInfo;

class CSampleParaDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 165;
    static constexpr std::array<int16_t, 4> kLengths = {1024, 2048, 4096, 8192};
    // The interval the board can be given, in whole microseconds.
    static constexpr int kMinInterval = 5;
    static constexpr int kMaxInterval = 65535;

    explicit CSampleParaDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CSampleParaDlg() override;

    // --- Members, with the controls they are exchanged with.
    QComboBox* m_cGain = nullptr;  // 1284
    int m_nSensorType = 0;         // 1021, index
    int m_nChannel = 0;            // 1131, index
    int m_nAnalogFilter = 0;       // 1106, index
    int m_nTriggerLevel = 0;       // 1105, index
    float m_fSensitivity1 = 0.0f;  // 1010
    float m_fSensitivity2 = 0.0f;  // 1011
    int m_nDelayPoints = 0;        // 1196
    float m_fInterval = 0.0f;      // 1018, µs
    int m_bOverlap = 0;            // 1285
    int m_nAcceptMode = 0;         // 1288, index
    int m_nTriggerMode = 0;        // 1287, index
    int m_nMethod = 1;             // 1286, index
    int m_nLength = 0;             // 1291, index into kLengths
    QString m_strGain;             // 1284, text
    CQevPileInfo* m_pPileInfo = nullptr;
    CIniData* m_pSettings = nullptr;
    int16_t m_bEditMode = 0;

    // The sample count the dialog works with (the header's until a length is chosen).
    int SampleCount() const { return m_nSamples; }

    // Control handlers; public so that the tests can run them as the controls would.
    void OnSensorTypeChanged();
    void OnChannelChanged();
    void OnLengthChanged();
    void OnDelayKillFocus();
    void OnIntervalKillFocus();
    void OnSensitivity1KillFocus();
    void OnSensitivity2KillFocus();

public slots:
    void accept() override;  // OnOK

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillCombos();
    // UpdateData: controls into the members (false when an edit does not parse; the standard
    // message was shown) or the members into the controls.
    bool ReadControls();
    void PutControls();
    void EnableControls();
    void IntervalFromLength();
    // Sensitivity kill-focus: edit `own` was left, `other` is the second sensitivity.
    void SensitivityKillFocus(int own, int other, bool first);

    int m_nSamples = 1024;
    // The settings' six sensitivities, by sensor type; written back on OK only.
    float m_fSens1[3] = {0.0f, 0.0f, 0.0f};
    float m_fSens2[3] = {0.0f, 0.0f, 0.0f};
    bool m_bInKillFocus = false;
};

}
