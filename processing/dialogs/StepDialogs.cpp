/*
 * Runs five small parameter forms on one pattern: the constructor lays out the widgets,
 * OnInitDialog copies the public members into them, and accept copies them back and closes the
 * dialog only when that reading succeeds. The smoothing and amplification forms also read on each
 * text change, because their accept checks the members before its own last reading. In those two,
 * m_bWriting suppresses that reading while the form itself fills the edits.
 */
#include "StepDialogs.h"

#include "Ddx.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace xoq {

// ---- CSmoothDlg

CSmoothDlg::CSmoothDlg(const QString& iniPath, QWidget* parent)
    : CProcessingDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("平滑参数", "Smoothing Parameters"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(TemplateText("请 输 入 平 滑 点 数", "Please enter the number of smoothing points")));
    m_pPoints = MakeEdit(1032);
    layout->addWidget(m_pPoints);
    layout->addLayout(MakeOkCancelRow());
    connect(m_pPoints, &QLineEdit::textChanged, this, &CSmoothDlg::OnChangePoints);
}

void CSmoothDlg::OnInitDialog()
{
    // Changing the text fires textChanged, which would call OnChangePoints in the middle of the
    // write; the flag makes that call do nothing.
    m_bWriting = true;
    ddx::setInt(m_pPoints, m_nPoints);
    m_bWriting = false;
}

void CSmoothDlg::OnChangePoints()
{
    // Read on every change, so the check on OK sees what was typed last.
    if (!m_bWriting)
        ddx::getInt(m_pPoints, m_nPoints);
}

void CSmoothDlg::accept()
{
    // Checks the member that OnChangePoints keeps current: 2 brings message 91 and leaves the
    // dialog open, 3 goes on to the reading below, which must succeed as well.
    if (m_nPoints > 2) {
        if (ddx::getInt(m_pPoints, m_nPoints))
            QDialog::accept();
        return;
    }
    ShowLangMessage(91);  // "The smoothing points should not less than 3!"
}

// ---- CFilterDlg

CFilterDlg::CFilterDlg(const QString& iniPath, QWidget* parent)
    : CProcessingDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("滤波参数设置", "Filter Parameter Setting"));
    auto* layout = new QVBoxLayout(this);

    QGroupBox* box = MakeGroup(TemplateText("滤波类型", "Filter Type"));
    auto* boxLayout = new QVBoxLayout(box);
    m_pKind = new QButtonGroup(this);
    boxLayout->addWidget(MakeRadio(m_pKind, 0, 1042, TemplateText("低通滤波", "Low-pass")));
    boxLayout->addWidget(MakeRadio(m_pKind, 1, 1043, TemplateText("高通滤波", "High-pass")));
    boxLayout->addWidget(MakeRadio(m_pKind, 2, 1039, TemplateText("带通滤波", "Band-pass")));
    layout->addWidget(box);

    auto* grid = new QGridLayout;
    m_pLow = MakeEdit(1045);
    m_pHigh = MakeEdit(1046);
    grid->addWidget(MakeLabel(TemplateText("请输入低截止频率", "Please enter the low cut-off frequency")), 0, 0, 1, 2);
    grid->addWidget(m_pLow, 1, 0);
    grid->addWidget(MakeLabel(QStringLiteral("(Hz)")), 1, 1);
    grid->addWidget(MakeLabel(TemplateText("请输入高截止频率", "Please enter the high cut-off frequency")), 2, 0, 1, 2);
    grid->addWidget(m_pHigh, 3, 0);
    grid->addWidget(MakeLabel(QStringLiteral("(Hz)")), 3, 1);
    layout->addLayout(grid);

    layout->addLayout(MakeOkCancelRow());
    connect(m_pKind, &QButtonGroup::idClicked, this, &CFilterDlg::OnKindClicked);
}

void CFilterDlg::OnInitDialog()
{
    // A cut-off of exactly 0 counts as not set, so with both at 0 the form opens with 100 and 800
    // Hz. The defaults must be in place before WriteControls shows the members.
    if (m_fHighCut == 0.0f)
        m_fHighCut = 800.0f;
    if (m_fLowCut == 0.0f)
        m_fLowCut = 100.0f;
    // With no radio chosen checkedId would hand -1 back on OK, so low-pass takes its place.
    if (m_nFilterType == -1)
        m_nFilterType = 0;
    WriteControls();
    // Low-pass needs no low cut-off, high-pass no high cut-off.
    m_pLow->setEnabled(m_nFilterType != 0);
    m_pHigh->setEnabled(m_nFilterType != 1);
}

void CFilterDlg::WriteControls()
{
    ddx::setRadio(m_pKind, m_nFilterType);
    ddx::setFloat(m_pHigh, m_fHighCut);
    ddx::setFloat(m_pLow, m_fLowCut);
}

bool CFilterDlg::ReadControls()
{
    m_nFilterType = m_pKind->checkedId();
    // Both edits have to read successfully whatever the kind, the disabled one included. When high
    // fails, low is not read and keeps its former value.
    return ddx::getFloat(m_pHigh, m_fHighCut) && ddx::getFloat(m_pLow, m_fLowCut);
}

void CFilterDlg::OnKindClicked(int kind)
{
    // The result is ignored: a half-typed number must not stop the change of kind. Only accept
    // insists on a good reading.
    ReadControls();
    m_pLow->setEnabled(kind != 0);
    m_pHigh->setEnabled(kind != 1);
}

void CFilterDlg::accept()
{
    if (ReadControls())
        QDialog::accept();
}

// ---- CMagnifyDlg

