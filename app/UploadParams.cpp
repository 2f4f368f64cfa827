/*
 * Reads upload parameters from an ini section and forwards upload requests to callbacks registered
 * at run time. The starter and the monitor are process-wide and start empty, so they must be set
 * before a request has any effect. Setting one again replaces the earlier callback.
 */
#include "UploadParams.h"

#include "platform/ProfileFile.h"

namespace xoq {
namespace {
// Built on the first call, so a registration during static initialisation of another file already
// finds it constructed.
UploadStarter& starter()
{
    static UploadStarter s;
    return s;
}

UploadMonitor& monitor()
{
    static UploadMonitor m;
    return m;
}

int g_nStarted = 0;
}

bool CUploadParams::LoadIni(const QString& path, CUploadParams& params)
{
    // One reading for every key: the values belong together.
    const ProfileFile::Snapshot file(path);
    const QString section = QStringLiteral("activexinn");
    auto read = [&](const char* key) { return file.getString(section, QLatin1String(key), QString(), 260); };
    params.m_Filename = read("m_Filename");
    params.m_FID = read("m_FID");
    params.m_Username = read("m_Username");
    params.m_UploadUrl = read("m_UploadUrl");
    params.m_Port = read("m_Port");
    params.m_IP = read("m_IP");
    params.m_Authority = read("m_Authority");
    // Without its id the file is something else (or nothing): the caller must not delete it.
    return !params.m_FID.isEmpty();
}

void SetUploadStarter(UploadStarter s)
{
    starter() = std::move(s);
}

bool StartUpload(std::unique_ptr<CUploadInfo> job, QWidget* mainWindow)
{
    if (!starter())
        return false;
    starter()(std::move(job), mainWindow);
    // Counted after the starter returns: if it throws, the job is not counted. The count never
    // goes down.
    ++g_nStarted;
    return true;
}

int StartedUploads()
{
    return g_nStarted;
}

void SetUploadMonitor(UploadMonitor m)
{
    monitor() = std::move(m);
}

int RunningUploads(QWidget* mainWindow)
{
    return monitor().running ? monitor().running(mainWindow) : 0;
}

void StopUploads(QWidget* mainWindow)
{
    if (monitor().stop)
        monitor().stop(mainWindow);
}

}
