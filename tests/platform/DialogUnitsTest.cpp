// Dialog units from the font, and the fitting of texts into template-placed controls: which way
// a control grows, what stops it, when a label wraps and when the dialog grows.
#include "CtrlId.h"
#include "DialogUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// The 52 letters whose average width is the horizontal base; the divisor in the test below is this
// string's length.
const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

TEST(DialogUnits, BasesAreTheRoundedLetterAverageAndTheFontHeight)
{
    for (const QFont& font : {QFont(QStringLiteral("Arial"), 9), QFont(QStringLiteral("Arial"), 12),
                              QFont(QStringLiteral("DejaVu Sans"), 10)}) {
        const QFontMetrics fm(font);
        // Adding 0.5 before floor rounds to the nearest whole pixel: a total of 380 gives 7.31,
        // then 7.81, and so 7.
        const int average = int(std::floor(fm.horizontalAdvance(QString::fromLatin1(kLetters)) / 52.0 + 0.5));
        const DialogUnits du(font);
        EXPECT_EQ(du.baseX(), average) << qPrintable(font.family()) << " " << font.pointSize();
        EXPECT_EQ(du.baseY(), fm.height());
        EXPECT_EQ(du.x(4), average);
        EXPECT_EQ(du.y(8), fm.height());
        // Half a base, with a tie rounded up: an average of 7 gives (14 + 2) / 4 = 4 for an exact
        // 3.5.
        EXPECT_EQ(du.x(2), (2 * average + 2) / 4);
    }
}

// The width Qt's style needs for a check box's text on one line.
int checkWidth(const QCheckBox* b)
{
    // Asks the style for the size, as the check box does, so the expected width includes the
    // indicator and its gap in whatever style the tests run. TextShowMnemonic keeps an '&' that
    // marks a shortcut out of the width.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QSize ts = QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text());
    return b->style()->sizeFromContents(QStyle::CT_CheckBox, &opt, ts, b).width();
}

// A dialog fixed at 400 by 200 pixels in the template's font. Tests place controls in plain pixels
// through add(), call FitDialogTexts once and compare the geometry before and after.
struct Dialog : ::testing::Test {
    QDialog dlg;
    void SetUp() override
    {
        dlg.setFont(dialogFont());
        dlg.setFixedSize(400, 200);
    }
    template <typename T>
    T* add(T* w, int id, QRect r)
    {
        setCtrlId(w, id);
        w->setGeometry(r);
        return w;
    }
};

TEST_F(Dialog, ACheckBoxGrowsToTheRightUpToItsText)
{
    auto* box = add(new QCheckBox(QStringLiteral("Set Type of Piletoe"), &dlg), 1481, QRect(10, 10, 40, 18));
    auto* below = add(new QLineEdit(&dlg), 1302, QRect(10, 40, 100, 20));
    FitDialogTexts(&dlg);
    // The width alone may change. The edit lies lower, from y 40, while the box ends at 27, so it
    // is not in the way although it covers the same columns.
    EXPECT_EQ(box->geometry(), QRect(10, 10, checkWidth(box), 18));
    EXPECT_EQ(below->geometry(), QRect(10, 40, 100, 20));
    EXPECT_EQ(dlg.width(), 400);
}

TEST_F(Dialog, ARightAlignedLabelGrowsToTheLeft)
{
    auto* label = add(new QLabel(QStringLiteral("Commissioned Unit"), &dlg), 1355, QRect(100, 10, 30, 16));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FitDialogTexts(&dlg);
    const int tw = QFontMetrics(label->font()).size(0, label->text()).width();
    // The right edge the template gave: 100 + 30 - 1 = 129. It must stay while the left edge moves
    // out.
    EXPECT_EQ(label->geometry().right(), 129);
    EXPECT_EQ(label->width(), tw);
    EXPECT_FALSE(label->wordWrap());
}

TEST_F(Dialog, ALabelStoppedByItsEditWrapsAndStandsCentredOnIt)
{
    // The label starts at 10 and the edit at 170, so less than 160 pixels are there for a text
    // that needs more on one line.
    auto* label = add(new QLabel(QStringLiteral("Pile No. with Minimum Wave Velocity"), &dlg), 1395, QRect(10, 20, 100, 14));
    auto* edit = add(new QLineEdit(&dlg), 1096, QRect(170, 17, 100, 21));
    label->setBuddy(edit);
    FitDialogTexts(&dlg);
    EXPECT_TRUE(label->wordWrap());
    // Up to the edit, less a gap that keeps the text from touching its frame; lines enough for
    // the text.
    EXPECT_LE(label->geometry().right(), edit->x() - 4);
    EXPECT_GE(label->geometry().right(), edit->x() - 6);
    // The height of 1000 is no real limit; it lets the text take as many lines as the final width
    // makes it need, which here has to be two.
    const QRect wrapped = QFontMetrics(label->font())
                              .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
    EXPECT_EQ(wrapped.height(), 2 * QFontMetrics(label->font()).lineSpacing());
    EXPECT_GE(label->height(), wrapped.height());
    // Compares doubled centres to stay in whole numbers. The edit gives 2 * 17 + 21 = 55; a label
    // of even height gives an even sum and can come no closer than 1.
    EXPECT_LE(std::abs((2 * label->y() + label->height()) - (2 * edit->y() + edit->height())), 1);
}

