// The toolbar pictures: a drawing of its own for every button of both sets, at 16 and 24
// pixels, none of them left over in the resources, and the tooltips untouched.
#include "CommandIds.h"
#include "CommandTable.h"
#include "ToolbarIcons.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDirIterator>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace xoq;
using xoqtest::WindowFixture;

namespace {

// The drawings are SVG, which Qt reads through an image-format plugin found at run time, so a
// build can succeed without it. Tests that render drawings assert this first, so a missing plugin
// shows up as one clear failure.
bool svgSupported()
{
    return QImageReader::supportedImageFormats().contains("svg");
}

// Every command that has a button in either set, once, in toolbar order.
std::vector<CommandId> allButtons()
{
    // An id of 0 in the table marks no command and is skipped. The search keeps the first
    // occurrence: a command in both sets listed twice would later be compared with itself and
    // differ in 0 pixels.
    std::vector<CommandId> ids;
    for (int set : {IDR_MAINFRAME, IDR_NONPIT_SET})
        for (CommandId id : CCommandTable::Instance().Toolbar(set))
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    return ids;
}

// Converting to one fixed format matters because QImage equality also compares formats; fileImage
// converts the same way.
QImage iconImage(CommandId id, int size)
{
    const QIcon icon = ToolbarIcon(id, CCommandTable::Instance().Tooltip(id));
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage fileImage(const QString& file, int size)
{
    QImageReader reader(file);
    // Set before read(), so that the SVG is rendered at this size instead of being scaled
    // afterwards as a bitmap.
    reader.setScaledSize(QSize(size, size));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage& img)
{
    int n = 0;
    // Only pixels at least half opaque count, which leaves out the faint fringe of antialiased
    // edges.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) >= 128;
    return n;
}

int colours(const QImage& img)
{
    // Forcing alpha to 255 makes one colour at several opacities count once: 0x80102030 and
    // 0xff102030 both become 0xff102030.
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= 128)
                seen.insert(img.pixel(x, y) | 0xff000000u);
    return int(seen.size());
}

// Pixels that a viewer would see as different: any channel apart by more than a faint shade.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Both images must have the same size, since b is read at a's coordinates.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            // The largest channel gap decides: 100 against 148 is 48 and does not count, 100
            // against 149 does.
            n += d > 48;
        }
    return n;
}

}

TEST(ToolbarIcons, EveryButtonShowsItsOwnDrawingAtBothSizes)
{
    ASSERT_TRUE(svgSupported()) << "Qt's SVG image-format plugin is missing (Debian package libqt6svg6)";
    const std::vector<CommandId> ids = allButtons();
    // Guards against a nearly empty table, with which the loop below would pass having checked
    // next to nothing.
    ASSERT_GT(ids.size(), 40u);
    for (CommandId id : ids) {
        const char* name = ToolbarIconName(id);
        // Fatal, because the name is used below to build the file path and the messages.
        ASSERT_TRUE(name) << "no drawing for command " << id;
        for (int size : {16, 24}) {
            const QImage img = iconImage(id, size);
            // The lettered tile exists only at 16 pixels, so the size alone tells it apart.
            ASSERT_EQ(img.size(), QSize(size, size)) << name << " at " << size;
            // An eighth of the area: 32 pixels at size 16, 72 at size 24.
            EXPECT_GE(opaquePixels(img), size * size / 8) << name << " at " << size;
            EXPECT_GE(colours(img), 2) << name << " at " << size;
            // Each size comes from its own drawing, not from the other one scaled.
            const QString file = QStringLiteral(":/icons/%1-%2.svg").arg(QLatin1String(name)).arg(size);
            EXPECT_EQ(img, fileImage(file, size)) << qPrintable(file);
        }
    }
}

TEST(ToolbarIcons, NoTwoCommandsLookAlike)
{
    ASSERT_TRUE(svgSupported());
    const std::vector<CommandId> ids = allButtons();
    for (int size : {16, 24}) {
        // Even a plus against a minus badge on the same trace changes more pixels than this.
        const int least = size * size / 32;
        // Rendered once per size and kept parallel to ids, so images[i] belongs to ids[i] in the
        // pairwise loop.
        std::vector<QImage> images;
        for (CommandId id : ids)
            images.push_back(iconImage(id, size));
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = i + 1; j < ids.size(); ++j)
                EXPECT_GE(differingPixels(images[i], images[j]), least)
                    << ToolbarIconName(ids[i]) << " and " << ToolbarIconName(ids[j]) << " at " << size;
    }
}

