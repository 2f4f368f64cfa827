#pragma once
// The bytes of the upload conversation: the request block that carries the pile file, and
// the progress frames the server answers with.
#include "app/UploadParams.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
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

// Finds the server's reply frames in the received bytes as they come. A frame: 0x68, L
// (signed 16-bit LE, at least 4), 2 bytes, 0x68, L payload bytes, 0x16; its progress value is
// the signed 16-bit LE number four bytes before the end byte. One rule however the reads cut
// them: the bytes are taken one at a time. A frame counts when its end byte arrives; the
// headers still waiting then, whose frames would end later, are dropped, and the scan goes on
// after the frame. A stray header claiming a long frame thus hides nothing after it.
class CReplyScanner {
public:
    // The progress values of the frames completed by these bytes, in order.
    std::vector<int> Feed(const char* data, int count);

private:
    // The stream from the first place where a frame may still start: a waiting header, or
    // the last bytes, as many as a header needs less one.
    QByteArray m_kept;
    qint64 m_keptFrom = 0;  // stream position of m_kept[0]
    qint64 m_floor = 0;     // no frame starts before it: the end of the last frame, plus one
    // Headers waiting for their end byte: end position, earliest start ending there.
    std::map<qint64, qint64> m_waiting;
};

}
