// The request block and the reply frames, byte by byte.
#include "ByteWriter.h"
#include "UploadTestServer.h"
#include "acquisition/UploadRequest.h"

#include <gtest/gtest.h>
#include <random>

using namespace xoq;
using uploadtest::frame;
using xoqtest::ByteWriter;

namespace {

CUploadParams params(const QString& name, const QString& fid, const QString& user)
{
    CUploadParams p;
    p.m_Filename = name;
    p.m_FID = fid;
    p.m_Username = user;
    p.m_strUnused = "fourth";
    p.m_UploadUrl = "http://not.sent/";
    p.m_Port = "9000";
    p.m_IP = "127.0.0.1";
    p.m_Authority = "W";
    return p;
}

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// The values one scanner finds when the stream arrives in reads ending at the given cuts.
std::vector<int> fedInReads(const QByteArray& stream, std::vector<int> cuts)
{
    cuts.push_back(int(stream.size()));
    CReplyScanner scanner;
    std::vector<int> seen;
    int from = 0;
    for (int cut : cuts) {
        for (int v : scanner.Feed(stream.constData() + from, cut - from))
            seen.push_back(v);
        from = cut;
    }
    return seen;
}

std::vector<int> fedByteByByte(const QByteArray& stream)
{
    std::vector<int> cuts;
    for (int i = 1; i < stream.size(); ++i)
        cuts.push_back(i);
    return fedInReads(stream, cuts);
}

// The bytes after the stream that give every header in it, whose frame has not ended in the
// stream, its end byte where its length puts it; they hold no header of their own.
QByteArray closingEveryHeader(const QByteArray& stream)
{
    QByteArray after;
    for (int p = 0; p + 5 < stream.size(); ++p) {
        if (uint8_t(stream[p]) != 0x68 || uint8_t(stream[p + 5]) != 0x68)
            continue;
        const int len = int16_t(uint16_t(uint8_t(stream[p + 1])) | uint16_t(uint8_t(stream[p + 2])) << 8);
        const int end = p + 6 + len;
        if (len < 4 || end < stream.size())
            continue;
        if (after.size() <= end - stream.size())
            after.resize(end - stream.size() + 1, '\0');
        after[end - stream.size()] = char(0x16);
    }
    return after;
}

// The values a scanner finds in the stream, then in bytes that would end every header still
// open: a header passed for good finds nothing there.
std::vector<int> fedThenClosed(const QByteArray& stream, int cut, std::vector<int>* late)
{
    CReplyScanner scanner;
    std::vector<int> seen = scanner.Feed(stream.constData(), cut);
    const std::vector<int> rest = scanner.Feed(stream.constData() + cut, int(stream.size()) - cut);
    seen.insert(seen.end(), rest.begin(), rest.end());
    const QByteArray after = closingEveryHeader(stream);
    *late = scanner.Feed(after.constData(), int(after.size()));
    return seen;
}

}

TEST(UploadRequest, TextsAreCountedInTheBytesOfTheirUtf8Form)
{
    QByteArray file;
    for (int i = 0; i < 300; ++i)
        file.append(char(i * 7));
    // "桩1.qev" is 6 characters and 8 UTF-8 bytes; "张三" 2 characters and 6 bytes.
    const QByteArray block = BuildUploadRequest(params(QStringLiteral("桩1.qev"), "F-17", QStringLiteral("张三")), file);
    ByteWriter w;
    w.u32(8).raw("\xE6\xA1\xA9" "1.qev");
    w.u32(4).raw("F-17");
    w.u32(6).raw("\xE5\xBC\xA0\xE4\xB8\x89");
    w.u32(300).raw(file);
    EXPECT_EQ(block, w.bytes());
    // The block is the file, the three texts and four counts, nothing more.
    EXPECT_EQ(block.size(), 300 + 8 + 4 + 6 + 16);
}

