// The information area's form, built one group box at a time: the pile on the left, the
// processing parameters on the right, the GPS line and the map below them, and the
// notifications of their controls.
#include "InfoView.h"

#include "InfoControls.h"
#include "platform/DialogBuilder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace xoq::infoview {

// The height of the pane at the first run, which holds the whole form.
constexpr int kFirstRunPaneHeight = 150;
// The rows of each group.
constexpr int kRows = 5;
// The vertical room between the rows of a group, and between the groups and the GPS line: with
// the room a row leaves around a label's text, it keeps the text clear of the controls above
// and below it.
constexpr int kRowSpacing = 2;

// The most a row takes: a little lower than the templates' edits. FitFormHeight makes the rows
// lower where the first-run pane needs it.
int rowHeight(const DialogUnits& du) { return du.y(11); }

// The controls that are as high as a row; FitFormHeight sets their height.
const char* const kRowHigh = "xoqRowHigh";

template <typename T>
T* rowHigh(T* w, int height)
{
    w->setProperty(kRowHigh, true);
    w->setFixedHeight(height);
    return w;
}

// One group of the form: a grid of five rows. A field is a label and a cell with its control
// (and spin arrows and unit), and an empty column parts the fields side by side. Labels size
// to their texts, which change with the language at every update. The controls that take
// values report their focus losses to the filter (the view).
class FormGroup {
public:
    FormGroup(QWidget* form, int id, const char* title, QObject* filter)
        : m_pBox(DialogBuilder(form).add<QGroupBox>(id, title))
        , m_Builder(m_pBox)
        , m_pFilter(filter)
        , m_nRowHeight(rowHeight(m_Builder.units()))
        , m_pGrid(new QGridLayout(m_pBox))
    {
        // The group's frame keeps its contents off its title and its lines already.
        m_pGrid->setContentsMargins(6, 0, 6, 0);
        m_pGrid->setHorizontalSpacing(4);
        m_pGrid->setVerticalSpacing(kRowSpacing);
        for (int r = 0; r < kRows; ++r)
            m_pGrid->setRowMinimumHeight(r, m_nRowHeight);
    }

    QGroupBox* Box() const { return m_pBox; }
    QGridLayout* Grid() const { return m_pGrid; }
    DialogBuilder& Builder() { return m_Builder; }
    int RowHeight() const { return m_nRowHeight; }

    QLabel* NewLabel(int id, const char* text)
    {
        auto* l = m_Builder.add<QLabel>(id, text);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    }
    // A label in its place in the grid.
    QLabel* Label(int row, int column, int id, const char* text)
    {
        QLabel* l = NewLabel(id, text);
        m_pGrid->addWidget(l, row, column);
        return l;
    }
    // A unit behind a control: a text the language table leaves alone.
    QLabel* Unit(const char* text) { return NewLabel(DialogBuilder::kNoId, text); }

    QLineEdit* Edit(int id, int w) { return Filtered(Sized(m_Builder.add<QLineEdit>(id), w)); }
    QComboBox* Combo(int id, int w, bool editable = false)
    {
        auto* c = m_Builder.add<QComboBox>(id);
        c->setEditable(editable);
        return Filtered(Sized(c, w));
    }
    CSpinButton* Spin(int id, QLineEdit* buddy, bool writes)
    {
        CSpinButton* s = Sized(m_Builder.add<CSpinButton>(id), 8);
        s->SetBuddy(buddy, writes);
        return s;
    }
    QDateEdit* Date(int id, int w)
    {
        auto* d = m_Builder.add<QDateEdit>(id);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumDate(QDate(1000, 1, 1));  // every test year the pane keeps
        Sized(d, w);
        // The calendar's closing is the moment a date is taken.
        d->calendarWidget()->window()->installEventFilter(m_pFilter);
        return d;
    }

