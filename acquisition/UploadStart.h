#pragma once
// How a job from the document's Save File becomes a running upload with its progress box.
#include "UploadWorker.h"

class QWidget;

namespace xoq {

class CPromptDlg;

// Shows a new modeless progress box over mainWindow (owned by it; deleted when closed) and
// starts the job in it.
CPromptDlg* StartUploadJob(std::unique_ptr<CUploadInfo> job, QWidget* mainWindow,
                           const CUploadTimeouts& timeouts = {});
// Makes the document's uploads run through StartUploadJob, and lets the main window see and
// stop the uploads of its boxes; a stopped upload's box closes.
void RegisterUpload(const CUploadTimeouts& timeouts = {});

}
