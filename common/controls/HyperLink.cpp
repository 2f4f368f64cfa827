/*
 * Paints a caption as a link and opens a target when the left button is pressed and released on
 * it. Create stores the label text and lets PreSubclassWindow fill in a missing target from it. A
 * completed click emits clicked and then runs OnClicked, which checks the target before passing it
 * to the opener shared by all links, or to the desktop when none is set.
 */
#include "HyperLink.h"

#include "Prompt.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Built on first use and shared by every link in the process; an empty function selects
// openWithDesktop.
CHyperLink::Opener& opener()
{
    static CHyperLink::Opener o;
    return o;
}

bool openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

}

CHyperLink::Opener CHyperLink::setOpener(Opener o)
{
    Opener prev = opener();
    opener() = std::move(o);
    return prev;
}

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {}

CHyperLink::~CHyperLink() = default;

bool CHyperLink::Create(const QString& windowText, QWidget* parent)
{
    // Without a parent argument the label keeps the parent it has.
    if (parent)
        setParent(parent);
    setText(windowText);
    // Has to follow setText, because the text serves as the target when none was set.
    PreSubclassWindow();
    return true;
}

// Fills whichever of target and text is empty from the other; if both are empty they stay so, and
// a click does nothing.
void CHyperLink::PreSubclassWindow()
{
    if (m_strTarget.isEmpty())
        m_strTarget = text();
    if (text().isEmpty())
        setText(m_strTarget);
    setCursor(Qt::ArrowCursor);
}

// Nothing is checked here; OnClicked tests the target at each click.
void CHyperLink::SetURL(QString target) { m_strTarget = std::move(target); }

void CHyperLink::SetUnderline(bool underline) { m_bUnderline = underline; }

void CHyperLink::SetLinkColours(QColor link, QColor visited)
{
    m_crLink = link;
    m_crVisited = visited;
    update();
}

void CHyperLink::MarkVisited(bool visited)
{
    m_bVisited = visited;
    update();
}

// The underlined font is copied from font() at the first call with underlining on. Later changes
// to the widget's font do not reach it.
QColor CHyperLink::CtlColor()
{
    if (m_bUnderline && !m_UnderlineFont) {
        m_UnderlineFont = std::make_unique<QFont>(font());
        m_UnderlineFont->setUnderline(true);
    }
    return m_bVisited ? m_crVisited : m_crLink;
}

// Blanks around the target are allowed. A bare host name without a scheme parses as a path, so its
// host is empty and it is refused.
bool CHyperLink::IsOpenableLink(const QString& target)
{
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void CHyperLink::OnClicked()
{
    // The result is ignored and the link is not marked visited, as a click always did.
    if (!IsOpenableLink(m_strTarget))
        return;
    // Parsed exactly as in IsOpenableLink, so the address opened is the one that was checked.
    const QUrl url(m_strTarget.trimmed(), QUrl::StrictMode);
    if (opener())
        opener()(url);
    else
        openWithDesktop(url);
}

// Codes without a case of their own get the default text; 4294967295 is shown there as -1.
QString CHyperLink::OpenErrorText(uint32_t code)
{
    switch (code) {
    case 0: return QStringLiteral("The operating system is out\nof memory or resources.");
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("The operating system denied\naccess to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26: return QStringLiteral("A sharing violation occurred. ");
    case 27: return QStringLiteral("The filename association is\nincomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not\nbe completed because other DDE transactions\n"
                              "were being processed.");
    case 31: return QStringLiteral("There is no application associated\nwith the given filename extension.");
    case 32: return QStringLiteral("The specified dynamic-link library was not found.");
    default:
        // The code is printed as the signed number it was given as.
        return QStringLiteral("Unknown Error (%1) occurred.").arg(int32_t(code));
    }
}

void CHyperLink::ShowOpenError(uint32_t code)
{
    xoq::prompt().message(QStringLiteral("Unable to open hyperlink:\n\n") + OpenErrorText(code),
                          xoq::Prompt::Icon::Warning);
}

// Replaces QLabel's painting altogether: what appears is m_strCaption, not the label's text().
void CHyperLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(240, 240, 240));
    // Always the link colour and always underlined, whatever the visited and underline
    // switches say: the pane paints itself and never asks for the colour.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setWeight(QFont::Normal);
    f.setUnderline(true);
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(m_crLink);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_strCaption);
}

// A press of any other button clears the flag, so it also cancels a left press still being held.
void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_bPressed;
    // Cleared before the checks, so a press dragged off the label leaves nothing behind for a
    // later release.
    m_bPressed = false;
    if (event->button() != Qt::LeftButton || !wasPressed || !rect().contains(event->position().toPoint()))
        return;
    event->accept();
    // Emitted before opening, so a directly connected slot can still change the target for this
    // click. Such a slot must not delete the label, as OnClicked uses it next.
    emit clicked();
    OnClicked();
}
