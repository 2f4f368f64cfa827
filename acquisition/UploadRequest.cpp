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
    if (!data || count <= 0)
        return values;
    // The bytes a header that ends in this read may have begun with, then the read.
    QByteArray work = m_tail;
    work.append(data, count);
    const char* d = work.constData();
    const qint64 first = m_next - m_tail.size();  // stream position of d[0]
    constexpr int kHeaderLast = 5;                // the header's second 0x68
    for (int i = int(m_tail.size()); i < int(work.size()); ++i) {
        const qint64 q = first + i;
        const auto due = m_waiting.find(q);
        if (due != m_waiting.end()) {
            m_waiting.erase(due);
            if (uint8_t(d[i]) == kFrameEnd) {
                // The value is the number four bytes before the end byte.
                values.push_back(i16At(d, i - 4));
                m_floor = q + 1;
                m_waiting.clear();
                continue;
            }
        }
        const qint64 start = q - kHeaderLast;
        if (start < m_floor || start < first)
            continue;
        if (uint8_t(d[i - kHeaderLast]) != kFrameStart || uint8_t(d[i]) != kFrameStart)
            continue;
        const int len = i16At(d, i - kHeaderLast + 1);
        if (len >= kMinFrameLength)
            m_waiting.emplace(start + len + kFrameOverhead - 1, start);
    }
    m_next = first + work.size();
    m_tail = work.right(std::min<qsizetype>(kHeaderLast, work.size()));
    return values;
}

int CReplyScanner::Pending() const
{
    qint64 from = m_next;
    for (const auto& waiting : m_waiting)
        from = std::min(from, waiting.second);
    // A header not yet whole may still become one.
    const qint64 tailStart = m_next - m_tail.size();
    for (qint64 p = std::max(m_floor, tailStart); p < from; ++p) {
        if (uint8_t(m_tail[qsizetype(p - tailStart)]) == kFrameStart) {
            from = p;
            break;
        }
    }
    return int(m_next - from);
}

}