TEST(UploadRequest, EmptyTextsAndAnEmptyFileStillCarryTheirCounts)
{
    EXPECT_EQ(BuildUploadRequest(params("", "", ""), QByteArray()), QByteArray(16, '\0'));
    const QByteArray one = BuildUploadRequest(params("a", "", ""), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(one, ByteWriter().u32(1).raw("a").u32(0).u32(0).u32(2).raw(QByteArray("\x00\xFF", 2)).bytes());
}

TEST(UploadRequest, APortIsADecimalNumberFrom1To65535)
{
    struct Case {
        const char* text;
        bool ok;
        quint16 port;
    };
    const Case cases[] = {
        {"1", true, 1},       {"9000", true, 9000}, {"65535", true, 65535}, {"08080", true, 8080},
        {"0", false, 0},      {"65536", false, 0},  {"99999", false, 0},    {"123456", false, 0},
        {"", false, 0},       {"-1", false, 0},     {"+80", false, 0},      {" 80", false, 0},
        {"80 ", false, 0},    {"80a", false, 0},    {"0x50", false, 0},     {"８０", false, 0},
    };
    for (const Case& c : cases) {
        quint16 port = 4321;
        EXPECT_EQ(ParseUploadPort(QString::fromUtf8(c.text), &port), c.ok) << c.text;
        EXPECT_EQ(port, c.ok ? c.port : quint16(4321)) << c.text;
    }
}

TEST(UploadReply, AFrameCountsOnlyOnceItsEndByteArrived)
{
    const QByteArray f = frame(37);  // 11 bytes
    ASSERT_EQ(f.size(), 11);
    for (int count = 0; count < f.size(); ++count) {
        CReplyScanner scanner;
        EXPECT_TRUE(scanner.Feed(f.constData(), count).empty()) << count;
        EXPECT_EQ(scanner.Feed(f.constData() + count, int(f.size()) - count), std::vector<int>{37}) << count;
    }
    // Bytes before a frame, a false start among them, are passed over.
    const QByteArray shifted = QByteArray("\x01\x68\x02", 3) + f;
    EXPECT_EQ(fedInReads(shifted, {}), std::vector<int>{37});
    // A longer payload: the value is still four bytes before the end byte.
    EXPECT_EQ(fedInReads(frame(-5, 300), {}), std::vector<int>{-5});
    EXPECT_EQ(fedInReads(frame(32767, 32767), {}), std::vector<int>{32767});
}

TEST(UploadReply, FramesThatBreakTheLayoutAreRejected)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"first byte", bytes({0x69, 4, 0, 0, 0, 0x68, 10, 0, 0, 0, 0x16})},
        {"sixth byte", bytes({0x68, 4, 0, 0, 0, 0x67, 10, 0, 0, 0, 0x16})},
        {"end byte", bytes({0x68, 4, 0, 0, 0, 0x68, 10, 0, 0, 0, 0x17})},
        // Lengths below 4 would put the value inside the header; a negative one before it.
        {"length 3", bytes({0x68, 3, 0, 0, 0, 0x68, 10, 0, 0, 0x16, 0x16})},
        {"length 0", bytes({0x68, 0, 0, 0, 0, 0x68, 0x16, 0, 0, 0, 0x16})},
        {"length -1", bytes({0x68, 0xFF, 0xFF, 0, 0, 0x68, 0x16, 0, 0, 0, 0x16})},
        {"length -32768", bytes({0x68, 0x00, 0x80, 0, 0, 0x68, 0x16, 0, 0, 0, 0x16})},
        {"length past the bytes", bytes({0x68, 5, 0, 0, 0, 0x68, 10, 0, 0, 0, 0x16})},
    };
    for (const Case& c : cases) {
        std::vector<int> late;
        EXPECT_TRUE(fedThenClosed(c.bytes, int(c.bytes.size()), &late).empty()) << c.what;
        // The bytes that would end the frame its header claims leave the header as broken.
        if (c.what != std::string("length past the bytes"))
            EXPECT_TRUE(late.empty()) << c.what;
        else
            EXPECT_EQ(late, std::vector<int>{0}) << "a frame that ends later counts then";
    }
}