    // A control cell: the control, its spin arrows right beside it, its unit.
    void Cell(int row, int column, std::initializer_list<QWidget*> parts)
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        for (QWidget* w : parts) {
            if (qobject_cast<CSpinButton*>(w)) {
                // The arrows touch their edit.
                auto* pair = new QHBoxLayout;
                pair->setSpacing(0);
                QLayoutItem* edit = h->takeAt(h->count() - 1);
                pair->addItem(edit);
                pair->addWidget(w);
                h->addLayout(pair);
                continue;
            }
            h->addWidget(w);
        }
        h->addStretch(1);
        m_pGrid->addLayout(h, row, column);
    }
    // A label and its control in one cell over the label's column and the control's: the
    // control starts right beside the label's text, for a control wider than the others of
    // its column.
    void LabelledCell(int row, int column, QLabel* label, QWidget* control)
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(m_pGrid->horizontalSpacing());
        h->addWidget(label);
        h->addWidget(control);
        h->addStretch(1);
        m_pGrid->addLayout(h, row, column, 1, 2);
    }

private:
    template <typename T>
    T* Sized(T* w, int width) const
    {
        w->setFixedWidth(m_Builder.units().x(width));
        return rowHigh(w, m_nRowHeight);
    }
    template <typename T>
    T* Filtered(T* w) const
    {
        w->installEventFilter(m_pFilter);
        return w;
    }

    QGroupBox* m_pBox;
    DialogBuilder m_Builder;
    QObject* m_pFilter;
    int m_nRowHeight;
    QGridLayout* m_pGrid;
};

}

namespace xoq {

using infoview::FormGroup;
using infoview::kFirstRunPaneHeight;
using infoview::kRowHigh;
using infoview::kRows;
using infoview::kRowSpacing;
using infoview::rowHigh;
using infoview::rowHeight;

void CInfoView::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    // The form takes the pane's width; below its least width the pane scrolls.
    m_pScroll->setWidgetResizable(true);
    layout->addWidget(m_pScroll);
    m_pForm = new QWidget;
    m_pForm->setFont(dialogFont());

    FormGroup pile(m_pForm, IDC_PILE_GROUP, "Pile Information", this);
    BuildPileNames(pile);
    BuildPileSection(pile);
    BuildPileMeasures(pile);
    FormGroup processing(m_pForm, IDC_PROCESS_GROUP, "Waveform Processing", this);
    BuildAmplificationAndFilter(processing);
    BuildProcessSteps(processing);
    BuildSpectrumAndButtons(processing);
    BuildGpsLine();
    LayOutForm(pile.Box(), processing.Box());
    m_pScroll->setWidget(m_pForm);
    ConnectForm();
}

// --- The pile group.

void CInfoView::BuildPileNames(FormGroup& g)
{
    g.Label(0, 0, 1338, "Sub-project Name");
    m_pProjectName = g.Edit(IDC_PROJECT_NAME, 52);
    m_pProjectName->setMaxLength(50);
    g.Cell(0, 1, {m_pProjectName});
    g.Label(1, 0, 1460, "Pile No.");
    m_pPileNo = g.Edit(IDC_PILE_NO, 52);
    m_pPileNo->setMaxLength(20);
    g.Cell(1, 1, {m_pPileNo});
    g.Label(2, 0, 1343, "Date of Pile Formation");
    m_pPourDate = g.Date(IDC_POUR_DATE, 52);
    g.Cell(2, 1, {m_pPourDate});
    g.Label(3, 0, 1463, "Test Date");
    m_pTestDate = g.Date(IDC_TEST_DATE, 52);
    g.Cell(3, 1, {m_pTestDate});
    g.Label(4, 0, 1462, "Integrity Evaluation");
    m_pEvaluation = g.Edit(IDC_EVALUATION, 52);
    m_pEvaluation->setEnabled(false);
    g.Cell(4, 1, {m_pEvaluation});
}

