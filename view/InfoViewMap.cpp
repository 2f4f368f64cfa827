// The information area's GPS line and the View Map button. The GPS block comes from the pile
// file, so the map address is built only from coordinates that are real latitudes and
// longitudes, and only an http or https address is handed to the desktop.
#include "InfoView.h"

#include "InfoViewInternal.h"
#include "app/Profile.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "platform/Prompt.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace xoq {
namespace {

    // The 64-byte block of the newest header layout.
    struct GpsBlock {
        SystemTime time;  // UTC
        // Nonzero when the block holds a usable position; 0 makes FillGps hide the map button and
        // blank the time.
        int32_t valid = 0;
        double longitude = 0.0;
        double latitude = 0.0;
        char lonLetter = 0;
        char latLetter = 0;
    };

    // Decodes the block field by field from fixed little-endian offsets, so neither the byte order
    // of the machine nor the padding of GpsBlock matters. The caller must supply at least 58
    // readable bytes; bytes 20 to 23 and 40 to 55 are skipped.
    GpsBlock readGps(const uint8_t* b)
    {
        GpsBlock g;
        // The pointers follow the order of the stored words, in which the day of the week sits
        // between month and day.
        uint16_t* t[8] = {&g.time.wYear, &g.time.wMonth, &g.time.wDayOfWeek, &g.time.wDay,
                          &g.time.wHour, &g.time.wMinute, &g.time.wSecond, &g.time.wMilliseconds};
        for (int i = 0; i < 8; ++i)
            *t[i] = qFromLittleEndian<uint16_t>(b + 2 * i);
        g.valid = qFromLittleEndian<int32_t>(b + 16);
        g.longitude = qFromLittleEndian<double>(b + 24);
        g.latitude = qFromLittleEndian<double>(b + 32);
        g.lonLetter = char(b[56]);
        g.latLetter = char(b[57]);
        return g;
    }

    // A letter as the line shows it; a byte that is no printable character shows as a blank.
    int shownLetter(char c) { return c >= 0x20 && c < 0x7F ? c : ' '; }

    struct Dms {
        int degrees = 0;
        int minutes = 0;
        float seconds = 0.0f;
    };

    // Degrees, minutes and seconds of a coordinate; 0 for a value that is none.
    Dms toDms(double v)
    {
        Dms r;
        // The bound also keeps the conversion to int below defined, whatever number the eight file
        // bytes happen to form.
        if (!std::isfinite(v) || std::fabs(v) > 360.0)
            return r;
        const double d = std::trunc(v);
        // For 31.5042 the degrees are 31, m is 30.252, so 30 minutes, and the remaining 0.252
        // minutes give 15.12 seconds.
        const double m = (v - d) * 60.0;
        r.degrees = int(d);
        r.minutes = int(std::trunc(m));
        r.seconds = float((m - r.minutes) * 60.0);
        // 151.2 is stored as 151.19999...: 11' and 60.000" would be shown; carry instead.
        if (std::round(double(r.seconds) * 1000.0) >= 60000.0) {
            // Seconds are compared in thousandths, the precision of the display, so about 59.9995
            // and more already counts as a full minute.
            r.seconds = 0.0f;
            if (++r.minutes == 60) {
                // The carry can run through: 59 minutes and 60.000 seconds become the next full
                // degree.
                r.minutes = 0;
                ++r.degrees;
            }
        }
        return r;
    }

    // Language flag 0 selects Chinese; without an application object the texts are English.
    bool chinese() { return AfxGetApp() && AfxGetApp()->m_nLanguageFlag == 0; }

    CInfoView::MapOpener& mapOpener()
    {
        // Constructed on first use, so SetMapOpener works at any time, even during static
        // initialization. Until one is set the opener is empty and OnViewMap uses the desktop.
        static CInfoView::MapOpener o;
        return o;
    }

}

const char* const CInfoView::kDefaultMapAddress = "https://maps.google.com/maps";

// Returns the previous opener so that a caller can put it back afterwards. An empty opener
// restores the desktop's own URL handling.
CInfoView::MapOpener CInfoView::SetMapOpener(MapOpener opener)
{
    MapOpener prev = mapOpener();
    mapOpener() = std::move(opener);
    return prev;
}

QString CInfoView::MapServiceAddress()
{
    // The setting is free text and is returned unchecked; BuildMapAddress decides whether it can
    // be used.
    return GetProfileString(QStringLiteral("K4Qev"), QStringLiteral("MapAddress"),
                            QString::fromLatin1(kDefaultMapAddress));
}

