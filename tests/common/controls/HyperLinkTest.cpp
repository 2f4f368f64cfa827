/*
 * Checks a clickable link label: how its target and window text fill in for each other, which
 * addresses a click may open, what it paints and what it reports when opening fails. Clicks are
 * made from mouse events, and OpenerGuard replaces the function that would hand the address to the
 * desktop, so no browser starts. Painting is judged by rendering the label into an image and
 * looking for exact colours and long runs of them. Error messages are caught by a scripted prompt.
 */
#include "HyperLink.h"

#include "Prompt.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Records what a click hands to the desktop instead of opening it.
struct OpenerGuard {
    QList<QUrl> opened;
    CHyperLink::Opener previous;
    OpenerGuard()
    {
        // The opener is set on the class, not on one link, so the earlier one is kept and put back
        // by the destructor. The lambda holds a pointer to this guard, which therefore must not be
        // copied and has to stay alive while it is installed.
        previous = CHyperLink::setOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    ~OpenerGuard() { CHyperLink::setOpener(previous); }
};

void click(QWidget* w)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons still held are given as none, since a release event describes the state after
    // the button has gone up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

QImage render(CHyperLink& link)
{
    link.resize(200, 20);
    QImage img(link.size(), QImage::Format_RGB32);
    // White is not the label's background colour, so a pixel the label fails to paint can be told
    // from one it paints.
    img.fill(Qt::white);
    link.render(&img);
    return img;
}

int countColour(const QImage& img, QRgb c)
{
    int n = 0;
    // The top byte of a pixel holds alpha, so both values are masked down to red, green and blue
    // before they are compared.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

// The longest run of one colour on a single row: the underline is one long run.
int longestRun(const QImage& img, QRgb c)
{
    int best = 0;
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            run = (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? run + 1 : 0;
            // The best length is updated at every pixel, not when a run ends, so a run that
            // reaches the right edge counts too.
            best = std::max(best, run);
        }
    }
    return best;
}

}

TEST(HyperLink, CreatingTakesTheWindowTextAsTargetOrTheTargetAsWindowText)
{
    CHyperLink fromText;
    fromText.Create(QStringLiteral("http://a.example/"), nullptr);
    EXPECT_EQ(fromText.GetURL(), QStringLiteral("http://a.example/"));

    CHyperLink fromTarget;
    // The target has to be known before Create, which fills in whichever of the two texts is
    // missing. When both are given, as in the last case, neither replaces the other.
    fromTarget.SetURL(QStringLiteral("http://b.example/"));
    fromTarget.Create(QString(), nullptr);
    EXPECT_EQ(fromTarget.text(), QStringLiteral("http://b.example/"));
    EXPECT_EQ(fromTarget.GetURL(), QStringLiteral("http://b.example/"));

    CHyperLink both;
    both.SetURL(QStringLiteral("http://c.example/"));
    both.Create(QStringLiteral("shown"), nullptr);
    EXPECT_EQ(both.GetURL(), QStringLiteral("http://c.example/"));
    EXPECT_EQ(both.text(), QStringLiteral("shown"));
}

TEST(HyperLink, AClickOpensOnlyHttpAndHttpsAddresses)
{
    const struct {
        const char* target;
        bool opened;
    } cases[] = {
        {"http://news.example/item?1", true},
        {"https://news.example/", true},
        {"HTTP://news.example/", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"ftp://news.example/x", false},
        {"mailto:someone@news.example", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A new guard for each case starts with an empty list, so an earlier click cannot be
        // counted again.
        OpenerGuard guard;
        CHyperLink link;
        link.SetURL(QString::fromUtf8(c.target));
        // For the empty target, Create takes "x" as the address. That has no http scheme either,
        // so nothing may open.
        link.Create(QStringLiteral("x"), nullptr);
        click(&link);
        // An assertion, because the first element is read next and must exist.
        ASSERT_EQ(guard.opened.size(), c.opened ? 1 : 0) << c.target;
        if (c.opened) {
            EXPECT_EQ(guard.opened[0], QUrl(QString::fromUtf8(c.target))) << c.target;
        }
        EXPECT_FALSE(link.IsVisited()) << "a click does not mark the link visited";
    }
}

TEST(HyperLink, PaintsTheCaptionUnderlinedInTheLinkColourWhateverTheSwitchesSay)
{
    const QRgb link = qRgb(0, 0, 238);
    const QRgb visited = qRgb(85, 26, 139);
    const QRgb back = qRgb(240, 240, 240);
    for (bool underline : {true, false}) {
        for (bool isVisited : {false, true}) {
            CHyperLink l;
            l.SetUnderline(underline);
            l.Create(QStringLiteral("http://x.example/"), nullptr);
            l.MarkVisited(isVisited);
            // The caption is set apart from the window text given to Create, and it is the caption
            // that gets painted.
            l.m_strCaption = QStringLiteral("Caption text");
            const QImage img = render(l);
            // The caption ends well before the bottom right corner, so that pixel must show the
            // background.
            EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, back & 0xFFFFFF);
            // Smoothed glyph edges have mixed colours and are not counted, so the limit is kept
            // low.
            EXPECT_GT(countColour(img, link), 20);
            EXPECT_EQ(countColour(img, visited), 0);
            // The underline runs under the whole caption, far longer than any stroke of a glyph.
            EXPECT_GT(longestRun(img, link), 40) << underline << isVisited;
        }
    }
}

TEST(HyperLink, AnEmptyCaptionPaintsOnlyTheBackground)
{
    CHyperLink l;
    l.Create(QStringLiteral("http://x.example/"), nullptr);
    const QImage img = render(l);
    // The window text is not empty here, yet all 200 x 20 = 4000 pixels must be background:
    // without a caption, the text is not drawn in its place.
    EXPECT_EQ(countColour(img, qRgb(240, 240, 240)), img.width() * img.height());
}

TEST(HyperLink, TheColourRequestFollowsVisitedAndMakesTheUnderlinedFontOnce)
{
    CHyperLink l;
    l.SetLinkColours(QColor(1, 2, 3), QColor(4, 5, 6));
    // The request comes before the look at the font, because answering it is what creates the
    // underlined font.
    EXPECT_EQ(l.CtlColor(), QColor(1, 2, 3));
    ASSERT_NE(l.UnderlineFont(), nullptr);
    EXPECT_TRUE(l.UnderlineFont()->underline());
    const QFont* made = l.UnderlineFont();
    l.MarkVisited(true);
    EXPECT_EQ(l.CtlColor(), QColor(4, 5, 6));
    // The same pointer after a second request shows that the font is reused, not made again.
    EXPECT_EQ(l.UnderlineFont(), made);

    CHyperLink plain;
    plain.SetUnderline(false);
    plain.CtlColor();
    EXPECT_EQ(plain.UnderlineFont(), nullptr);
}

TEST(HyperLink, OpenErrorMessages)
{
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {26, "A sharing violation occurred. "},
        {32, "The specified dynamic-link library was not found."},
        {99, "Unknown Error (99) occurred."},
    };
    for (const auto& c : cases) {
        xoq::ScriptedPrompt scripted;
        xoq::PromptGuard guard(&scripted);
        CHyperLink l;
        l.ShowOpenError(c.code);
        // Exactly one message has to be there before the first is read below.
        ASSERT_EQ(scripted.texts().size(), 1);
        EXPECT_EQ(scripted.texts()[0], QStringLiteral("Unable to open hyperlink:\n\n") + QString::fromUtf8(c.text));
    }
}
