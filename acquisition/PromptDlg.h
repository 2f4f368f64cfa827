#pragma once
// The upload progress box: modeless, one per upload. It runs its upload on a worker thread,
// shows the server's progress, and reports a failure through the prompt service.
#include "UploadWorker.h"
#include "platform/InitDialog.h"

#include <memory>

class QProgressBar;
class QPushButton;

namespace xoq {

class CPromptDlg : public CInitDialog {
    Q_OBJECT
public:
    enum { IDD = 191, IDC_TEXT = 1484, IDC_PROGRESS = 1485, IDC_CLOSE = 2 };

    explicit CPromptDlg(QWidget* parent = nullptr);
    // Cancels an upload that still runs and waits for its thread.
    ~CPromptDlg() override;

    // Sends the job's file on a thread of its own; the box reports it.
    void StartUpload(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts = {});
    bool IsUploading() const;
    // Cancels a running upload and waits for its thread; the box may then be closed.
    void StopUpload();

    // WM_UPLOAD_PROGRESS.
    void OnProgress(int value);
    void OnFailed(const QString& text);
    // Escape closes the box only when Close would.
    void reject() override;

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnPosted(int message, int value, const QString& text);
    // The sentence changed: the box takes its new size, centred again and inside the screen.
    void SetText(const QString& text);
    void FitOnScreen();

    class SentenceLabel;
    SentenceLabel* m_pText;
    QProgressBar* m_pBar;
    QPushButton* m_pClose;
    std::unique_ptr<CUploadThread> m_pUpload;
    bool m_bUploading = false;
};

}
