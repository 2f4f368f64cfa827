#pragma once
// The bytes of the upload conversation: the request block that carries the pile file, and
// the progress frames the server answers with.
#include "app/UploadParams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

// Request block: name, identifier and user, each a 32-bit little-endian byte count and that
// many bytes of UTF-8, then the file's length and its bytes as stored. The block is built in
// one piece of memory; std::bad_alloc leaves the caller to report it.
QByteArray BuildUploadRequest(const CUploadParams& params, QByteArrayView file);
// The block's start, up to and with the file's length; the file's bytes follow it.
QByteArray UploadRequestHead(const CUploadParams& params, qint64 fileLength);
// The longest file the 32-bit length field and one block can carry with these texts.
qint64 MaxUploadFileSize(const CUploadParams& params);

// The port text of the hand-over file: decimal digits only, 1 to 65535. False otherwise.
bool ParseUploadPort(const QString& text, quint16* port);

// Reply frame: 0x68, L (signed 16-bit LE), 2 bytes, 0x68, L payload bytes, 0x16. The progress
// value is the signed 16-bit LE number four bytes before the end byte.
inline constexpr uint8_t kFrameStart = 0x68;
inline constexpr uint8_t kFrameEnd = 0x16;
inline constexpr int kFrameOverhead = 7;
// The progress value sits inside the payload, so shorter frames are not frames.
inline constexpr int kMinFrameLength = 4;

// True when a whole frame starts at pos within the count bytes of data.
bool IsReplyFrame(const char* data, int pos, int count);
// The progress value of the frame at pos (IsReplyFrame must hold).
int ReplyFrameValue(const char* data, int pos);

// Finds the frames in the received bytes as they come, however the reads cut them: bytes
// that start no frame are skipped one by one, a frame cut short waits for the rest while the
// scan goes on past its header, so a stray header claiming a long frame hides nothing after it.
class CReplyScanner {
public:
    // The progress values of the frames completed by these bytes, in order.
    std::vector<int> Feed(const char* data, int count);
    int Pending() const { return int(m_pending.size()); }

private:
    QByteArray m_pending;
};

}
