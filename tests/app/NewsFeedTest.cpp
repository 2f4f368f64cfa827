/*
 * Tests the news feed from parsing a stored list up to showing its items in the status bar. The
 * parser tests write bytes to a scratch file and compare the caption and link pairs the feed then
 * holds. The download tests run a local server, point the global base address at it and check the
 * stored file, the items and the delay until the next cycle. Further tests cover the worker
 * thread, the rotating ticker and the link pane.
 */
#include "HyperLink.h"
#include "NewsFeed.h"
#include "NewsTestServer.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStatusBar>
#include <gtest/gtest.h>

using newstest::NewsTestServer;

namespace {

// True only if every byte was taken: write() returns a smaller count or -1 on failure. Truncating
// lets several cases reuse one path without leftovers from a longer predecessor.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a match with non-empty content also proves that
// the file is there.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString scratch(const char* name) { return xoqtest::testHome() + QLatin1Char('/') + QLatin1String(name); }

// Points the feed at the test server for one test.
struct BaseUrlGuard {
    // Initialised before the constructor's body runs, so it holds the old address. The destructor
    // puts that back even when a failed ASSERT leaves the test early.
    QString previous = g_NewsBaseUrl;
    explicit BaseUrlGuard(const QString& url) { g_NewsBaseUrl = url; }
    ~BaseUrlGuard() { g_NewsBaseUrl = previous; }
};

std::vector<std::pair<QString, QString>> items(const CNewsFeed& feed)
{
    std::vector<std::pair<QString, QString>> out;
    for (size_t i = 0; i < feed.ItemCount(); ++i) {
        const NewsItem item = *feed.ItemAt(uint32_t(i));
        out.push_back({item.m_strCaption, item.m_strLink});
    }
    return out;
}

using Items = std::vector<std::pair<QString, QString>>;

// Three lines of which one has no address, so a full parse gives two items. The second link
// contains a '=' of its own.
const QByteArray kTwoItems = "Spring report=http://news.example/a\r\n"
                             "plain line\r\n"
                             "\xD0\xC2\xB2\xFA\xC6\xB7=https://news.example/b?x=1\r\n";  // 新产品

}

TEST(NewsFeed, ParsingKeepsTheLinesThatHoldAnAddress)
{
    const struct {
        QByteArray file;
        Items expected;
    } cases[] = {
        {"Caption=http://a.example/x\n", {{"Caption", "http://a.example/x"}}},
        {"a=b=http://a.example/\r\n", {{"a=b", "http://a.example/"}}},
        {"=http://a.example/\n", {{"", "http://a.example/"}}},
        {"\n# comment\n=\nno address here\nx=ftp://a.example/\n", {}},
        {"\xD0\xC2\xB2\xFA\xC6\xB7=http://a.example/\n", {{QStringLiteral("新产品"), "http://a.example/"}}},
        {"one=http://1.example/\ntwo=http://2.example/", {{"one", "http://1.example/"}, {"two", "http://2.example/"}}},
        {QByteArrayLiteral("cut\0off=http://a.example/\nkept=http://b.example/\n"), {{"kept", "http://b.example/"}}},
    };
    for (const auto& c : cases) {
        const QString path = scratch("parse.txt");
        ASSERT_TRUE(writeFile(path, c.file));
        CNewsFeed feed;
        EXPECT_TRUE(feed.ParseNewsFile(path));
        EXPECT_EQ(items(feed), c.expected) << c.file.constData();
    }
}

TEST(NewsFeed, AFileWithoutItemsEmptiesTheListAndAnUnreadableOneKeepsIt)
{
    const QString path = scratch("items.txt");
    ASSERT_TRUE(writeFile(path, kTwoItems));
    CNewsFeed feed;
    feed.ParseNewsFile(path);
    ASSERT_EQ(feed.ItemCount(), 2u);

    EXPECT_FALSE(feed.ParseNewsFile(xoqtest::testHome()));  // a folder cannot be read as the file
    EXPECT_EQ(feed.ItemCount(), 2u);

    // A readable file replaces the list even when it yields nothing, unlike the folder above,
    // which returned false and left both items.
    ASSERT_TRUE(writeFile(path, "nothing\n"));
    feed.ParseNewsFile(path);
    EXPECT_EQ(feed.ItemCount(), 0u);
}

