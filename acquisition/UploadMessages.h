#pragma once
// The upload's fixed texts (the box has no language-table entries) and the notifications
// that the worker thread posts to its progress box.
#include <QString>

namespace xoq {

// Notifications from the upload thread to the box, delivered as queued signals.
inline constexpr int WM_UPLOAD_PROGRESS = 1200;  // value: the server's progress
inline constexpr int WM_UPLOAD_FAILED = 1201;    // text: what failed
inline constexpr int WM_UPLOAD_ENDED = 1202;     // value: 1 when the transfer ran to its end

namespace upload_text {
inline const QString kCaption = QStringLiteral("提示信息");
inline const QString kCloseButton = QStringLiteral("关闭");
inline const QString kConnectFailed = QStringLiteral("与服务器建立连接失败!");
inline const QString kConnected = QStringLiteral("已经建立连接，正在传送数据");
inline const QString kException = QStringLiteral("发生异常,请重新传输!");
inline const QString kSending = QStringLiteral("正在传送数据......");
inline const QString kTimedOut = QStringLiteral("传送数据超时!");
inline const QString kSucceeded = QStringLiteral("已成功上传到服务器!");
// From the start of an upload until the server's first frame; %1 is the file's name.
inline const QString kSendingFile = QStringLiteral("正在传送文件%1，请等待传输完成后再关闭");
// %1 is the progress value.
inline const QString kProgress = QStringLiteral("已传输%1％，请等待传输完成后再关闭");
// Failures that have no text of their own in the original box.
inline const QString kSendFailed = QStringLiteral("向服务器发送数据失败!");
inline const QString kServerClosed = QStringLiteral("服务器已断开连接，上传未完成!");
inline const QString kReplyFailed = QStringLiteral("接收服务器应答失败!");
}

}