TEST(UploadReply, TheScannerReassemblesFramesHoweverTheReadsCutThem)
{
    // Junk (with a false start) before the first frame and between the others.
    const QByteArray stream = bytes({0x00, 0x68, 0x01, 0x68}) + frame(10) + bytes({0x16, 0x68}) + frame(50, 9) +
                              frame(100);
    const std::vector<int> all{10, 50, 100};
    for (int cut = 0; cut <= stream.size(); ++cut) {
        std::vector<int> late;
        EXPECT_EQ(fedThenClosed(stream, cut, &late), all) << "cut at " << cut;
        EXPECT_TRUE(late.empty()) << "nothing waits after the last frame, cut at " << cut;
    }
    // Byte by byte.
    CReplyScanner scanner;
    std::vector<int> seen;
    for (char c : stream)
        for (int v : scanner.Feed(&c, 1))
            seen.push_back(v);
    EXPECT_EQ(seen, all);
}

TEST(UploadReply, AFullBufferIsScannedLikeAnyOther)
{
    // Frames in exactly 1024 bytes of one read.
    QByteArray read(1024 - 22, '\0');
    read = frame(20) + read + frame(40);
    ASSERT_EQ(read.size(), 1024);
    CReplyScanner scanner;
    EXPECT_EQ(scanner.Feed(read.constData(), int(read.size())), (std::vector<int>{20, 40}));
}

TEST(UploadReply, AnUnfinishedFrameWaitsAndABrokenOneIsSkipped)
{
    CReplyScanner scanner;
    const QByteArray f = frame(60);
    EXPECT_TRUE(scanner.Feed(f.constData(), 7).empty());
    EXPECT_EQ(scanner.Feed(f.constData() + 7, int(f.size()) - 7), std::vector<int>{60});
    EXPECT_TRUE(scanner.Feed(f.constData(), 7).empty());
    // The rest arrives with a wrong end byte: the start is skipped and nothing is reported.
    QByteArray rest = f.mid(7);
    rest[rest.size() - 1] = char(0x15);
    EXPECT_TRUE(scanner.Feed(rest.constData(), int(rest.size())).empty());
    const QByteArray next = frame(70);
    EXPECT_EQ(scanner.Feed(next.constData(), int(next.size())), std::vector<int>{70});
}

TEST(UploadReply, AHeaderWhoseFrameHasNotArrivedHidesNoFrameAfterIt)
{
    // Headers that claim more bytes than ever come: the longest length, and one just past
    // the frames that follow it.
    const QByteArray longest = bytes({0x68, 0xFF, 0x7F, 0x00, 0x00, 0x68});
    const QByteArray pastTheRest = bytes({0x68, 40, 0, 0, 0, 0x68});
    struct Case {
        const char* what;
        QByteArray stream;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"longest, then completion", longest + frame(100), {100}},
        {"longest, then two frames", longest + frame(10) + frame(100, 9), {10, 100}},
        {"two strays, then a frame", longest + bytes({0x00}) + pastTheRest + frame(60), {60}},
        {"a frame, a stray, a frame", frame(20) + pastTheRest + frame(100), {20, 100}},
    };
    for (const Case& c : cases) {
        for (int cut = 0; cut <= c.stream.size(); ++cut) {
            std::vector<int> late;
            EXPECT_EQ(fedThenClosed(c.stream, cut, &late), c.values) << c.what << ", cut at " << cut;
            // The stray header is passed for good once the frame after it counted.
            EXPECT_TRUE(late.empty()) << c.what << ", cut at " << cut;
        }
    }
}