void CInfoView::BuildPileSection(FormGroup& g)
{
    // The cross-section label names both of its edits, so it stands beside the two.
    QLabel* section = g.NewLabel(1461, "Pile Cross-section Size");
    section->setWordWrap(true);
    g.Grid()->addWidget(section, 0, 3, 2, 1);
    m_pDiameter = g.Edit(IDC_DIAMETER, 26);
    g.Cell(0, 4, {m_pDiameter, g.Unit("(mm)")});
    m_pDiameter2 = g.Edit(IDC_DIAMETER2, 26);
    g.Cell(1, 4, {m_pDiameter2, g.Unit("(mm)")});
    // The pile types' list is as wide as its longest type: beside its label, it leaves the group
    // as wide as the other fields make it.
    QLabel* type = g.NewLabel(1464, "Pile Type");
    m_pPileType = g.Combo(IDC_PILE_TYPE, 48);
    g.LabelledCell(2, 3, type, m_pPileType);
    g.Label(3, 3, 1467, "Other Pile Types");
    m_pOtherType = g.Edit(IDC_OTHER_TYPE, 48);
    m_pOtherType->setMaxLength(20);
    g.Cell(3, 4, {m_pOtherType});
    g.Label(4, 3, 1486, "Strength Grade C");
    m_pStrength = g.Combo(IDC_STRENGTH, 30, true);
    m_pStrength->setInsertPolicy(QComboBox::NoInsert);  // a typed grade is no new list item
    for (int grade = 5; grade <= 100; grade += 5)
        m_pStrength->addItem(QString::number(grade));
    g.Cell(4, 4, {m_pStrength});
}

void CInfoView::BuildPileMeasures(FormGroup& g)
{
    m_pLengthLabel = g.Label(0, 6, IDC_LENGTH_LABEL, "Pile Length");
    m_pLength = g.Edit(IDC_PILE_LENGTH, 28);
    g.Cell(0, 7, {m_pLength, g.Unit("(m)")});
    g.Label(1, 6, 1465, "Wave Vel.");
    m_pVelocity = g.Edit(IDC_VELOCITY, 28);
    g.Cell(1, 7, {m_pVelocity, g.Unit("(m/s)")});
    g.Label(2, 6, 1412, "Sampling Interval");
    m_pInterval = g.Edit(IDC_INTERVAL, 28);
    m_pInterval->setEnabled(false);
    g.Cell(2, 7, {m_pInterval, g.Unit("(us)")});
    g.Label(3, 6, 1489, "Initial Vel.");
    m_pPresetVelocity = g.Edit(IDC_PRESET_VELOCITY, 28);
    g.Cell(3, 7, {m_pPresetVelocity, g.Unit("(m/s)")});
    g.Label(4, 6, 1468, "Integrity Classification");
    m_pIntegrityClass = g.Combo(IDC_INTEGRITY_CLASS, 44);
    g.Cell(4, 7, {m_pIntegrityClass});
}

// --- The processing group.

void CInfoView::BuildAmplificationAndFilter(FormGroup& g)
{
    g.Label(0, 0, 1469, "Amplification Type");
    m_pAmpKind = g.Combo(IDC_AMP_KIND, 54);
    g.Cell(0, 1, {m_pAmpKind});
    g.Label(1, 0, 1383, "Amplification Factor");
    m_pAmpFactor = g.Edit(IDC_AMP_FACTOR, 30);
    m_pSpinAmpFactor = g.Spin(IDC_SPIN_AMP_FACTOR, m_pAmpFactor, true);
    g.Cell(1, 1, {m_pAmpFactor, m_pSpinAmpFactor});
    g.Label(2, 0, 1470, "Amplification From");
    m_pAmpStart = g.Edit(IDC_AMP_START, 30);
    g.Cell(2, 1, {m_pAmpStart, g.Unit("(m)")});
    g.Label(3, 0, 1473, "Filtering Mode");
    m_pFilterKind = g.Combo(IDC_FILTER_KIND, 54);
    g.Cell(3, 1, {m_pFilterKind});
    m_pIntegral = rowHigh(g.Builder().add<QCheckBox>(IDC_INTEGRAL, "Integral"), g.RowHeight());
    g.Grid()->addWidget(m_pIntegral, 4, 0);
    m_pRemoveDC = rowHigh(g.Builder().add<QCheckBox>(IDC_REMOVE_DC, "Remove DC"), g.RowHeight());
    m_pRemoveDC->hide();
    g.Cell(4, 1, {m_pRemoveDC});
}