// An empty result is the sign of refusal. The reason is written to error only then, and only when
// error is not null; on success error keeps its old content.
QString CInfoView::BuildMapAddress(const CQevPileInfo& header, const QString& service, QString* error)
{
    auto refuse = [error](const char* english, const char* chineseText) {
        if (error)
            *error = QString::fromUtf8(chinese() ? chineseText : english);
        return QString();
    };
    // This check comes before m_Gps is read, because only version code 2 is taken to carry the
    // block.
    if (header.m_nVersionCode != 2)
        return refuse("This pile file holds no GPS position.", "该桩文件没有GPS位置。");
    const GpsBlock g = readGps(header.m_Gps);
    // The block stores both coordinates without a sign; the letters give the hemisphere.
    if (!std::isfinite(g.latitude) || g.latitude < 0.0 || g.latitude > 90.0 || !std::isfinite(g.longitude) ||
        g.longitude < 0.0 || g.longitude > 180.0)
        return refuse("The GPS position of this pile is not a valid latitude and longitude; no map can be shown.",
                      "该桩的GPS位置不是有效的经纬度，无法显示地图。");
    const QString base = service.trimmed();
    const QUrl baseUrl(base, QUrl::StrictMode);
    const QString scheme = baseUrl.scheme().toLower();
    // The position is appended as text starting with "?q=", so a base that already has a query
    // would get a second question mark, and after a fragment the position would become part of
    // that fragment.
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() || (scheme != u"http" && scheme != u"https") ||
        baseUrl.hasQuery() || baseUrl.hasFragment())
        return refuse("The web map address is not an http or https address; no map can be shown.",
                      "网络地图地址不是http或https地址，无法显示地图。");
    // Only S and W turn the sign; any other letter counts as north or east. 33.5 S, 151.25 E gives
    // q=-33.500000,151.250000.
    const double latSign = g.latLetter == 'S' ? -1.0 : 1.0;
    const double lonSign = g.lonLetter == 'W' ? -1.0 : 1.0;
    const QString address = base + FormatC("?q=%f,%f&z=16&t=h", {g.latitude * latSign, g.longitude * lonSign});
    // Checked again after joining, because OnViewMap parses the joined text in the same strict
    // mode.
    if (!QUrl(address, QUrl::StrictMode).isValid())
        return refuse("The web map address is not an http or https address; no map can be shown.",
                      "网络地图地址不是http或https地址，无法显示地图。");
    return address;
}

// Composes m_strGps and decides whether the map button is visible. It needs a bound header, and
// FillProcessing calls it as its last step.
void CInfoView::FillGps()
{
    const CQevPileInfo& h = *m_pHeader;
    if (h.m_nVersionCode != 2) {
        m_pViewMap->hide();
        m_strGps.clear();
        return;
    }
    const LangTableSnapshot table(LangIni());
    const GpsBlock g = readGps(h.m_Gps);
    SystemTime t = SystemTimeToLocal(g.time);
    // Without a valid position the line shows a time of zeros instead of a time converted from
    // meaningless words.
    if (g.valid == 0)
        t = SystemTime{};
    const QString timeText =
        FormatLang(table.message(284), {int(t.wYear), int(t.wMonth), int(t.wDay), int(t.wHour), int(t.wMinute),
                                              int(t.wSecond)});
    const QString coords = FormatC("%.8f%c, %.8f%c", {g.latitude, shownLetter(g.latLetter), g.longitude,
                                                      shownLetter(g.lonLetter)});
    // The decimal text above shows the stored numbers as they are, while toDms turns unusable ones
    // into zeros.
    const Dms lat = toDms(g.latitude);
    const Dms lon = toDms(g.longitude);
    // A letter other than N or S leaves the word empty instead of guessing a hemisphere.
    const QString latWord = g.latLetter == 'N' ? table.message(285)
                            : g.latLetter == 'S' ? table.message(286)
                                                 : QString();
    const QString lonWord = g.lonLetter == 'E' ? table.message(287)
                            : g.lonLetter == 'W' ? table.message(288)
                                                 : QString();
    const QString position = FormatLang(table.message(289), {coords, latWord, lat.degrees, lat.minutes, lat.seconds,
                                                                   lonWord, lon.degrees, lon.minutes, lon.seconds});
    if (g.valid != 0) {
        m_pViewMap->show();
        m_strGps = FormatLang(table.message(290), {timeText, position});
    } else {
        m_pViewMap->hide();
        m_strGps = FormatLang(table.message(291), {timeText, position});
    }
}

void CInfoView::OnViewMap()
{
    INFO_HANDLER_GUARD();
    if (m_pHeader->m_nVersionCode != 2)
        return;
    m_pViewMap->show();
    QString error;
    const QString address = BuildMapAddress(*m_pHeader, MapServiceAddress(), &error);
    // BuildMapAddress has filled error whenever it returns an empty text, so the message always
    // has a reason to show.
    if (address.isEmpty()) {
        prompt().message(error, Prompt::Icon::Warning);
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    // A browser that does not open is not reported.
    if (mapOpener())
        mapOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

}
