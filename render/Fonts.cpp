/*
 * Registers fallback faces for five stored font names and converts heights in tenths of a point to
 * pixels. The conversion asks for the resolution on every call, so a changed override or screen
 * affects later results but not heights already computed.
 */
#include "Fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <atomic>
#include <cmath>

namespace xoq {

namespace {
std::atomic<int> g_dpiY{0};
}

void InstallFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList cjk = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
                             "AR PL UMing CN", "Droid Sans Fallback"};
    const QStringList latin = {"Liberation Sans", "Arimo", "DejaVu Sans"};
    // Substitutes are tried in list order, so the serif faces stand ahead of the general list
    // here.
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{"Noto Serif CJK SC", "AR PL UMing CN"} + cjk);
    QFont::insertSubstitutions(QStringLiteral("黑体"), cjk);
    QFont::insertSubstitutions(QStringLiteral("楷体"), QStringList{"AR PL UKai CN"} + cjk);
    QFont::insertSubstitutions(QStringLiteral("Arial"), latin + cjk);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), QStringList{"DejaVu Sans"} + latin + cjk);
}

int DisplayDpiY()
{
    const int set = g_dpiY.load();
    if (set > 0)
        return set;
    // The cast gives null without a GUI application, and the screen is then not queried.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const int dpi = int(std::lround(s->logicalDotsPerInchY()));
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

void SetDisplayDpiY(int dpi) { g_dpiY.store(dpi > 0 ? dpi : 0); }

int PointTenthsToPixels(int tenths)
{
    // 720 is 72 points per inch times ten: 90 tenths at 96 dpi give 12.
    return int(std::lround(double(tenths) * DisplayDpiY() / 720.0));
}

}
