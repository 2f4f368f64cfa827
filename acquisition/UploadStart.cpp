#include "UploadStart.h"

#include "PromptDlg.h"

namespace xoq {

CPromptDlg* StartUploadJob(CUploadInfo* job, QWidget* mainWindow, const CUploadTimeouts& timeouts)
{
    std::unique_ptr<CUploadInfo> owned(job);
    auto* box = new CPromptDlg(mainWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // A dialog with a parent is centred over it when first shown.
    box->show();
    box->StartUpload(std::move(owned), timeouts);
    return box;
}

void RegisterUpload(const CUploadTimeouts& timeouts)
{
    SetUploadStarter([timeouts](CUploadInfo* job, QWidget* mainWindow) { StartUploadJob(job, mainWindow, timeouts); });
}

}
