/*
 * Fetches a list of captions with links over HTTP on a worker thread and shows its entries in turn
 * in a status bar link. CNewsThread runs NewsCycle, which downloads the file and parses it into
 * m_Items, then sleeps for the pause that call returned. NewsTickerStep, driven by the frame's
 * timer, reads the same items and moves one further each time. g_NewsLock guards the items between
 * the two sides, and the feed must outlive the thread that uses it.
 */
#include "NewsFeed.h"

#include "Codec.h"
#include "CtrlId.h"
#include "HyperLink.h"
#include "Profile.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "SoftAssert.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStatusBar>
#include <QUrl>

std::mutex g_NewsLock;
QString g_NewsBaseUrl = QString::fromLatin1(kDefaultNewsBaseUrl);
QString g_NewsHomePage = QString::fromLatin1(kDefaultNewsHomePage);

// Belongs before StartNewsThread, because the thread reads g_NewsBaseUrl without taking the lock.
// Entries missing from the profile fall back to the built-in defaults.
void LoadNewsSettings()
{
    g_NewsBaseUrl = xoq::GetProfileString(QStringLiteral("News"), QStringLiteral("BaseUrl"),
                                          QString::fromLatin1(kDefaultNewsBaseUrl));
    g_NewsHomePage = xoq::GetProfileString(QStringLiteral("News"), QStringLiteral("HomePage"),
                                           QString::fromLatin1(kDefaultNewsHomePage));
}

// Expects one character per byte, as fromLatin1 produces, so the low 8 bits give back the original
// bytes, which are then read as code page 936. The result counts a closing zero: an empty line
// returns 1.
int RedecodeNewsLine(QString& line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 1);
    for (QChar c : line)
        bytes.append(char(c.unicode() & 0xFF));
    // The conversion stops at the first zero byte, as a NUL-terminated text does.
    line = xoq::fromCp936(bytes.constData(), bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    return int(line.size()) + 1;
}

CNewsFeed::CNewsFeed() = default;

CNewsFeed::~CNewsFeed()
{
    std::lock_guard<std::mutex> lock(g_NewsLock);
    m_Items.clear();
}

QString CNewsFeed::GetProgramFolder() { return xoq::programFolder() + QLatin1Char('/'); }

