#pragma once
// Keeps the upload jobs that Save File hands over, in place of sending them, while it lives.
#include "UploadParams.h"

#include <vector>

namespace xoqtest {

struct UploadRecorder {
    std::vector<xoq::CUploadInfo> jobs;

    UploadRecorder()
    {
        xoq::SetUploadStarter([this](std::unique_ptr<xoq::CUploadInfo> job, QWidget*) { jobs.push_back(*job); });
    }
    ~UploadRecorder() { xoq::SetUploadStarter({}); }
    UploadRecorder(const UploadRecorder&) = delete;
    UploadRecorder& operator=(const UploadRecorder&) = delete;
};

}