TEST(ToolbarIcons, EveryDrawingInTheResourcesIsReadableAndUsed)
{
    ASSERT_TRUE(svgSupported());
    QSet<QString> used;
    for (CommandId id : allButtons())
        if (const char* name = ToolbarIconName(id))
            used.insert(QLatin1String(name));
    // The size is the part after the last hyphen, so a name such as "a-b-16.svg" splits into "a-b"
    // and "16".
    const QRegularExpression pattern(QStringLiteral("^([a-z-]+)-(16|24)\\.svg$"));
    QSet<QString> seen;
    QDirIterator it(QStringLiteral(":/icons"));
    while (it.hasNext()) {
        const QString file = it.next();
        const QRegularExpressionMatch m = pattern.match(it.fileName());
        ASSERT_TRUE(m.hasMatch()) << qPrintable(file);
        const int size = m.captured(2).toInt();
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), "svg") << qPrintable(file);
        // The drawing's own size is the one its name gives.
        EXPECT_EQ(reader.size(), QSize(size, size)) << qPrintable(file);
        // No scaled size is set here, so the drawing is rendered at its own size and the pixel
        // floor below fits it.
        const QImage img = reader.read();
        EXPECT_FALSE(img.isNull()) << qPrintable(file) << ": " << qPrintable(reader.errorString());
        EXPECT_GE(opaquePixels(img.convertToFormat(QImage::Format_ARGB32)), size * size / 8) << qPrintable(file);
        EXPECT_TRUE(used.contains(m.captured(1))) << qPrintable(file) << " belongs to no toolbar button";
        seen.insert(it.fileName());
    }
    // The loop above shows that each file has a button; this one shows the reverse, that each used
    // name has both sizes. It also fails if the directory is empty and the loop above never ran.
    for (const QString& name : used)
        for (const char* size : {"16", "24"})
            EXPECT_TRUE(seen.contains(name + u'-' + QLatin1String(size) + QStringLiteral(".svg"))) << qPrintable(name);
}

TEST(ToolbarIcons, ACommandWithoutADrawingGetsALetteredTile)
{
    EXPECT_EQ(ToolbarIconName(ID_APP_ABOUT), nullptr);
    const QIcon icon = ToolbarIcon(ID_APP_ABOUT, QStringLiteral("About the program"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16)}));
    const QImage tile = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(opaquePixels(tile), 16 * 16);
    EXPECT_GE(colours(tile), 3);  // frame, ground and letters
    // Two initials and one differ.
    const QImage single = ToolbarIcon(ID_APP_ABOUT, QStringLiteral("About")).pixmap(QSize(16, 16)).toImage();
    // Without the conversion a mere difference of format would satisfy this check, whatever the
    // pixels.
    EXPECT_NE(tile, single.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(WindowFixture, BothToolbarsCarryTheDrawingsAndKeepTheirTooltips)
{
    ASSERT_TRUE(svgSupported());
    const CCommandTable& table = CCommandTable::Instance();
    // The second pass switches back from the first, so the toolbar is also checked after a rebuild
    // from the other set.
    for (int set : {IDR_NONPIT_SET, IDR_MAINFRAME}) {
        frame->ApplyMenuMode(set == IDR_NONPIT_SET ? 1 : 0);
        ASSERT_EQ(frame->CurrentMenuSet(), set);
        std::vector<CommandId> shown;
        for (QAction* a : frame->ToolBar()->actions()) {
            if (a->isSeparator())
                continue;
            // Data that holds no number gives 0, which expected never contains, so the comparison
            // of the lists fails.
            const CommandId id = CommandId(a->data().toUInt());
            shown.push_back(id);
            EXPECT_EQ(a->toolTip(), table.Tooltip(id)) << id;
            EXPECT_FALSE(a->toolTip().isEmpty()) << id;
            for (int size : {16, 24})
                EXPECT_EQ(a->icon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                          iconImage(id, size))
                    << id << " at " << size;
        }
        // Built from this set alone, keeping order and repeats, which allButtons() would merge
        // across both sets.
        std::vector<CommandId> expected;
        for (CommandId id : table.Toolbar(set))
            if (id != 0)
                expected.push_back(id);
        EXPECT_EQ(shown, expected) << set;
    }
    // The loop compares the tooltips with the table itself, so a changed table would still pass;
    // these literals pin two of its texts.
    EXPECT_EQ(table.Tooltip(ID_OPEN_PROJECT), QStringLiteral("Open Project"));
    EXPECT_EQ(table.Tooltip(ID_AMP_INCREASE), QStringLiteral("Amplification Increase"));
}
