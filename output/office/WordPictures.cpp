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
constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kEmuPerPixel = 9525;  // at 96 dots per inch

int twips(pugi::xml_node n, const char* attribute, int fallback)
{
    bool ok = false;
    const int v = QString::fromUtf8(n.attribute(attribute).value()).toInt(&ok);
    return ok ? v : fallback;
}

}

void CWordPackageApp::AddPicture(const QString& file)
{
    RequireDocument();
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        throw COfficeError(QStringLiteral("The picture %1 cannot be read: %2.").arg(native(file), reader.errorString()));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            throw COfficeError(QStringLiteral("The picture %1 cannot be converted.").arg(native(file)));
    }
    const QString story = m_sel.part;
    const QString media = folderOf(story) + QStringLiteral("media/");
    int n = 1;
    while (m_pkg->Has(media + QStringLiteral("image%1.png").arg(n)))
        ++n;
    const QString name = QStringLiteral("image%1.png").arg(n);
    if (!EnsureDefaultContentType(*m_pkg, "png", "image/png")
        || !EnsureDefaultContentType(*m_pkg, "rels", "application/vnd.openxmlformats-package.relationships+xml"))
        throw COfficeError(QStringLiteral("The document's content types cannot be read."));
    const QString id = AddRelationship(*m_pkg, RelsPartOf(story), ns::kImageRel, QStringLiteral("media/") + name);
    if (id.isEmpty())
        throw COfficeError(QStringLiteral("The relationships of %1 cannot be read.").arg(story));
    m_pkg->SetBytes(media + name, png);

    // Pixels at 96 dots per inch, made smaller to fit the text area of the section.
    pugi::xml_node sect = SectionOf(m_inHeader ? m_mainSel.start : m_sel.start);
    pugi::xml_node size = sect.child("w:pgSz"), margins = sect.child("w:pgMar");
    const qint64 textWidth = qint64(twips(size, "w:w", kDefaultPageWidth) - twips(margins, "w:left", kDefaultMargin)
                                    - twips(margins, "w:right", kDefaultMargin) - twips(margins, "w:gutter", 0))
        * kEmuPerTwip;
    const qint64 textHeight = qint64(twips(size, "w:h", kDefaultPageHeight) - std::abs(twips(margins, "w:top", kDefaultMargin))
                                     - std::abs(twips(margins, "w:bottom", kDefaultMargin)))
        * kEmuPerTwip;
    qint64 cx = qint64(image.width()) * kEmuPerPixel, cy = qint64(image.height()) * kEmuPerPixel;
    double scale = 1.0;
    if (textWidth > 0 && cx > textWidth)
        scale = double(textWidth) / double(cx);
    if (textHeight > 0 && double(cy) * scale > double(textHeight))
        scale = double(textHeight) / double(cy);
    cx = std::max<qint64>(1, qint64(double(cx) * scale));
    cy = std::max<qint64>(1, qint64(double(cy) * scale));

    pugi::xml_node root = Doc(story).document_element();
    ensureNamespace(root, "xmlns:r", kNsR);
    ensureNamespace(root, "xmlns:wp", kNsWp);
    const unsigned shapeId = m_nextShapeId++;
    const std::string cxs = std::to_string(cx), cys = std::to_string(cy);
    const std::string shapeName = "Picture " + std::to_string(shapeId);

    // After the selection's start: the selection stays before the picture.
    pugi::xml_node run = m_sel.start.parent().insert_child_after("w:r", m_sel.start);
    pugi::xml_node inl = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"})
        inl.append_attribute(d) = "0";
    pugi::xml_node extent = inl.append_child("wp:extent");
    extent.append_attribute("cx") = cxs.c_str();
    extent.append_attribute("cy") = cys.c_str();
    pugi::xml_node effect = inl.append_child("wp:effectExtent");
    for (const char* d : {"l", "t", "r", "b"})
        effect.append_attribute(d) = "0";
    pugi::xml_node docPr = inl.append_child("wp:docPr");
    docPr.append_attribute("id") = shapeId;
    docPr.append_attribute("name") = shapeName.c_str();
    pugi::xml_node locks = inl.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    locks.append_attribute("xmlns:a") = kNsA;
    locks.append_attribute("noChangeAspect") = "1";
    pugi::xml_node graphic = inl.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = kNsA;
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = kNsPic;
    pugi::xml_node pic = data.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = kNsPic;
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cnv = nv.append_child("pic:cNvPr");
    cnv.append_attribute("id") = shapeId;
    cnv.append_attribute("name") = name.toUtf8().constData();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = id.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = cxs.c_str();
    ext.append_attribute("cy") = cys.c_str();
    pugi::xml_node geom = sp.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

}
