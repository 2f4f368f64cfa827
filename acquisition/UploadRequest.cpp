#include "UploadRequest.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace xoq {
namespace {
void putU32(char* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((v >> (8 * i)) & 0xFF);
}

int16_t i16At(const char* data, int pos)
{
    return int16_t(uint16_t(uint8_t(data[pos])) | uint16_t(uint8_t(data[pos + 1])) << 8);
}

// A header whose frame has not all arrived yet may still be one: it is kept for the next
// read, but the scan goes on past it, since a stray header could claim any length.
bool MayBecomeFrame(const char* data, int pos, int count)
{
    if (uint8_t(data[pos]) != kFrameStart)
        return false;
    if (count - pos < 6)
        return true;
    const int len = i16At(data, pos + 1);
    return uint8_t(data[pos + 5]) == kFrameStart && len >= kMinFrameLength && len + kFrameOverhead > count - pos;
}

// The texts go out as UTF-8: the count is the number of bytes that follow, whatever the
// characters, so the server never has to guess where a text ends.
struct Texts {
    QByteArray name, id, user;
    explicit Texts(const CUploadParams& p)
        : name(p.m_Filename.toUtf8()), id(p.m_FID.toUtf8()), user(p.m_Username.toUtf8())
    {
    }
    qint64 size() const { return qint64(name.size()) + id.size() + user.size() + 16; }
};
}

qint64 MaxUploadFileSize(const CUploadParams& params)
{
    return qint64(std::numeric_limits<int32_t>::max()) - Texts(params).size();
}

QByteArray UploadRequestHead(const CUploadParams& params, qint64 fileLength)
{
    const Texts t(params);
    QByteArray head(qsizetype(t.size()), Qt::Uninitialized);
    char* at = head.data();
    for (const QByteArray* text : {&t.name, &t.id, &t.user}) {
        putU32(at, uint32_t(text->size()));
        std::memcpy(at + 4, text->constData(), size_t(text->size()));
        at += 4 + text->size();
    }
    putU32(at, uint32_t(fileLength));
    return head;
}

QByteArray BuildUploadRequest(const CUploadParams& params, QByteArrayView file)
{
    QByteArray block = UploadRequestHead(params, file.size());
    block.append(file);
    return block;
}

bool ParseUploadPort(const QString& text, quint16* port)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

bool IsReplyFrame(const char* data, int pos, int count)
{
    if (pos < 0 || count - pos < 6)
        return false;
    if (uint8_t(data[pos]) != kFrameStart || uint8_t(data[pos + 5]) != kFrameStart)
        return false;
    const int len = i16At(data, pos + 1);
    if (len < kMinFrameLength || len + kFrameOverhead > count - pos)
        return false;
    return uint8_t(data[pos + 6 + len]) == kFrameEnd;
}

int ReplyFrameValue(const char* data, int pos)
{
    return i16At(data, pos + 2 + i16At(data, pos + 1));
}

std::vector<int> CReplyScanner::Feed(const char* data, int count)
{
    std::vector<int> values;
    m_pending.append(data, count);
    const char* d = m_pending.constData();
    const int n = int(m_pending.size());
    int waiting = -1;  // the first header after the last frame that still waits for its end
    int p = 0;
    while (p < n) {
        if (IsReplyFrame(d, p, n)) {
            values.push_back(ReplyFrameValue(d, p));
            p += i16At(d, p + 1) + kFrameOverhead;
            // The scan has passed the headers before this frame for good.
            waiting = -1;
            continue;
        }
        if (waiting < 0 && MayBecomeFrame(d, p, n))
            waiting = p;
        ++p;
    }
    m_pending.remove(0, waiting < 0 ? n : waiting);
    return values;
}

}