// A unit placed where its edit ends, and a right-aligned label that ends where its edit begins,
// move off the edit; both still show their whole texts on one line.
TEST_F(Dialog, ALabelThatStartsAtAnEditMovesOffIt)
{
    // In the first case the edit ends at column 109 and the label starts at 110; in the second the
    // label ends at 129 and the edit starts at 130. They touch without overlapping.
    const struct {
        Qt::Alignment align;
        QRect label;
        QRect edit;
    } cases[] = {
        {Qt::AlignLeft, QRect(110, 20, 40, 14), QRect(10, 17, 100, 21)},
        {Qt::AlignRight, QRect(10, 20, 120, 14), QRect(130, 17, 100, 21)},
    };
    for (const auto& c : cases) {
        // Each case has its own dialog, so the controls of the first cannot get in the way of the
        // second.
        QDialog d;
        d.setFont(dialogFont());
        d.setFixedSize(400, 200);
        auto* label = new QLabel(QStringLiteral("(m/s)"), &d);
        setCtrlId(label, 65535);
        label->setGeometry(c.label);
        label->setAlignment(c.align | Qt::AlignVCenter);
        auto* edit = new QLineEdit(&d);
        setCtrlId(edit, 1095);
        edit->setGeometry(c.edit);
        FitDialogTexts(&d);
        const QRect g = label->geometry();
        if (c.align == Qt::AlignLeft)
            EXPECT_GE(g.left(), edit->geometry().right() + 4);
        else
            EXPECT_LE(g.right(), edit->x() - 4);
        EXPECT_FALSE(label->wordWrap());
        EXPECT_GE(g.width(), QFontMetrics(label->font()).size(0, label->text()).width());
    }
}

TEST_F(Dialog, AControlInAGroupBoxStopsAtItsFrame)
{
    auto* group = add(new QGroupBox(QStringLiteral("Other"), &dlg), 1331, QRect(5, 5, 120, 60));
    // The check box is a child of the dialog, not of the group box, so the frame has to stop it by
    // position. The frame's last column is 124, and the box may reach 122 at most.
    auto* box = add(new QCheckBox(QStringLiteral("Automatic Identification of the pile head"), &dlg), 1085,
                    QRect(10, 25, 50, 16));
    FitDialogTexts(&dlg);
    EXPECT_GT(box->width(), 50);
    EXPECT_LE(box->geometry().right(), group->geometry().right() - 2);
    EXPECT_EQ(dlg.width(), 400);
}

TEST_F(Dialog, TheDialogGrowsWhenOnlyItsEdgeIsInTheWay)
{
    // The box covers columns 350 to 394 of 400 and has no control to its right, so its text can
    // fit only if the dialog gets wider. The fixed size has to give way in width while the height
    // stays.
    auto* box = add(new QCheckBox(QStringLiteral("Lock pile length or wave velocity"), &dlg), 1298,
                    QRect(350, 10, 45, 18));
    FitDialogTexts(&dlg);
    EXPECT_EQ(box->width(), checkWidth(box));
    EXPECT_GT(dlg.width(), box->geometry().right());
    EXPECT_EQ(dlg.height(), 200);
}

TEST_F(Dialog, HiddenControlsNeitherGrowNorStopOthers)
{
    auto* hidden = add(new QCheckBox(QStringLiteral("a hidden box with a long text"), &dlg), 1494, QRect(60, 10, 30, 18));
    // The dialog is not shown in this test, so isVisible() is false for both boxes; the call to
    // hide() is what sets this one apart. It stands at 60, right where the other box, growing from
    // 10, has to pass.
    hidden->hide();
    auto* box = add(new QCheckBox(QStringLiteral("Set Type of Piletoe"), &dlg), 1481, QRect(10, 10, 40, 18));
    FitDialogTexts(&dlg);
    EXPECT_EQ(hidden->geometry(), QRect(60, 10, 30, 18));
    EXPECT_EQ(box->width(), checkWidth(box));
}

