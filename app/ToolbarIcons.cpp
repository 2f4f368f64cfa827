/*
 * Finds the picture for a toolbar command, first as a drawing from the program's resources and
 * otherwise as a small tile with initials. ToolbarIcon looks in its cache, then asks
 * ToolbarIconName for the file name and drawingIcon for the pixmaps. A command without a table
 * entry and a drawing that cannot be read both end at initialsTile, so a button is not left
 * without a picture.
 */
#include "ToolbarIcons.h"

#include "CommandIds.h"

#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace xoq {

namespace {

struct IconEntry {
    CommandId id;
    const char* name;
};

// Every button of both toolbars; a command keeps its picture in either set.
constexpr IconEntry kIcons[] = {
    {ID_OPEN_PROJECT, "open-project"},
    {ID_SAVE_PROJECT, "save-project"},
    {ID_OPEN_FILE, "open-file"},
    {ID_SAVE_FILE, "save-file"},
    {ID_GENERATE_BITMAPS, "generate-bitmaps"},
    {ID_FILE_PRINT_SETUP, "print-setup"},
    {ID_FILE_PRINT_PREVIEW, "print-preview"},
    {ID_FILE_PRINT, "print"},
    {ID_UNDO, "undo"},
    {ID_REDO, "redo"},
    {ID_MOVE_WAVEFORM, "move-waveform"},
    {ID_ZOOM, "zoom"},
    {ID_STRETCH, "stretch"},
    {ID_COMPRESS, "compress"},
    {ID_RECOVER_WAVEFORM, "recover-waveform"},
    {ID_REVERSE, "reverse"},
    {ID_DELETE_WAVEFORM, "delete-waveform"},
    {ID_ZOOM_AREA, "magnify-area"},
    {ID_TOGGLE_INFO_AREA, "info-area"},
    {ID_STATISTICS, "statistics"},
    {ID_OPTIONS, "options"},
    {ID_PROJECT_INFO, "project-info"},
    {ID_BATCH, "batch"},
    {ID_ROTATE_FORWARD, "rotate-forward"},
    {ID_ROTATE_REVERSE, "rotate-reverse"},
    {ID_AMP_INCREASE, "amplification-increase"},
    {ID_AMP_DECREASE, "amplification-decrease"},
    {ID_WAVELET_INCREASE, "wavelet-increase"},
    {ID_WAVELET_DECREASE, "wavelet-decrease"},
    {ID_PARAMETER_RECOVERY, "parameter-recovery"},
    {ID_SMOOTH, "smooth"},
    {ID_INTEGRATE, "integrate"},
    {ID_FILTER, "filter"},
    {ID_MAGNIFY, "magnify"},
    {ID_WAVELET, "wavelet"},
    {ID_ROTATION, "rotation"},
    {ID_MACRO_SETTINGS, "macro"},
    {ID_BATCH_BY_MACRO, "batch-by-macro"},
    {ID_AMPLITUDE_SPECTRUM, "amplitude-spectrum"},
    {ID_AUTO_POWER_SPECTRUM, "power-spectrum"},
    {ID_REPORT, "report"},
    {ID_SUMMARY_TABLE, "summary"},
};

QPixmap readDrawing(const QString& file, int size)
{
    QImageReader reader(file);
    // Set before reading, so the drawing is rendered at the wanted size instead of being enlarged
    // as a bitmap.
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The drawing in all its sizes, or a null icon when a file is missing or unreadable.
QIcon drawingIcon(const char* name)
{
    QIcon icon;
    for (int size : {16, 24}) {
        const QString file = QStringLiteral(":/icons/%1-%2.svg").arg(QLatin1String(name)).arg(size);
        // Each of the two files is read at single and double size, which gives pixmaps of 16, 32,
        // 24 and 48 pixels for QIcon to choose from.
        for (int scale : {1, 2}) {
            const QPixmap pm = readDrawing(file, size * scale);
            if (pm.isNull())
                return QIcon();
            icon.addPixmap(pm);
        }
    }
    return icon;
}

// Takes the first letters of up to two words: "Open project" gives "OP" and "Zoom" gives "Z".
// Words that start with another sign are passed over, and a tooltip with no usable word gives "?".
QIcon initialsTile(const QString& tooltip)
{
    QString initials;
    for (const QString& w : tooltip.split(u' ', Qt::SkipEmptyParts))
        if (initials.size() < 2 && w[0].isLetterOrNumber())
            initials += w[0].toUpper();
    if (initials.isEmpty())
        initials = QStringLiteral("?");
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 70, 130));
    p.setBrush(QColor(220, 230, 245));
    // The one pixel outline adds to the size, so 15 by 15 fills the 16 by 16 pixmap to its edge.
    p.drawRect(0, 0, 15, 15);
    QFont f = p.font();
    f.setPixelSize(initials.size() > 1 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, initials);
    return QIcon(pm);
}

}

const char* ToolbarIconName(CommandId id)
{
    for (const IconEntry& e : kIcons)
        if (e.id == id)
            return e.name;
    return nullptr;
}

QIcon ToolbarIcon(CommandId id, const QString& tooltip)
{
    // Both sets share most buttons and the set changes with every activation: read each once.
    static QHash<CommandId, QIcon> cache;
    if (const auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    if (const char* name = ToolbarIconName(id)) {
        const QIcon icon = drawingIcon(name);
        if (!icon.isNull()) {
            // Only drawings are kept. A tile depends on the tooltip as well as the id, so a cached
            // one could show the initials of an earlier text.
            cache.insert(id, icon);
            return icon;
        }
    }
    return initialsTile(tooltip);
}

}