CMagnifyDlg::CMagnifyDlg(const QString& iniPath, QWidget* parent)
    : CProcessingDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("放大参数设置", "Amplification Parameter Setting"));
    auto* layout = new QVBoxLayout(this);

    QGroupBox* kindBox = MakeGroup(TemplateText("放大方式", "Amplification Mode"));
    auto* kindLayout = new QVBoxLayout(kindBox);
    m_pKind = new QButtonGroup(this);
    kindLayout->addWidget(MakeRadio(m_pKind, 0, 1037, TemplateText("指数放大", "Exponential")));
    kindLayout->addWidget(MakeRadio(m_pKind, 1, 1038, TemplateText("线性放大", "Linear")));
    kindLayout->addWidget(MakeRadio(m_pKind, 2, 1044, TemplateText("满幅放大", "Full Scale")));
    layout->addWidget(kindBox);

    QGroupBox* paramBox = MakeGroup(TemplateText("放大参数", "Amplification Parameters"));
    auto* grid = new QGridLayout(paramBox);
    m_pFactor = MakeEdit(1041);
    m_pStart = MakeEdit(1017);
    grid->addWidget(MakeLabel(TemplateText("放大倍数", "Factor")), 0, 0);
    grid->addWidget(m_pFactor, 0, 1);
    grid->addWidget(MakeLabel(TemplateText("放大起点", "Start Point")), 1, 0);
    grid->addWidget(m_pStart, 1, 1);
    grid->addWidget(MakeLabel(QStringLiteral("(m)")), 1, 2);
    layout->addWidget(paramBox);

    layout->addLayout(MakeOkCancelRow());
    connect(m_pKind, &QButtonGroup::idClicked, this, &CMagnifyDlg::OnKindClicked);
    connect(m_pFactor, &QLineEdit::textChanged, this, &CMagnifyDlg::OnEditChanged);
    connect(m_pStart, &QLineEdit::textChanged, this, &CMagnifyDlg::OnEditChanged);
}

void CMagnifyDlg::OnInitDialog()
{
    // OK refuses a factor below 1 for these kinds, so the form opens with 5 instead: 0.5 becomes
    // 5, 1 stays. An unset kind of -1 is below 2 and gets the default too.
    if (m_nAmpType < 2 && m_fFactor < 1.0f)
        m_fFactor = 5.0f;
    WriteControls();
    // idClicked reports clicks, not a radio checked by code, so the disabled state for full scale
    // has to be set here.
    if (m_nAmpType == 2)
        EnableEdits(false);
}

void CMagnifyDlg::WriteControls()
{
    // OnEditChanged reads both edits. Without the flag, setting the start would read the factor
    // edit before it is filled and could overwrite m_fFactor.
    m_bWriting = true;
    ddx::setRadio(m_pKind, m_nAmpType);
    ddx::setFloat(m_pStart, m_fStart);
    ddx::setFloat(m_pFactor, m_fFactor);
    m_bWriting = false;
}

bool CMagnifyDlg::ReadControls()
{
    m_nAmpType = m_pKind->checkedId();
    return ddx::getFloat(m_pStart, m_fStart) && ddx::getFloat(m_pFactor, m_fFactor);
}

void CMagnifyDlg::EnableEdits(bool on)
{
    m_pStart->setEnabled(on);
    m_pFactor->setEnabled(on);
}

void CMagnifyDlg::OnKindClicked(int kind)
{
    ReadControls();
    EnableEdits(kind != 2);
}

void CMagnifyDlg::OnEditChanged()
{
    // Keeps the members current while the user types, so that accept has fresh values to check.
    if (!m_bWriting)
        ReadControls();
}

void CMagnifyDlg::accept()
{
    if (m_nAmpType < 2 && m_fFactor < 1.0f) {
        ShowLangMessage(89);  // "Magnification factor should not less than 1!"
        return;
    }
    // Checked for full scale too, although its edit is disabled there.
    if (m_fStart < 0.0f || m_fStart > 0.8 * m_fPileLength) {
        // For a pile length of 10 the range is 0 to 8 with both ends allowed: 8 passes, 8.5 comes
        // here. With a length of 0 only a start of 0 passes, so the caller has to set
        // m_fPileLength first.
        ShowLangMessage(90);  // "Magnification starting point must be between 0 and 0.8 times pile length!"
        return;
    }
    if (ReadControls())
        QDialog::accept();
}

// ---- CRotationDlg

CRotationDlg::CRotationDlg(const QString& iniPath, QWidget* parent)
    : CProcessingDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("旋转参数", "Rotation Parameters"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(TemplateText("请 输 入 旋 转 百 分 比", "Please enter the rotation percentage")));
    m_pPercent = MakeEdit(1047);
    layout->addWidget(m_pPercent);
    layout->addLayout(MakeOkCancelRow());
}

void CRotationDlg::OnInitDialog() { ddx::setInt(m_pPercent, m_nPercent); }

void CRotationDlg::accept()
{
    // There is no range check of its own here; the success of the reading alone decides.
    if (ddx::getInt(m_pPercent, m_nPercent))
        QDialog::accept();
}

// ---- CWaveDlg

CWaveDlg::CWaveDlg(const QString& iniPath, QWidget* parent)
    : CProcessingDialog(IDD, iniPath, parent)
{
    setWindowTitle(TemplateText("小波参数", "Wavelet Parameters"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(TemplateText("请 输 入 小 波 因 子", "Please enter the wavelet factor")));
    m_pFactor = MakeEdit(1185);
    layout->addWidget(m_pFactor);
    layout->addLayout(MakeOkCancelRow());
}

void CWaveDlg::OnInitDialog() { ddx::setFloat(m_pFactor, m_fWaveletFactor); }

void CWaveDlg::accept()
{
    if (ddx::getFloat(m_pFactor, m_fWaveletFactor))
        QDialog::accept();
}

}
