#include "UploadRequest.h"

#include <algorithm>
#include <cstdint>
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

// Reply frame: 0x68, L (signed 16-bit LE), 2 bytes, 0x68, L payload bytes, 0x16. The progress
// value is the signed 16-bit LE number four bytes before the end byte.
constexpr uint8_t kFrameStart = 0x68;
constexpr uint8_t kFrameEnd = 0x16;
constexpr int kFrameHeader = 6;
constexpr int kFrameOverhead = 7;
// The progress value sits inside the payload, so shorter frames are not frames.
constexpr int kMinFrameLength = 4;

// The payload length L of a frame whose header (its first six bytes) stands at pos within the
// count bytes of data; -1 when there is none.
int ReplyFrameHeader(const char* data, int pos, int count)
{
    if (!data || pos < 0 || count - pos < kFrameHeader)
        return -1;
    if (uint8_t(data[pos]) != kFrameStart || uint8_t(data[pos + kFrameHeader - 1]) != kFrameStart)
        return -1;
    const int len = i16At(data, pos + 1);
    return len < kMinFrameLength ? -1 : len;
}

// True when a whole frame starts at pos within the count bytes of data.
bool IsReplyFrame(const char* data, int pos, int count)
{
    const int len = ReplyFrameHeader(data, pos, count);
    if (len < 0 || len + kFrameOverhead > count - pos)
        return false;
    return uint8_t(data[pos + kFrameHeader + len]) == kFrameEnd;
}

// The progress value of the frame at pos (IsReplyFrame must hold).
int ReplyFrameValue(const char* data, int pos)
{
    return i16At(data, pos + 2 + i16At(data, pos + 1));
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

std::vector<int> CReplyScanner::Feed(const char* data, int count)
{
    std::vector<int> values;
    if (!data || count <= 0)
        return values;
    const int old = int(m_kept.size());
    m_kept.append(data, count);
    const char* d = m_kept.constData();
    const int n = int(m_kept.size());
    for (int i = old; i < n; ++i) {
        const qint64 q = m_keptFrom + i;
        const auto due = m_waiting.find(q);
        if (due != m_waiting.end()) {
            const int start = int(due->second - m_keptFrom);
            m_waiting.erase(due);
            if (IsReplyFrame(d, start, i + 1)) {
                values.push_back(ReplyFrameValue(d, start));
                m_floor = q + 1;
                m_waiting.clear();
                continue;
            }
        }
        // The byte may close a header.
        const qint64 start = q - (kFrameHeader - 1);
        if (start < m_floor || start < m_keptFrom)
            continue;
        const int len = ReplyFrameHeader(d, int(start - m_keptFrom), i + 1);
        if (len >= 0)
            m_waiting.emplace(start + kFrameHeader + len, start);
    }
    // Keep what a frame may still start in.
    const qint64 next = m_keptFrom + n;
    qint64 from = std::max(m_floor, next - (kFrameHeader - 1));
    for (const auto& waiting : m_waiting)
        from = std::min(from, waiting.second);
    from = std::clamp(from, m_keptFrom, next);
    m_kept.remove(0, qsizetype(from - m_keptFrom));
    m_keptFrom = from;
    return values;
}

}
