// Inline pictures: the bitmap embedded as a PNG part and drawn at the selection, made smaller
// to fit the section's text area.
#include "WordPackageApp.h"

#include "WordXml.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

namespace xoq::office {

using namespace wordxml;

namespace {

constexpr const char* kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// A4 portrait with 1-inch margins, in twips, for sections that say nothing.
constexpr int kDefaultPageWidth = 11906;
constexpr int kDefaultPageHeight = 16838;
constexpr int kDefaultMargin = 1440;
// An inch is 914400 EMU and 1440 twips, and 914400 / 1440 = 635. The pixel value below follows in
// the same way: 914400 / 96 = 9525.
constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kEmuPerPixel = 9525;  // at 96 dots per inch

int twips(pugi::xml_node n, const char* attribute, int fallback)
{
    // An absent element or attribute reads as an empty string, which toInt rejects, so the
    // fallback also covers sections without a page size or margins.
    bool ok = false;
    const int v = QString::fromUtf8(n.attribute(attribute).value()).toInt(&ok);
    return ok ? v : fallback;
}

QImage readPicture(const QString& file)
{
    QImageReader reader(file);
    // A failed read gives a null image, and the reader then holds the reason for the message.
    const QImage image = reader.read();
    if (image.isNull())
        throw COfficeError(QStringLiteral("The picture %1 cannot be read: %2.").arg(native(file), reader.errorString()));
    return image;
}

QByteArray pngOf(const QImage& image, const QString& file)
{
    // Whatever format was read, PNG is stored, so that the .png name and the image/png content
    // type always fit the data.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw COfficeError(QStringLiteral("The picture %1 cannot be converted.").arg(native(file)));
    return png;
}

struct StoredImage {
    QString name;  // "image3.png", in the media folder beside the story
    QString id;    // the story's relationship to it
};

// The PNG as a new media part that the story refers to.
StoredImage storeImage(COoxmlPackage& pkg, const QString& story, const QByteArray& png)
{
    // For word/document.xml this is word/media/. Headers in the same folder share it, so the
    // numbering below runs across all of them.
    const QString media = folderOf(story) + QStringLiteral("media/");
    int n = 1;
    while (pkg.Has(media + QStringLiteral("image%1.png").arg(n)))
        ++n;
    const QString name = QStringLiteral("image%1.png").arg(n);
    // The rels type is ensured too, because a story without relationships so far, such as a newly
    // made header, gets its first relationships part here.
    if (!EnsureDefaultContentType(pkg, "png", "image/png")
        || !EnsureDefaultContentType(pkg, "rels", "application/vnd.openxmlformats-package.relationships+xml"))
        throw COfficeError(QStringLiteral("The document's content types cannot be read."));
    // The relationship belongs to the story that shows the picture: an id used in a header is
    // looked up in that header's own relationships, not in the main document's.
    const QString id = AddRelationship(pkg, RelsPartOf(story), ns::kImageRel, QStringLiteral("media/") + name);
    if (id.isEmpty())
        throw COfficeError(QStringLiteral("The relationships of %1 cannot be read.").arg(story));
    pkg.SetBytes(media + name, png);
    return {name, id};
}

// A drawing's width and height in EMU.
struct Extent {
    qint64 cx = 0, cy = 0;
};

// Pixels at 96 dots per inch, made smaller to fit the text area of the section; the
// picture keeps its proportions.
Extent fittedExtent(QSize pixels, pugi::xml_node sect)
{
    pugi::xml_node size = sect.child("w:pgSz"), margins = sect.child("w:pgMar");
    // With the defaults 11906 - 1440 - 1440 = 9026 twips remain, which is 5731510 EMU.
    const qint64 textWidth = qint64(twips(size, "w:w", kDefaultPageWidth) - twips(margins, "w:left", kDefaultMargin)
                                    - twips(margins, "w:right", kDefaultMargin) - twips(margins, "w:gutter", 0))
        * kEmuPerTwip;
    // Top and bottom margins may be negative in a document; -1440 takes as much off the height as
    // 1440 does. The defaults leave 13958 twips, or 8863330 EMU.
    const qint64 textHeight = qint64(twips(size, "w:h", kDefaultPageHeight) - std::abs(twips(margins, "w:top", kDefaultMargin))
                                     - std::abs(twips(margins, "w:bottom", kDefaultMargin)))
        * kEmuPerTwip;
    const qint64 cx = qint64(pixels.width()) * kEmuPerPixel, cy = qint64(pixels.height()) * kEmuPerPixel;
    double scale = 1.0;
    // A picture is only ever made smaller. At 1200 by 800 pixels it measures 11430000 by 7620000
    // EMU; the default width gives a scale of about 0.501 and a height of about 3821000. Margins
    // that leave no width set no limit.
    if (textWidth > 0 && cx > textWidth)
        scale = double(textWidth) / double(cx);
    // Tests the height as already scaled for the width, so a new scale can only be smaller and the
    // width still fits. At 600 by 2000 pixels the width passes unscaled, but the height of
    // 19050000 EMU brings the scale to about 0.465.
    if (textHeight > 0 && double(cy) * scale > double(textHeight))
        scale = double(textHeight) / double(cy);
    // The fractions are cut off, and the lower bound keeps a very thin picture from getting a side
    // of 0.
    return {std::max<qint64>(1, qint64(double(cx) * scale)), std::max<qint64>(1, qint64(double(cy) * scale))};
}

struct InlinePicture {
    unsigned shapeId = 0;
    StoredImage image;
    Extent extent;
};

void appendExtent(pugi::xml_node element, const Extent& extent)
{
    // Serves both the inline frame and the shape inside it, so the two sizes agree.
    element.append_attribute("cx") = std::to_string(extent.cx).c_str();
    element.append_attribute("cy") = std::to_string(extent.cy).c_str();
}

// The picture element inside the drawing: the image it shows, stretched over its extent.
void appendPic(pugi::xml_node graphicData, const InlinePicture& p)
{
    pugi::xml_node pic = graphicData.append_child("pic:pic");
    // Declared on the element itself, as the drawing's main namespace is further up, so the
    // story's root needs only the r and wp prefixes that AddPicture ensures.
    pic.append_attribute("xmlns:pic") = kNsPic;
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cnv = nv.append_child("pic:cNvPr");
    cnv.append_attribute("id") = p.shapeId;
    cnv.append_attribute("name") = p.image.name.toUtf8().constData();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    // The id must come from the relationships of the story this drawing is put in; storeImage made
    // it there.
    fill.append_child("a:blip").append_attribute("r:embed") = p.image.id.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    appendExtent(xfrm.append_child("a:ext"), p.extent);
    pugi::xml_node geom = sp.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

// The drawing, inline in the run: placed as a character, its proportions locked.
void appendInlineDrawing(pugi::xml_node run, const InlinePicture& p)
{
    pugi::xml_node inl = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"})
        inl.append_attribute(d) = "0";
    appendExtent(inl.append_child("wp:extent"), p.extent);
    pugi::xml_node effect = inl.append_child("wp:effectExtent");
    for (const char* d : {"l", "t", "r", "b"})
        effect.append_attribute(d) = "0";
    pugi::xml_node docPr = inl.append_child("wp:docPr");
    // Must differ from the ids of the other drawings, which is why the counter starts above the
    // highest one in the template.
    docPr.append_attribute("id") = p.shapeId;
    docPr.append_attribute("name") = ("Picture " + std::to_string(p.shapeId)).c_str();
    pugi::xml_node locks = inl.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // The prefix a is declared here and again on the graphic, because the two are siblings and
    // neither sees the other's declaration.
    locks.append_attribute("xmlns:a") = kNsA;
    locks.append_attribute("noChangeAspect") = "1";
    pugi::xml_node graphic = inl.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = kNsA;
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = kNsPic;
    appendPic(data, p);
}

}

void CWordPackageApp::AddPicture(const QString& file)
{
    RequireDocument();
    // Reading and converting come before any change to the package, so a picture that fails here
    // leaves the document as it was.
    const QImage image = readPicture(file);
    const QByteArray png = pngOf(image, file);
    const QString story = m_sel.part;
    const StoredImage stored = storeImage(*m_pkg, story, png);
    // A header has no section properties of its own; while one is edited, the main document's
    // saved selection tells whose text area limits the picture.
    const Extent extent = fittedExtent(image.size(), SectionOf(m_inHeader ? m_mainSel.start : m_sel.start));

    pugi::xml_node root = Doc(story).document_element();
    // The run added below uses both prefixes, so the story's root must declare them; a header made
    // by NewHeaderPart, for one, starts without wp.
    ensureNamespace(root, "xmlns:r", kNsR);
    ensureNamespace(root, "xmlns:wp", kNsWp);
    // After the selection's start: the selection stays before the picture.
    pugi::xml_node run = m_sel.start.parent().insert_child_after("w:r", m_sel.start);
    // The counter moves on with each picture, so no two added ones share an id, whichever story
    // they are in.
    appendInlineDrawing(run, {m_nextShapeId++, stored, extent});
}

}
