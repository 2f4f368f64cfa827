/*
 * Connects upload jobs with their progress boxes. RegisterUpload installs a starter, which opens a
 * box for each job, and a monitor, which counts and stops running uploads. No list of uploads is
 * kept here: runningBoxes searches the main window's children each time, so without a main window
 * it finds none.
 */
#include "UploadStart.h"

#include "PromptDlg.h"

namespace xoq {

CPromptDlg* StartUploadJob(std::unique_ptr<CUploadInfo> job, QWidget* mainWindow,
                           const CUploadTimeouts& timeouts)
{
    auto* box = new CPromptDlg(mainWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // A dialog with a parent is centred over it when first shown.
    box->show();
    box->StartUpload(std::move(job), timeouts);
    return box;
}

namespace {
QList<CPromptDlg*> runningBoxes(QWidget* mainWindow)
{
    QList<CPromptDlg*> boxes;
    if (mainWindow)
        for (CPromptDlg* box : mainWindow->findChildren<CPromptDlg*>())
            if (box->IsUploading())
                boxes << box;
    return boxes;
}
}

void RegisterUpload(const CUploadTimeouts& timeouts)
{
    SetUploadStarter([timeouts](std::unique_ptr<CUploadInfo> job, QWidget* mainWindow) {
        StartUploadJob(std::move(job), mainWindow, timeouts);
    });
    UploadMonitor monitor;
    monitor.running = [](QWidget* mainWindow) { return int(runningBoxes(mainWindow).size()); };
    monitor.stop = [](QWidget* mainWindow) {
        // The user stopped these uploads: their boxes have nothing more to tell.
        for (CPromptDlg* box : runningBoxes(mainWindow)) {
            // Stopped before close, which lets Qt delete the box. The loop runs over a list taken
            // beforehand, so closing boxes does not disturb it.
            box->StopUpload();
            box->close();
        }
    };
    SetUploadMonitor(std::move(monitor));
}

}
