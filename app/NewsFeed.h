#pragma once
// The status-bar news ticker: a worker thread fetches "news.txt" from the news server every
// hour (every minute after a failure) and keeps its items; the main window shows one item
// after another in a link pane. The main window's news switch is off, so none of this is
// started by the program.
#include <QString>
#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CHyperLink;
class QStatusBar;

struct NewsItem {
    QString m_strCaption;  // the text shown
    QString m_strLink;     // the address opened by a click
};

// Guards CNewsFeed::m_Items, and nothing else.
extern std::mutex g_NewsLock;

// Base address of the news server; "news.txt" is appended. Set before the feed starts.
extern QString g_NewsBaseUrl;
// The web page the link opens before the first item arrives.
extern QString g_NewsHomePage;
inline constexpr const char* kDefaultNewsBaseUrl = "http://news.xoq.invalid:8283/kvn_jc/resources/om/";
inline constexpr const char* kDefaultNewsHomePage = "http://www.xoq.invalid/";
inline constexpr const char* kNewsFileName = "news.txt";
inline constexpr int kNewsRetryMs = 60 * 1000;
inline constexpr int kNewsRefreshMs = 60 * 60 * 1000;
inline constexpr int kNewsPaneId = 156;
inline constexpr int kNewsTimerMs = 5000;
// Reads the two addresses from the profile (section "News", keys "BaseUrl" and "HomePage"),
// keeping the defaults where a key is missing.
void LoadNewsSettings();

// One line read with one character per byte becomes the proper text of the news file's code
// page. Returns the number of characters produced counting a terminating zero, 0 on failure.
int RedecodeNewsLine(QString& line);

class CNewsFeed {
public:
    CNewsFeed();
    ~CNewsFeed();
    CNewsFeed(const CNewsFeed&) = delete;
    CNewsFeed& operator=(const CNewsFeed&) = delete;

    // The program folder with a trailing separator.
    static QString GetProgramFolder();

    // Fetches one http address into one file. The file is replaced only by a complete reply
    // (status 2xx, a content length, all of it received); anything else leaves it as it was.
    static bool DownloadNewsFile(const QString& address, const QString& target, int timeoutMs = 30000);
    // Refills m_Items from the file under g_NewsLock. A file that cannot be opened leaves the
    // items as they were.
    bool ParseNewsFile(const QString& path);
    // One download and parse; returns the pause before the next one.
    int NewsCycle();

    // Copies for the user-interface thread, taken under the lock.
    size_t ItemCount() const;
    std::optional<NewsItem> ItemAt(uint32_t counter) const;

    std::vector<std::unique_ptr<NewsItem>> m_Items;
};

// The news thread: runs CNewsFeed::NewsCycle, sleeping between cycles, until it is stopped;
// destroying it stops it and waits for the cycle under way.
class CNewsThread : public QThread {
    Q_OBJECT
public:
    explicit CNewsThread(CNewsFeed* feed, QObject* parent = nullptr);
    ~CNewsThread() override;
    void requestStop();
    int cycles() const;

protected:
    void run() override;

private:
    CNewsFeed* m_pFeed;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    int m_nCycles = 0;
};

// Starts the news thread on feed, which must outlive the thread.
std::unique_ptr<CNewsThread> StartNewsThread(CNewsFeed* feed);

// One ticker step of the main window's 5-second timer: shows the item at index modulo the
// item count in the link and counts on. Nothing happens while the list is empty.
void NewsTickerStep(CNewsFeed* feed, int32_t& index, CHyperLink* link);

// Adds the news link pane at the given position of the status bar and returns its link, or
// nullptr (after a message when the bar refuses the pane).
CHyperLink* AddLinkPane(QStatusBar* bar, int position);