void CInfoView::BuildProcessSteps(FormGroup& g)
{
    g.Label(0, 3, 1376, "Low Cut-off Freq.");
    m_pLowCut = g.Edit(IDC_LOW_CUT, 30);
    m_pSpinLowCut = g.Spin(IDC_SPIN_LOW_CUT, m_pLowCut, true);
    g.Cell(0, 4, {m_pLowCut, m_pSpinLowCut, g.Unit("(Hz)")});
    g.Label(1, 3, 1377, "High Cut-off Freq.");
    m_pHighCut = g.Edit(IDC_HIGH_CUT, 30);
    m_pSpinHighCut = g.Spin(IDC_SPIN_HIGH_CUT, m_pHighCut, true);
    g.Cell(1, 4, {m_pHighCut, m_pSpinHighCut, g.Unit("(Hz)")});
    g.Label(2, 3, 1472, "Wavelet Factor");
    m_pWavelet = g.Edit(IDC_WAVELET, 30);
    m_pSpinWavelet = g.Spin(IDC_SPIN_WAVELET, m_pWavelet, false);
    g.Cell(2, 4, {m_pWavelet, m_pSpinWavelet});
    g.Label(3, 3, 1471, "Smoothing Points");
    m_pSmooth = g.Edit(IDC_SMOOTH, 30);
    m_pSpinSmooth = g.Spin(IDC_SPIN_SMOOTH, m_pSmooth, true);
    g.Cell(3, 4, {m_pSmooth, m_pSpinSmooth});
    g.Label(4, 3, 1474, "Waveform Rotation");
    m_pRotation = g.Edit(IDC_ROTATION, 30);
    m_pSpinRotation = g.Spin(IDC_SPIN_ROTATION, m_pRotation, true);
    g.Cell(4, 4, {m_pRotation, m_pSpinRotation});
}