TEST(NewsFeed, RedecodingTurnsBytesIntoTheCodePageText)
{
    // fromLatin1 widens each byte to one character, so the line starts with two characters, U+00C4
    // and U+00EA. Redecoding joins them into one, which leaves 1 + 9 = 10.
    QString line = QString::fromLatin1("\xC4\xEA=http://x");
    EXPECT_EQ(RedecodeNewsLine(line), 11);  // ten characters and the terminating zero
    EXPECT_EQ(line, QStringLiteral("年=http://x"));
}

TEST(NewsFeed, ACompleteReplyIsStoredAndParsed)
{
    NewsTestServer server;
    ASSERT_NE(server.port(), 0);
    server.setBody(kTwoItems);
    // Must precede NewsCycle(), which takes its address from the global. Being declared after the
    // server, the guard restores the address before the server stops.
    BaseUrlGuard url(server.baseUrl());
    CNewsFeed feed;
    // The result is the wait before the next cycle: kNewsRefreshMs after a success, kNewsRetryMs
    // after a failed download.
    EXPECT_EQ(feed.NewsCycle(), kNewsRefreshMs);
    const QString target = CNewsFeed::GetProgramFolder() + QStringLiteral("news.txt");
    // The file holds the bytes as received; only the items hold converted text.
    EXPECT_EQ(readFile(target), kTwoItems);
    const Items expected = {{"Spring report", "http://news.example/a"},
                            {QStringLiteral("新产品"), "https://news.example/b?x=1"}};
    EXPECT_EQ(items(feed), expected);
    const QByteArray request = server.lastRequest();
    EXPECT_TRUE(request.startsWith("GET /kvn_jc/resources/om/news.txt HTTP/1.1\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("Accept: */*")) << request.constData();
    EXPECT_TRUE(request.contains("User-Agent: Agent")) << request.constData();
}

TEST(NewsFeed, AnIncompleteOrRefusedReplyFailsAndKeepsTheOldFileAndItems)
{
    // These 26 bytes are the 1a of the chunked reply. That reply is complete but refused all the
    // same, while the two that announce 500 bytes deliver only these 26.
    const QByteArray body = "late=http://late.example/\n";
    const struct {
        const char* what;
        QByteArray reply;
        NewsTestServer::Ending ending;
    } cases[] = {
        {"no content length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, NewsTestServer::Ending::Close},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\n" + body + "\r\n0\r\n\r\n",
         NewsTestServer::Ending::Close},
        {"closed early", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + body, NewsTestServer::Ending::Close},
        {"stalled", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + body, NewsTestServer::Ending::KeepOpen},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found",
         NewsTestServer::Ending::Close},
    };
    for (const auto& c : cases) {
        NewsTestServer server;
        server.setReply(c.reply, c.ending);
        const QString target = scratch("kept.txt");
        // Seeded anew for each case, so a download that emptied or replaced the target before it
        // was complete would show.
        ASSERT_TRUE(writeFile(target, kTwoItems));
        EXPECT_FALSE(CNewsFeed::DownloadNewsFile(server.baseUrl() + QStringLiteral("news.txt"), target, 500))
            << c.what;
        EXPECT_GE(server.requests(), 1) << c.what;  // the network layer may retry once
        EXPECT_EQ(readFile(target), kTwoItems) << c.what;
    }

    // The same failure through a whole cycle, with the old list both on disk and in memory
    // beforehand.
    NewsTestServer server;
    server.setReply(cases[0].reply);
    BaseUrlGuard url(server.baseUrl());
    CNewsFeed feed;
    const QString news = CNewsFeed::GetProgramFolder() + QStringLiteral("news.txt");
    ASSERT_TRUE(writeFile(news, kTwoItems));
    feed.ParseNewsFile(news);
    EXPECT_EQ(feed.NewsCycle(), kNewsRetryMs);
    EXPECT_EQ(feed.ItemCount(), 2u) << "the items of the last successful parse stay";
}

TEST(NewsFeed, OnlyHttpAddressesAreFetched)
{
    // No other test here uses this name, so the file could only come from one of these calls. The
    // addresses have another scheme, no scheme, or no host.
    const QString target = scratch("never.txt");
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/news.txt", "news.txt", "http://"})
        EXPECT_FALSE(CNewsFeed::DownloadNewsFile(QString::fromLatin1(address), target, 500)) << address;
    EXPECT_FALSE(QFile::exists(target));
}

TEST(NewsFeed, TheThreadFillsTheListAndStops)
{
    NewsTestServer server;
    server.setBody(kTwoItems);
    BaseUrlGuard url(server.baseUrl());
    CNewsFeed feed;
    {
        // The thread is handed a plain pointer to the feed, so the inner block makes sure it is
        // destroyed first.
        const std::unique_ptr<CNewsThread> thread = StartNewsThread(&feed);
        QDeadlineTimer deadline(20000);
        while (feed.ItemCount() < 2 && !deadline.hasExpired())
            QThread::msleep(10);
        EXPECT_EQ(feed.ItemCount(), 2u);
        // The request has to end the long pause between downloads, or wait() would time out and
        // return false.
        thread->requestStop();
        EXPECT_TRUE(thread->wait(20000));
        EXPECT_EQ(thread->cycles(), 1) << "the next download waits an hour";
    }
    EXPECT_EQ(server.requests(), 1);
}

TEST(NewsFeed, TheTickerShowsTheItemsInTurn)
{
    const QString path = scratch("three.txt");
    ASSERT_TRUE(writeFile(path, "one=http://1.example/\ntwo=http://2.example/\nthree=http://3.example/\n"));
    CNewsFeed feed;
    feed.ParseNewsFile(path);
    CHyperLink link;
    link.m_strCaption = QStringLiteral("了解我们");
    link.SetURL(QStringLiteral("http://home.example/"));
    // The index keeps counting and is not wrapped; the item shown is its remainder by the item
    // count. With three items, index 3 shows "one" again (3 % 3 = 0), and five steps leave it at
    // 5.
    int32_t index = 0;
    QStringList shown;
    for (int step = 0; step < 5; ++step) {
        NewsTickerStep(&feed, index, &link);
        shown << link.m_strCaption + QLatin1Char(' ') + link.GetURL();
    }
    EXPECT_EQ(shown, (QStringList{"one http://1.example/", "two http://2.example/", "three http://3.example/",
                                  "one http://1.example/", "two http://2.example/"}));
    EXPECT_EQ(index, 5);

    ASSERT_TRUE(writeFile(path, "\n"));
    feed.ParseNewsFile(path);
    NewsTickerStep(&feed, index, &link);
    EXPECT_EQ(link.m_strCaption, QStringLiteral("two"));
    EXPECT_EQ(index, 5) << "an empty list changes nothing";
}

TEST(NewsFeed, TheLinkPaneIsAddedOnce)
{
    // Records the messages instead of showing them, so the test can tell that the first call was
    // silent and the second was not.
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard(&scripted);
    QStatusBar bar;
    CHyperLink* link = AddLinkPane(&bar, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parentWidget(), &bar);
    EXPECT_EQ(link->m_strCaption, QStringLiteral("了解我们"));
    EXPECT_EQ(link->GetURL(), g_NewsHomePage);
    EXPECT_TRUE(link->GetUnderline());
    EXPECT_EQ(link->width(), 500);
    EXPECT_TRUE(scripted.texts().isEmpty());

    // The bar already has a pane with ID 1, so no second link is made and the message appears.
    EXPECT_EQ(AddLinkPane(&bar, 1), nullptr);
    EXPECT_EQ(scripted.texts(),
              QStringList{"Pane index out of range\nor pane with same ID already exists in the status bar"});
}
