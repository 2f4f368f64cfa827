// The news file ("news.txt") as the news thread parses it. Parsing never changes the file,
// keeps only lines that hold an address, and gives the same items every time.
#include "FuzzEnv.h"
#include "NewsFeed.h"
#include "RecordFuzzSupport.h"

#include <QFile>

using namespace xoqfuzz;

namespace {

QString newsPath()
{
    // Built once; each input then overwrites the same file.
    static const QString path = scratchFile(QStringLiteral("news.txt"));
    return path;
}

QByteArray readBack(const QString& path)
{
    QFile f(path);
    require(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    const QString path = newsPath();
    {
        // The block destroys the QFile, which flushes and closes it before the parser opens the
        // path.
        QFile f(path);
        require(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    CNewsFeed feed;
    // A leftover item that the parse must drop: second starts empty, so the count comparison below
    // fails if this one survives.
    feed.m_Items.push_back(std::make_unique<NewsItem>(NewsItem{QStringLiteral("old"), QStringLiteral("http://old")}));
    require(feed.ParseNewsFile(path));
    require(readBack(path) == bytes);

    const size_t n = feed.ItemCount();
    // The last line needs no line feed, so three line feeds allow up to four items.
    require(n <= size_t(bytes.count('\n')) + 1);
    for (size_t i = 0; i < n; ++i) {
        const NewsItem& item = *feed.m_Items[i];
        require(item.m_strLink.startsWith(QLatin1String("http")));
        require(!item.m_strCaption.contains(QLatin1String("=http")));
        for (const QString* s : {&item.m_strCaption, &item.m_strLink})
            require(!s->contains(u'\n') && !s->contains(QChar(0)));
        // An index past the end wraps round: with three items, ItemAt(4) gives item 1.
        const std::optional<NewsItem> again = feed.ItemAt(uint32_t(i + n));
        require(again && again->m_strCaption == item.m_strCaption && again->m_strLink == item.m_strLink);
    }
    // With no items there is nothing to wrap to, so the result must be empty.
    require(n > 0 || !feed.ItemAt(0));

    CNewsFeed second;
    require(second.ParseNewsFile(path) && second.ItemCount() == n);
    for (size_t i = 0; i < n; ++i)
        require(second.m_Items[i]->m_strCaption == feed.m_Items[i]->m_strCaption
                && second.m_Items[i]->m_strLink == feed.m_Items[i]->m_strLink);
    return 0;
}
