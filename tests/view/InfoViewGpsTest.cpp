// The GPS line and the View Map button of the information area: the line built from the GPS
// block of the newest header layout (built here byte by byte from its layout), the map
// address, and the refusal of blocks and service addresses that cannot give a safe address.
#include "InfoViewFixture.h"

#include "ByteWriter.h"
#include "app/Profile.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

using namespace xoq;
using xoqtest::InfoFixture;

namespace {

// Puts a known GPS fix into the header of an in-memory pile, loads it into the information area
// and checks what the controls and the map opener receive. A test fills a Fix, gpsBlock turns it
// into the 64 bytes, pileWithFix copies them into a one-wave pile, and load refreshes the view.
// Control 1477 then holds the GPS line and 1478 is the map button. Tests that may open a map
// create an OpenerGuard first, so addresses land in its list, and refusals are read from the
// scripted prompt.
struct Fix {
    int year = 2024, month = 3, day = 5, hour = 6, minute = 7, second = 8;
    int32_t valid = 1;
    double latitude = 39.5;
    double longitude = 116.25;
    char latLetter = 'N';
    char lonLetter = 'E';
};

// The 64-byte block: UTC time as eight 16-bit values, the validity flag at 16, longitude at
// 24, latitude at 32, the longitude letter at 56 and the latitude letter at 57.
QByteArray gpsBlock(const Fix& f)
{
    // The offsets add up as 8 × 2 = 16 bytes of time, the flag at 16, four filler bytes up to 24,
    // two doubles up to 40, 16 filler bytes up to 56, then two letters and six bytes to reach 64.
    // Longitude and its letter come before latitude, the reverse of the order in Fix. The third
    // time value is a fixed 2, whatever date the fix has.
    xoqtest::ByteWriter w;
    w.u16(uint16_t(f.year)).u16(uint16_t(f.month)).u16(2).u16(uint16_t(f.day));
    w.u16(uint16_t(f.hour)).u16(uint16_t(f.minute)).u16(uint16_t(f.second)).u16(0);
    w.i32(f.valid).zeros(4).f64(f.longitude).f64(f.latitude).zeros(16);
    w.u8(uint8_t(f.lonLetter)).u8(uint8_t(f.latLetter)).zeros(6);
    return w.bytes();
}

// With version 0 or 1 the header gets the same GPS bytes under an older layout number, so a test
// can show that the version alone decides whether they are used.
CQevFile pileWithFix(const Fix& f, int version = 2)
{
    CQevFile p = xoqtest::makePile(1, 256);
    p.m_Header.m_nVersionCode = int16_t(version);
    const QByteArray b = gpsBlock(f);
    // The copy below takes exactly 64 bytes, so a change to the fields written in gpsBlock must
    // keep this sum.
    EXPECT_EQ(b.size(), 64);
    std::memcpy(p.m_Header.m_Gps, b.constData(), 64);
    return p;
}

QString localTimeText(const Fix& f)
{
    // The expected time goes through the same kind of UTC to local conversion as the view's, so
    // the tests hold in whatever time zone they run. The date can change too, which is why it is
    // taken from the converted value. The year is padded with spaces to four places, the other
    // parts with zeros to two.
    const QDateTime t = QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second), Qt::UTC).toLocalTime();
    return QStringLiteral("Date:%1-%2-%3 Time:%4:%5:%6")
        .arg(t.date().year(), 4)
        .arg(t.date().month(), 2, 10, QChar(u'0'))
        .arg(t.date().day(), 2, 10, QChar(u'0'))
        .arg(t.time().hour(), 2, 10, QChar(u'0'))
        .arg(t.time().minute(), 2, 10, QChar(u'0'))
        .arg(t.time().second(), 2, 10, QChar(u'0'));
}

