#pragma once
// The parameter dialogs of single processing steps. The caller puts the pile header's values
// into the public members, runs the dialog and, on OK, reads them back; the dialogs never
// touch the header or the engine themselves.
#include "DialogKit.h"

#include <cstdint>

class QButtonGroup;
class QLineEdit;

namespace xoq {

// Smoothing points (template 140). OK wants at least 3 points (message 91).
class CSmoothDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 140;
    explicit CSmoothDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nPoints = 0;  // edit 1032

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void OnChangePoints();

    QLineEdit* m_pPoints = nullptr;
    bool m_bWriting = false;
};

// Filter kind and cut-off frequencies in Hz (template 141).
class CFilterDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 141;
    explicit CFilterDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nFilterType = 0;  // radios 1042 low-pass, 1043 high-pass, 1039 band-pass; -1 none
    float m_fHighCut = 0.0f;    // edit 1046
    float m_fLowCut = 0.0f;     // edit 1045

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    bool ReadControls();
    void WriteControls();
    void OnKindClicked(int kind);

    QButtonGroup* m_pKind = nullptr;
    QLineEdit* m_pHigh = nullptr;
    QLineEdit* m_pLow = nullptr;
};

// Amplification kind, factor and start depth in m (template 142). OK wants a factor of at
// least 1 for the exponential and linear kinds (message 89) and a start depth within 0 to 0.8
// times the pile length (message 90).
class CMagnifyDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 142;
    explicit CMagnifyDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nAmpType = -1;     // radios 1037 exponential, 1038 linear, 1044 full scale
    float m_fStart = 0.0f;       // edit 1017
    float m_fFactor = 0.0f;      // edit 1041
    float m_fPileLength = 0.0f;  // for the check of the start depth

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    bool ReadControls();
    void WriteControls();
    void EnableEdits(bool on);
    void OnKindClicked(int kind);
    void OnEditChanged();

    QButtonGroup* m_pKind = nullptr;
    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pFactor = nullptr;
    bool m_bWriting = false;
};

// Rotation percent (template 143).
class CRotationDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 143;
    explicit CRotationDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nPercent = 0;  // edit 1047

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_pPercent = nullptr;
};

// Wavelet factor (template 163).
class CWaveDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 163;
    explicit CWaveDlg(const QString& iniPath, QWidget* parent = nullptr);

    float m_fWaveletFactor = 0.0f;  // edit 1185

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_pFactor = nullptr;
};

}