TEST_F(Dialog, AMultiLineButtonWrapsInItsTemplateWidthAndTakesClicksOnItsSecondLine)
{
    auto* radio = add(new CWrapRadioButton(QStringLiteral("Diameter Reduction"), &dlg), 1109, QRect(10, 10, 100, 34));
    FitDialogTexts(&dlg);
    EXPECT_EQ(radio->geometry(), QRect(10, 10, 100, 34));
    EXPECT_TRUE(radio->property("wordWrap").toBool());
    // The part of the button that is left for its text. The wrapped text must fit it in both
    // directions, since the button keeps its template size and cannot grow to make up for a lack
    // of room.
    const QRect room = TextRoom(radio);
    const QRect wrapped =
        QFontMetrics(radio->font()).boundingRect(QRect(0, 0, room.width(), 1000), Qt::TextWordWrap, radio->text());
    EXPECT_LE(wrapped.width(), room.width());
    EXPECT_LE(wrapped.height(), room.height());
    dlg.show();
    // 3 pixels above the bottom of the text's room, which puts the point on the second line.
    const QPointF second(room.left() + 5, room.bottom() - 3);
    QMouseEvent press(QEvent::MouseButtonPress, second, radio->mapToGlobal(second), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Qt checks a button on the release, after a press has armed it, so both events are needed.
    // The state of the held buttons is empty here because the left one has just been let go.
    QMouseEvent release(QEvent::MouseButtonRelease, second, radio->mapToGlobal(second), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(radio, &press);
    QApplication::sendEvent(radio, &release);
    EXPECT_TRUE(radio->isChecked());
}

TEST_F(Dialog, TheTabOrderFollowsTheGivenIds)
{
    // Made out of order, since Qt's own focus chain follows creation and would give 3, 1, 4, 2.
    const int created[] = {3, 1, 4, 2};
    for (int id : created)
        add(new QLineEdit(&dlg), id, QRect(10, 10 + 25 * id, 50, 20));
    // No control has the id 99; it has to be passed over without breaking the chain.
    SetTemplateTabOrder(&dlg, {1, 2, 3, 4, 99});
    std::vector<int> chain;
    QWidget* w = findControl(&dlg, 1);
    // The focus chain is a ring that also holds the dialog, so the walk stops after the four
    // edits.
    for (int i = 0; i < 4; ++i, w = w->nextInFocusChain())
        chain.push_back(ctrlId(w));
    EXPECT_EQ(chain, (std::vector<int>{1, 2, 3, 4}));
}

// The room the style's title bar leaves a window's caption beside the buttons the window's
// flags ask for, and the caption's width in the application's font, bold (which stands in for
// the window manager's).
int captionRoom(const QWidget* w)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(w);
    bar.text = w->windowTitle();
    bar.titleBarFlags = w->windowFlags();
    bar.titleBarState = Qt::WindowActive;
    bar.subControls = QStyle::SC_All;
    // The bar is as wide as the window is now, so the result is meaningful once the window has its
    // final width.
    bar.rect = QRect(0, 0, w->width(), w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, w));
    return w->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, w).width();
}

int captionText(const QWidget* w)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(w->windowTitle());
}

// A window narrower than its caption grows until the caption shows whole: one of a fixed size
// to a new fixed width, one with a layout by its least width, any other by its width. One wide
// enough already keeps its width, and so does one without a caption.
TEST(Caption, ANarrowWindowGrowsUntilItsCaptionShowsWhole)
{
    const QString longTitle = QStringLiteral("Amplification along the pile from the start depth");
    enum Kind { Fixed, Layout, Resizable };
    // Fixed and Resizable differ in how the size is set, Layout in having a layout with one small
    // label, whose own least width is far below the caption's. The last two rows must keep their
    // widths of 900 and 80 exactly.
    const struct {
        const char* what;
        Kind kind;
        int width;
        QString title;
        bool grows;
    } cases[] = {
        {"fixed size", Fixed, 80, longTitle, true},
        {"with a layout", Layout, 80, longTitle, true},
        {"resizable", Resizable, 80, longTitle, true},
        {"wide enough", Fixed, 900, longTitle, false},
        {"no caption", Fixed, 80, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dlg;
        dlg.setWindowTitle(c.title);
        if (c.kind == Fixed)
            dlg.setFixedSize(c.width, 60);
        else
            dlg.resize(c.width, 60);
        if (c.kind == Layout) {
            auto* layout = new QVBoxLayout(&dlg);
            layout->addWidget(new QLabel(QStringLiteral("x")));
        }
        FitCaption(&dlg);
        dlg.show();
        // Showing the dialog applies the least width of its layout, and the pending events may
        // still carry a resize, so the widths are read after both.
        QApplication::processEvents();
        // A grown window is measured against the room its caption needs, not a fixed number,
        // because fonts and styles differ between machines.
        if (c.grows)
            EXPECT_GE(captionRoom(&dlg), captionText(&dlg)) << "a window " << dlg.width() << " wide";
        else
            EXPECT_EQ(dlg.width(), c.width);
    }
}

}