void CInfoView::BuildSpectrumAndButtons(FormGroup& g)
{
    // The last column holds its labels above their controls: the two longest texts of the
    // group would otherwise widen it by a control's width.
    g.Label(0, 6, 1475, "Spectral Analysis Length");
    m_pSpectrumLength = g.Combo(IDC_SPECTRUM_LENGTH, 30);
    m_pSpectrumLength->addItems({QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")});
    g.Cell(1, 6, {m_pSpectrumLength});
    g.Label(2, 6, 1476, "Tension and Compression Ratio");
    m_pSlider = g.Builder().add<CTrackBar>(IDC_SLIDER);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    rowHigh(m_pSlider, g.RowHeight());
    m_pSlider->setMinimumWidth(g.Builder().units().x(80));
    g.Grid()->addWidget(m_pSlider, 3, 6);
    m_pDefault = g.Builder().add<QPushButton>(IDC_DEFAULT, "Default");
    rowHigh(m_pDefault, g.RowHeight());
    m_pRecovery = g.Builder().add<QPushButton>(IDC_RECOVERY, "Para. Recovery");
    rowHigh(m_pRecovery, g.RowHeight());
    for (QPushButton* b : {m_pDefault, m_pRecovery})
        b->setMinimumWidth(0);
    g.Cell(4, 6, {m_pDefault, m_pRecovery});
}

// --- Below the groups, and the whole.

void CInfoView::BuildGpsLine()
{
    DialogBuilder b(m_pForm);
    m_pGps = b.add<QLabel>(IDC_GPS);
    m_pViewMap = b.add<QPushButton>(IDC_VIEW_MAP, "View Map");
    m_pViewMap->hide();
}

void CInfoView::LayOutForm(QGroupBox* pile, QGroupBox* processing)
{
    m_pPileGroup = pile;
    m_pProcessGroup = processing;
    auto* form = new QVBoxLayout(m_pForm);
    form->setContentsMargins(4, 0, 4, 0);
    form->setSpacing(kRowSpacing);
    auto* groups = new QHBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(pile);
    groups->addWidget(processing);
    groups->addStretch(1);
    form->addLayout(groups);
    // The button follows the line's text, so that a pane narrower than the form shows both.
    auto* gps = new QHBoxLayout;
    gps->addWidget(m_pGps);
    gps->addWidget(m_pViewMap);
    gps->addStretch(1);
    form->addLayout(gps);
    form->addStretch(1);
    FitFormHeight();
}

void CInfoView::FitFormHeight()
{
    // The first-run pane holds the groups and the GPS line with its button even when it is
    // narrower than the form and its horizontal scroll bar takes the bottom of it. What the
    // groups' frames and titles, the GPS line and the spacing take is measured (the titles and
    // the line change with the language); the rows of a group share what is left.
    const QScrollBar* bar = m_pScroll->horizontalScrollBar();
    const int room = kFirstRunPaneHeight - bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    int frames = 0;
    for (const QGroupBox* g : {m_pPileGroup, m_pProcessGroup}) {
        const QMargins box = g->contentsMargins();
        const QMargins grid = g->layout()->contentsMargins();
        frames = std::max(frames, box.top() + box.bottom() + grid.top() + grid.bottom());
    }
    // A line of text in a frame of a pixel: the button as high as the line it follows.
    const int framedText = QFontMetrics(m_pForm->font()).height() + 2;
    const int line = std::max(m_pGps->sizeHint().height(), framedText);
    const QMargins form = m_pForm->layout()->contentsMargins();
    // The gaps between the rows and the one above the GPS line.
    const int fixed = frames + line + form.top() + form.bottom() + kRows * kRowSpacing;
    const int row = std::clamp((room - fixed) / kRows, framedText, rowHeight(DialogUnits(m_pForm->font())));
    // Most updates change neither; setting the rows again would lay the form out anew.
    if (row == m_nFittedRow && line == m_nFittedLine)
        return;
    m_nFittedRow = row;
    m_nFittedLine = line;
    m_pViewMap->setFixedHeight(line);
    for (QWidget* w : m_pForm->findChildren<QWidget*>())
        if (w->property(kRowHigh).toBool())
            w->setFixedHeight(row);
    for (const QGroupBox* g : {m_pPileGroup, m_pProcessGroup})
        for (int r = 0; r < kRows; ++r)
            static_cast<QGridLayout*>(g->layout())->setRowMinimumHeight(r, row);
}

void CInfoView::ConnectForm()
{
    // Text changes and user selections only reach the handlers outside an exchange; focus
    // losses and Enter come through the event filter.
    connect(m_pProjectName, &QLineEdit::textChanged, this, [this] { OnChangeProjectName(); });
    connect(m_pPileNo, &QLineEdit::textChanged, this, [this] { OnChangePileNo(); });
    connect(m_pOtherType, &QLineEdit::textChanged, this, [this] { OnChangeOtherPileType(); });
    connect(m_pDiameter, &QLineEdit::textChanged, this, [this] { OnChangeDiameter(); });
    connect(m_pDiameter2, &QLineEdit::textChanged, this, [this] { OnChangeDiameter2(); });
    connect(m_pIntegrityClass, &QComboBox::activated, this, [this] { OnSelchangeIntegrityClass(); });
    connect(m_pPileType, &QComboBox::activated, this, [this] { OnSelchangePileType(); });
    connect(m_pStrength, &QComboBox::activated, this, [this] { OnSelchangeStrengthGrade(); });
    connect(m_pStrength->lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditchangeStrengthGrade(); });
    connect(m_pFilterKind, &QComboBox::activated, this, [this] { OnSelchangeFilterKind(); });
    connect(m_pAmpKind, &QComboBox::activated, this, [this] { OnSelchangeAmpKind(); });
    connect(m_pSpectrumLength, &QComboBox::activated, this, [this] { OnSpectrumLength(); });
    connect(m_pIntegral, &QCheckBox::clicked, this, [this] { OnIntegral(); });
    connect(m_pDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(m_pRecovery, &QPushButton::clicked, this, [this] { OnParameterRecovery(); });
    connect(m_pViewMap, &QPushButton::clicked, this, [this] { OnViewMap(); });
    connect(m_pSlider, &CTrackBar::releasedCapture, this, [this] { OnTensionSlider(); });
    for (CSpinButton* s :
         {m_pSpinAmpFactor, m_pSpinLowCut, m_pSpinHighCut, m_pSpinWavelet, m_pSpinSmooth, m_pSpinRotation})
        connect(s, &CSpinButton::scrolled, this, [this, id = ctrlId(s)](int pos) { OnVScroll(id, pos); });
}

}
