#pragma once
// The upload parameters that start-up reads from the hand-over file named after "##" on the
// command line, and the job record that Save File hands to the upload.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace xoq {

class CUploadParams {
public:
    QString m_Filename;
    QString m_FID;
    QString m_Username;
    QString m_strUnused;  // the fourth text: no key fills it, nothing reads it
    QString m_UploadUrl;
    QString m_Port;
    QString m_IP;
    QString m_Authority;
    QWidget* m_pNotifyWnd = nullptr;  // used only in a job

    // Reads section "activexinn" of the hand-over file into params: every text but the
    // fourth, each at most 259 characters, empty when the file or the key is missing. True
    // only when it was read as a hand-over file: the section holds a file id. The file itself
    // is left as it is.
    static bool LoadIni(const QString& path, CUploadParams& params);
};

// One upload job; the upload thread owns it once it was handed over.
class CUploadInfo {
public:
    CUploadParams m_Params;
    QString m_strFilePath;  // the file to send
    QString m_strStatus;    // written during the transfer, shown nowhere
};

// The upload itself lives in the acquisition layer, which registers how a job is started:
// the starter shows the progress box (owned by the main window) and runs the transfer on a
// worker thread that takes the job. Without a starter nothing is sent.
using UploadStarter = std::function<void(std::unique_ptr<CUploadInfo> job, QWidget* mainWindow)>;
void SetUploadStarter(UploadStarter starter);
// Hands the job over; without a starter it is dropped. True when it was started.
bool StartUpload(std::unique_ptr<CUploadInfo> job, QWidget* mainWindow);
// How many jobs StartUpload started in this run.
int StartedUploads();

// The uploads of the main window that still run, and their stop (which returns once their
// threads ended), as the layer that runs them tells: the window asks before it closes.
struct UploadMonitor {
    std::function<int(QWidget* mainWindow)> running;
    std::function<void(QWidget* mainWindow)> stop;
};
void SetUploadMonitor(UploadMonitor monitor);
// 0 without a monitor.
int RunningUploads(QWidget* mainWindow);
void StopUploads(QWidget* mainWindow);

}
