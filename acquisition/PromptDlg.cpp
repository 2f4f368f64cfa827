#include "PromptDlg.h"

#include "UploadMessages.h"
#include "platform/DialogBuilder.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace xoq {

// The box's sentence: on one line while that fits two thirds of the screen, else wrapped,
// between words and inside a file name too long for a line. The box grows with it, so
// nothing is cut at its edge.
class CPromptDlg::SentenceLabel : public QLabel {
public:
    explicit SentenceLabel(QWidget* parent) : QLabel(parent) {}

    // The width the box keeps whatever the sentence, so that it does not jump narrower.
    void SetLeastWidth(int width)
    {
        m_nLeast = width;
        updateGeometry();
    }
    // The widest the sentence may be for the box to fit its screen.
    void SetMostWidth(int width)
    {
        m_nMost = std::max(width, 1);
        updateGeometry();
    }
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        QTextLayout line(text(), font());
        const int natural = int(std::ceil(layOut(line, -1.0)));
        const QScreen* s = screen();
        const int widest = std::min(std::max(m_nLeast, s ? s->availableGeometry().width() * 2 / 3 : 640), m_nMost);
        const int width = std::clamp(natural, std::min(m_nLeast, widest), widest);
        QTextLayout wrapped(text(), font());
        const int height = int(std::ceil(layOut(wrapped, width)));
        const QMargins m = contentsMargins();
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect area = contentsRect();
        QTextLayout layout(text(), font());
        const qreal height = layOut(layout, area.width());
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        layout.draw(&p, QPointF(area.left(), area.top() + std::max(0.0, (area.height() - height) / 2)));
    }

private:
    // Lines of at most width pixels (a width below 0: one line, the natural width). The
    // height of the lines, or for one line its natural width.
    static qreal layOut(QTextLayout& layout, qreal width)
    {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal y = 0.0;
        qreal widest = 0.0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width < 0 ? 1e6 : width);
            line.setPosition(QPointF(0.0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return width < 0 ? widest : y;
    }

    int m_nLeast = 0;
    int m_nMost = std::numeric_limits<int>::max();
};

CPromptDlg::CPromptDlg(QWidget* parent) : CInitDialog(parent)
{
    setWindowTitle(upload_text::kCaption);
    // The box's layout places the controls.
    DialogBuilder b(this);
    auto* text = b.add<SentenceLabel>(IDC_TEXT);
    text->SetLeastWidth(fontMetrics().horizontalAdvance(upload_text::kProgress.arg(100)) + 8);
    m_pText = text;
    m_pBar = b.add<QProgressBar>(IDC_PROGRESS);
    m_pBar->setTextVisible(false);
    m_pClose = b.add<QPushButton>(IDC_CLOSE, upload_text::kCloseButton);
    connect(m_pClose, &QPushButton::clicked, this, &CPromptDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pClose);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_pText);
    box->addWidget(m_pBar);
    box->addLayout(buttons);
    // The box is ready before its upload starts, whether it is shown first or not.
    InitDialog();
    FitOnScreen();
}

CPromptDlg::~CPromptDlg()
{
    // The thread ends before the box goes: nothing is left to post to it.
    m_pUpload.reset();
}

void CPromptDlg::OnInitDialog()
{
    m_pClose->setEnabled(false);
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
}

void CPromptDlg::StartUpload(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts)
{
    if (m_pUpload)
        return;
    XOQ_ASSERT(job, return);
    job->m_Params.m_pNotifyWnd = this;  // for the record only: the worker reports by signal
    // A silent server may take its whole time-out to answer: the box says what it is doing.
    const QString name = job->m_Params.m_Filename.isEmpty() ? QFileInfo(job->m_strFilePath).fileName()
                                                            : job->m_Params.m_Filename;
    SetText(upload_text::kSendingFile.arg(name));
    m_pUpload = std::make_unique<CUploadThread>(std::move(job), timeouts);
    connect(&m_pUpload->Worker(), &CUploadWorker::posted, this, &CPromptDlg::OnPosted, Qt::QueuedConnection);
    m_bUploading = true;
    m_pUpload->Start();
}

bool CPromptDlg::IsUploading() const
{
    return m_bUploading;
}

void CPromptDlg::StopUpload()
{
    if (!m_pUpload || !m_bUploading)
        return;
    // A cancelled upload closes its socket and reports nothing.
    m_pUpload->Cancel();
    m_pUpload->Wait();
    m_bUploading = false;
    m_pClose->setEnabled(true);
}

void CPromptDlg::OnPosted(int message, int value, const QString& text)
{
    switch (message) {
    case WM_UPLOAD_PROGRESS:
        OnProgress(value);
        break;
    case WM_UPLOAD_FAILED:
        OnFailed(text);
        break;
    case WM_UPLOAD_ENDED:
        m_bUploading = false;
        break;
    default:
        break;
    }
}

void CPromptDlg::OnProgress(int value)
{
    if (value > 99) {
        SetText(upload_text::kSucceeded);
        m_pClose->setEnabled(true);
        return;
    }
    SetText(upload_text::kProgress.arg(value));
    m_pBar->setValue(value);
}

void CPromptDlg::OnFailed(const QString& text)
{
    // The box says what failed and may be closed; the bar keeps the last progress.
    SetText(text);
    m_pClose->setEnabled(true);
    prompt().message(text, Prompt::Icon::Warning);
}

void CPromptDlg::SetText(const QString& text)
{
    m_pText->setText(text);
    FitOnScreen();
}

void CPromptDlg::showEvent(QShowEvent* event)
{
    CInitDialog::showEvent(event);
    // The window frame is known now.
    FitOnScreen();
}

void CPromptDlg::FitOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    const QMargins m = layout()->contentsMargins();
    m_pText->SetMostWidth(area.width() - frame.width() - m.left() - m.right());
    if (!isVisible())
        return;  // the first show places it
    const QSize before = size();
    layout()->activate();
    resize(sizeHint());
    if (size() == before && area.contains(frameGeometry()))
        return;
    // Centred where it was first shown, over the program's window or else the screen, and
    // kept inside the screen even when its owner is not.
    QRect box(QPoint(0, 0), size() + frame);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    box.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
    box.moveLeft(std::clamp(box.left(), area.left(), std::max(area.left(), area.right() + 1 - box.width())));
    box.moveTop(std::clamp(box.top(), area.top(), std::max(area.top(), area.bottom() + 1 - box.height())));
    move(box.topLeft());
}

void CPromptDlg::closeEvent(QCloseEvent* event)
{
    // Close is offered only once the upload is over, as in the box's button.
    if (!m_pClose->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPromptDlg::reject()
{
    if (m_pClose->isEnabled())
        QDialog::reject();
}

}