// Records the addresses handed to the desktop instead of opening a browser.
struct OpenerGuard {
    std::vector<QUrl> opened;
    CInfoView::MapOpener previous;
    OpenerGuard()
    {
        // The lambda keeps a pointer to this guard, so the guard must stay in place until its
        // destructor puts the previous opener back. Returning true reports the address as opened.
        previous = CInfoView::SetMapOpener([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
    }
    ~OpenerGuard() { CInfoView::SetMapOpener(previous); }
};

}

TEST_F(InfoFixture, AValidFixShowsTimeAndPositionAndTheMapButton)
{
    const Fix f;
    load(pileWithFix(f));
    const QString position = QStringLiteral("GPS:39.50000000N, 116.25000000E  North latitude39°30'0.000\"  "
                                            "East longitude116°15'0.000\"");
    EXPECT_EQ(text(1477), QStringLiteral("GPS data || ") + localTimeText(f) + QStringLiteral(" || ") + position);
    EXPECT_FALSE(ctl<QPushButton>(1478)->isHidden());
}

TEST_F(InfoFixture, SouthAndWestAndOddLetters)
{
    Fix f;
    // The fraction .875 gives 52.5 minutes, hence 52' and 30". The double nearest 151.2 lies
    // slightly below it, so cutting its minutes without a carry would print 11'60.000" instead of
    // the expected 12'0.000".
    f.latitude = 33.875;  // 33°52'30"
    f.latLetter = 'S';
    f.longitude = 151.2;
    f.lonLetter = 'W';
    load(pileWithFix(f));
    EXPECT_TRUE(text(1477).endsWith(QStringLiteral("South latitude33°52'30.000\"  West longitude151°12'0.000\"")))
        << qPrintable(text(1477));
    // A letter outside N, S, E and W drops the hemisphere words but not the numbers. X is printed
    // as it stands, and the zero character shows as a space.
    f.latLetter = 'X';
    f.lonLetter = '\0';
    load(pileWithFix(f));
    EXPECT_TRUE(text(1477).contains(QStringLiteral("GPS:33.87500000X, 151.20000000   33°52'30.000\"  151°12'0.000\"")))
        << qPrintable(text(1477));
}

TEST_F(InfoFixture, AnInvalidFixHidesTheButton)
{
    Fix f;
    f.valid = 0;
    load(pileWithFix(f));
    // An unset validity flag blanks the time to zeros, while the position is still printed.
    EXPECT_TRUE(text(1477).startsWith(QStringLiteral("Invalid GPS data || Date:   0-00-00 Time:00:00:00 || GPS:39.5")))
        << qPrintable(text(1477));
    EXPECT_TRUE(ctl<QPushButton>(1478)->isHidden());
}

TEST_F(InfoFixture, OlderLayoutsHaveNoGpsLine)
{
    for (int version : {0, 1}) {
        load(pileWithFix(Fix{}, version));
        EXPECT_EQ(text(1477), QString()) << version;
        EXPECT_TRUE(ctl<QPushButton>(1478)->isHidden()) << version;
    }
    // A pile of the newest layout shows it again after one of an older layout.
    load(pileWithFix(Fix{}));
    EXPECT_FALSE(ctl<QPushButton>(1478)->isHidden());
}

TEST_F(InfoFixture, TheMapOpensAtTheSignedPosition)
{
    OpenerGuard opener;
    const struct {
        double lat;
        char latLetter;
        double lon;
        char lonLetter;
        // S and W make the number negative; unknown letters leave it positive. 90 and 180
        // themselves are still accepted.
        const char* query;
    } cases[] = {
        {39.5, 'N', 116.25, 'E', "?q=39.500000,116.250000&z=16&t=h"},
        {33.875, 'S', 151.2, 'W', "?q=-33.875000,-151.200000&z=16&t=h"},
        {0.0, 'Q', 180.0, '?', "?q=0.000000,180.000000&z=16&t=h"},
        {90.0, 'N', 0.5, 'E', "?q=90.000000,0.500000&z=16&t=h"},
    };
    for (const auto& c : cases) {
        Fix f;
        f.latitude = c.lat;
        f.latLetter = c.latLetter;
        f.longitude = c.lon;
        f.lonLetter = c.lonLetter;
        load(pileWithFix(f));
        // One guard serves all cases, so the list is emptied before each click to make the count
        // of one belong to that case.
        opener.opened.clear();
        ctl<QPushButton>(1478)->click();
        ASSERT_EQ(opener.opened.size(), 1u) << c.query;
        EXPECT_EQ(opener.opened[0].toString(QUrl::FullyEncoded),
                  QString::fromLatin1(CInfoView::kDefaultMapAddress) + QString::fromLatin1(c.query));
        EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("https"));
    }
    EXPECT_TRUE(scripted.shown.empty());
}

TEST_F(InfoFixture, PositionsThatAreNoCoordinatesOpenNothing)
{
    OpenerGuard opener;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lat;
        double lon;
    } cases[] = {{nan, 10.0}, {10.0, nan}, {inf, 10.0}, {90.5, 10.0}, {10.0, 180.01}, {-1.0, 10.0}, {10.0, -3.0}, {1e300, 1e300}};
    for (const auto& c : cases) {
        Fix f;
        f.latitude = c.lat;
        f.longitude = c.lon;
        load(pileWithFix(f));
        scripted.clear();
        view->OnViewMap();
        EXPECT_EQ(shown(), QStringList{QStringLiteral(
                               "The GPS position of this pile is not a valid latitude and longitude; no map can be shown.")})
            << c.lat << " " << c.lon;
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(InfoFixture, OnlyAnHttpServiceAddressIsUsed)
{
    const CQevFile p = pileWithFix(Fix{});
    QString error;
    // The query is appended as "?q=...", so an address that already has a query or a fragment is
    // refused, as are other schemes, a missing host, a space and an empty text.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://maps.example.com/m", "",
                            "https://", "https://maps.example.com/m?x=1", "https://maps.example.com/m#top",
                            "https://maps.example.com/a b", "maps.example.com"}) {
        error.clear();
        EXPECT_EQ(CInfoView::BuildMapAddress(p.m_Header, QString::fromLatin1(bad), &error), QString()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    EXPECT_EQ(CInfoView::BuildMapAddress(p.m_Header, QStringLiteral("http://maps.example.com/view"), &error),
              QStringLiteral("http://maps.example.com/view?q=39.500000,116.250000&z=16&t=h"));

    // The address is a setting of the profile.
    OpenerGuard opener;
    load(p);
    // The address is read when the map is asked for: the second write below takes effect without
    // loading the pile again.
    WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("MapAddress"), QStringLiteral("file:///tmp/x"));
    view->OnViewMap();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("The web map address is not an http or https address; no map can be shown.")});
    WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("MapAddress"), QStringLiteral("https://maps.example.org/"));
    view->OnViewMap();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("https://maps.example.org/?q=39.500000,116.250000&z=16&t=h"));
    // The default goes back into the profile because TheMapOpensAtTheSignedPosition expects
    // addresses built on it.
    WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("MapAddress"), QString::fromLatin1(CInfoView::kDefaultMapAddress));
}

TEST_F(InfoFixture, AnOlderLayoutOpensNoMap)
{
    OpenerGuard opener;
    // The block holds a good fix, but under layout 1 the request ends silently, unlike a bad
    // position, which brings a message.
    load(pileWithFix(Fix{}, 1));
    view->OnViewMap();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(scripted.shown.empty());
}