bool CNewsFeed::DownloadNewsFile(const QString& address, const QString& target, int timeoutMs)
{
    // Strict parsing, the plain http scheme and a host name are all required; an https address is
    // refused here.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return false;

    // A network manager has to be used in the thread it lives in. Made here, it belongs to the
    // calling worker thread, and the local event loop below serves it.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    const QByteArray agent = QByteArray("Agent") + QByteArray::number(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent.left(63));
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Limits the time without any data passing, not the whole download; a slow but steady transfer
    // may take longer.
    request.setTransferTimeout(timeoutMs);

    // Data goes to a temporary file and replaces the target only on commit, so a failed download
    // leaves the previous news file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QNetworkReply* reply = manager.get(request);
    qint64 written = 0;
    bool writeFailed = false;
    QObject::connect(reply, &QIODevice::readyRead, reply, [&] {
        if (!reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (file.write(chunk) != chunk.size())
            writeFailed = true;
        written += chunk.size();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would never
    // end.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    if (!rest.isEmpty()) {
        if (file.write(rest) != rest.size())
            writeFailed = true;
        written += rest.size();
    }

    // A reply must state its length: 480 bytes received of 500 announced fail, and so does a reply
    // with no Content-Length at all.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool complete = reply->error() == QNetworkReply::NoError && length.isValid() && status >= 200 &&
                          status < 300 && written >= length.toLongLong() && !writeFailed;
    reply->deleteLater();
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CNewsFeed::ParseNewsFile(const QString& path)
{
    QFile file(path);
    // Opened for reading and writing so that a missing file is created, never emptied.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    // Taken only after the file has been read, so the ticker does not wait for the disk. A read
    // error returns earlier and keeps the old items.
    std::lock_guard<std::mutex> lock(g_NewsLock);
    m_Items.clear();
    for (QByteArray raw : content.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Not the real decoding yet: Latin-1 maps each byte to one character, which
        // RedecodeNewsLine needs.
        QString line = QString::fromLatin1(raw);
        if (RedecodeNewsLine(line) == 0)
            continue;
        const qsizetype at = line.indexOf(QLatin1String("=http"));
        if (at < 0)
            continue;
        auto item = std::make_unique<NewsItem>();
        item->m_strCaption = line.left(at);
        item->m_strLink = line.mid(at + 1);
        m_Items.push_back(std::move(item));
    }
    return true;
}

int CNewsFeed::NewsCycle()
{
    const QString address = g_NewsBaseUrl + QLatin1String(kNewsFileName);
    const QString target = GetProgramFolder() + QLatin1String(kNewsFileName);
    // After a failed download the items in memory stay, and only the shorter or longer wait
    // differs by the constant returned.
    if (!DownloadNewsFile(address, target))
        return kNewsRetryMs;
    ParseNewsFile(target);
    return kNewsRefreshMs;
}

size_t CNewsFeed::ItemCount() const
{
    std::lock_guard<std::mutex> lock(g_NewsLock);
    return m_Items.size();
}

std::optional<NewsItem> CNewsFeed::ItemAt(uint32_t counter) const
{
    std::lock_guard<std::mutex> lock(g_NewsLock);
    if (m_Items.empty())
        return std::nullopt;
    // Returns a copy, which stays valid when the thread replaces the items. The counter wraps:
    // with 3 items, 7 gives item 1.
    return *m_Items[counter % m_Items.size()];
}

CNewsThread::CNewsThread(CNewsFeed* feed, QObject* parent) : QThread(parent), m_pFeed(feed) {}

CNewsThread::~CNewsThread()
{
    // A QThread must not be destroyed while it runs. The stop request does not break off a
    // download, so this can wait until the current cycle ends.
    requestStop();
    wait();
}

void CNewsThread::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
}

int CNewsThread::cycles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCycles;
}

void CNewsThread::run()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStop)
                return;
        }
        // Runs without m_mutex held, so requestStop and cycles do not block for the length of a
        // download.
        const int pause = m_pFeed->NewsCycle();
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nCycles;
        // Returns true only for a stop, which ends the thread during the pause; false means the
        // pause is over and the next cycle begins. The flag is set under the same mutex, so a stop
        // request made just before the wait is not missed.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(pause), [this] { return m_bStop; }))
            return;
    }
}

std::unique_ptr<CNewsThread> StartNewsThread(CNewsFeed* feed)
{
    auto thread = std::make_unique<CNewsThread>(feed);
    thread->start(QThread::NormalPriority);
    return thread;
}

void NewsTickerStep(CNewsFeed* feed, int32_t& index, CHyperLink* link)
{
    XOQ_ASSERT(feed, return);
    // No link when its pane could not be added; that was told then.
    if (!link)
        return;
    std::lock_guard<std::mutex> lock(g_NewsLock);
    if (feed->m_Items.empty())
        return;
    const NewsItem& item = *feed->m_Items[uint32_t(index) % feed->m_Items.size()];
    // update() only schedules a repaint, so the link is drawn with the address and caption set
    // after it.
    link->update();
    link->SetURL(item.m_strLink);
    link->m_strCaption = item.m_strCaption;
    ++index;
}

CHyperLink* AddLinkPane(QStatusBar* bar, int position)
{
    XOQ_ASSERT(bar, return nullptr);
    // The id set on the link below is what this test finds, so a second call on the same bar
    // reports an error and returns null.
    const bool taken = xoq::findControl(bar, kNewsPaneId) != nullptr;
    if (taken || position < 0) {
        xoq::prompt().message(
            QStringLiteral("Pane index out of range\nor pane with same ID already exists in the status bar"),
            xoq::Prompt::Icon::Error);
        return nullptr;
    }
    auto* link = new CHyperLink;
    // This caption and the home page show until the first ticker step replaces them with a news
    // item.
    link->m_strCaption = QStringLiteral("了解我们");
    link->SetURL(g_NewsHomePage);
    link->SetUnderline(true);
    link->Create(QString(), bar);
    xoq::setCtrlId(link, kNewsPaneId);
    link->setFixedWidth(500);
    // Makes the link a child of the bar, which then owns it; the returned pointer is for use only.
    bar->insertPermanentWidget(position, link);
    return link;
}
