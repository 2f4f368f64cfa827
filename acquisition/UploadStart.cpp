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

void RegisterUpload(const CUploadTimeouts& timeouts)
{
    SetUploadStarter([timeouts](std::unique_ptr<CUploadInfo> job, QWidget* mainWindow) {
        StartUploadJob(std::move(job), mainWindow, timeouts);
    });
}

}