TEST(UploadReply, EveryCutOfTheStreamFindsWhatItsBytesOneAtATimeFind)
{
    // A frame counts when its end byte arrives; a header still waiting then is dropped.
    const QByteArray longest = bytes({0x68, 0xFF, 0x7F, 0x00, 0x00, 0x68});
    struct Case {
        const char* what;
        QByteArray stream;
        std::vector<int> values;
    };
    const Case cases[] = {
        // The header at 0 claims 14 bytes to 20; the one at 5 claims 6 to 17 and ends first.
        {"a frame inside the span of an earlier header",
         bytes({0x68, 0x0e, 0x00, 0x2b, 0x68, 0x68, 0x06, 0x00, 0x68, 0x68, 0x68, 0x16, 0x16, 0x16, 0x68, 0x16, 0x16,
                0x16, 0x16, 0x16, 0x16}),
         {0x6816}},
        // A whole frame as the payload of a longer one: the inner one ends first.
        {"a frame inside a frame",
         bytes({0x68, 0x0f, 0x00, 0x00, 0x00, 0x68}) + frame(30) + bytes({50, 0, 0, 0, 0x16}) + frame(100),
         {30, 100}},
        // The header at 0 ends at 20 with its 42; the one at 5, which would end at 31, is dropped.
        {"an earlier frame ends first",
         bytes({0x68, 0x0e, 0x00, 0x00, 0x00, 0x68, 0x14, 0x00, 0x00, 0x00, 0x68, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 42,
                0x00, 0x5a, 0x5a, 0x16, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 77, 0x00, 0x5a, 0x5a, 0x16}),
         {42}},
        {"a stray header, then completion", longest + frame(100), {100}},
        {"a frame, a stray header, junk and completion", frame(20) + longest + bytes({0x16, 0x68}) + frame(100, 9),
         {20, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(c.stream.size());
        EXPECT_EQ(fedInReads(c.stream, {}), c.values) << "whole";
        EXPECT_EQ(fedByteByByte(c.stream), c.values) << "byte by byte";
        for (int first = 0; first <= n; ++first)
            for (int second = first; second <= n; ++second)
                EXPECT_EQ(fedInReads(c.stream, {first, second}), c.values) << "cuts at " << first << ", " << second;
    }
}

TEST(UploadReply, HowReadsCutAnyStreamOfFramesAndStrayBytesChangesNothing)
{
    // Frames, frames cut short, frames with a wrong end byte, bare headers whose frames end
    // among the pieces after them, and junk, in random order; the frames' payloads hold
    // starts and ends of their own.
    std::mt19937 rng(20240607);
    const char junk[] = {0x68, 0x16, 0x00, 0x04, 0x06, 0x0e, 0x5a};
    int withFrames = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray stream;
        for (int piece = int(rng() % 6); piece >= 0; --piece) {
            const int kind = int(rng() % 5);
            if (kind == 0) {
                for (int k = int(rng() % 4); k > 0; --k)
                    stream.append(junk[rng() % sizeof junk]);
                continue;
            }
            if (kind == 4) {
                stream.append(frame(0, 4 + int(rng() % 20)).left(6));
                continue;
            }
            QByteArray f = frame(int(rng() % 120), 4 + int(rng() % 10));
            for (int k = 6; k < f.size() - 1; ++k)
                if (rng() % 3 == 0)
                    f[k] = junk[rng() % sizeof junk];
            if (kind == 2)
                f.truncate(qsizetype(rng() % f.size()));
            if (kind == 3)
                f[f.size() - 1] = char(0x15);
            stream.append(f);
        }
        const std::vector<int> one = fedByteByByte(stream);
        withFrames += one.empty() ? 0 : 1;
        ASSERT_EQ(fedInReads(stream, {}), one) << round;
        std::vector<int> cuts;
        for (int at = 1; at < stream.size(); at += 1 + int(rng() % 7))
            cuts.push_back(at);
        ASSERT_EQ(fedInReads(stream, cuts), one) << round;
    }
    // The streams do hold frames.
    EXPECT_GT(withFrames, 1000);
}
