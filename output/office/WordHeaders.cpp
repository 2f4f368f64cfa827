// Sections and their page headers: the header a section shows, made when it has none, and
// the selection moved into it and back.
#include "WordPackageApp.h"

#include "WordXml.h"

#include <algorithm>

namespace xoq::office {

using namespace wordxml;

namespace {

constexpr const char* kCtHeader = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";

// The body's section properties in order: those ending a section inside it, then its last.
std::vector<pugi::xml_node> sectionsOf(pugi::xml_node body)
{
    // Only direct children of the body are searched, and they are kept in document order because
    // ShownHeaderPart walks this list backwards to find inherited headers.
    std::vector<pugi::xml_node> sections;
    for (pugi::xml_node b : body.children())
        if (pugi::xml_node s = b.child("w:pPr").child("w:sectPr"))
            sections.push_back(s);
    if (pugi::xml_node s = body.child("w:sectPr"))
        sections.push_back(s);
    return sections;
}

// A section's default header: the one its pages show unless first or even pages have their own.
bool isDefaultHeader(pugi::xml_node ref)
{
    // A reference without a w:type counts as the default one.
    const QString kind = QString::fromUtf8(ref.attribute("w:type").value());
    return kind.isEmpty() || kind == QLatin1String("default");
}

// A reference to a header the package lacks gives way to the new one.
void referToDefaultHeader(pugi::xml_node sectPr, const QString& id)
{
    // References for first and even pages stay; only the default one is replaced, so the section
    // never holds two of that kind.
    for (pugi::xml_node old : elementChildren(sectPr, "w:headerReference"))
        if (isDefaultHeader(old))
            sectPr.remove_child(old);
    // The schema wants header references ahead of the other section properties, hence the prepend.
    pugi::xml_node ref = sectPr.prepend_child("w:headerReference");
    ref.append_attribute("w:type") = "default";
    ref.append_attribute("r:id") = id.toUtf8().constData();
}

}

pugi::xml_node CWordPackageApp::SectionOf(pugi::xml_node node)
{
    // Section properties stand at the end of their section, so the search runs forward from the
    // node. With one in the fifth paragraph, a node in the third gets that one and a node in the
    // sixth gets the next one or the body's own.
    pugi::xml_node body = Body();
    pugi::xml_node block = node;
    // Climbs to the direct child of the body, so a node deep in a table cell is placed by its
    // table. A node of another story, such as a header, never meets the body: block ends empty and
    // the last section is taken.
    while (block && block.parent() != body)
        block = block.parent();
    for (pugi::xml_node b = block; b; b = b.next_sibling())
        if (is(b, "w:p"))
            if (pugi::xml_node sect = b.child("w:pPr").child("w:sectPr"))
                return sect;
    pugi::xml_node sect = body.child("w:sectPr");
    return sect ? sect : body.append_child("w:sectPr");
}

QString CWordPackageApp::HeaderPartOf(pugi::xml_node sectPr)
{
    const QString shown = ShownHeaderPart(sectPr);
    return shown.isEmpty() ? NewHeaderPart(sectPr) : shown;
}

QString CWordPackageApp::ShownHeaderPart(pugi::xml_node sectPr)
{
    const std::vector<pugi::xml_node> sections = sectionsOf(Body());
    const std::vector<Rel> rels = readRels(*m_pkg, RelsPartOf(m_mainPart));
    // A section without a header of its own shows the one of the section before.
    const auto at = std::find(sections.begin(), sections.end(), sectPr);
    // A reverse iterator yields the element before its base, so at + 1 starts with sectPr itself:
    // for the second of three sections the second is visited, then the first. Properties not in
    // the list start from the last section.
    for (auto it = std::make_reverse_iterator(at == sections.end() ? at : at + 1); it != sections.rend(); ++it) {
        for (pugi::xml_node ref : it->children("w:headerReference")) {
            if (!isDefaultHeader(ref))
                continue;
            const QString id = QString::fromUtf8(ref.attribute("r:id").value());
            for (const Rel& r : rels)
                if (r.id == id && r.type == QLatin1String(kRelHeader)) {
                    // Only a header that was parsed counts; otherwise the search goes on to
                    // earlier sections, and HeaderPartOf makes a new one if none is left.
                    const QString part = resolveTarget(m_mainPart, r.target);
                    if (m_docs.count(part))
                        return part;
                }
        }
    }
    return {};
}

QString CWordPackageApp::NewHeaderPart(pugi::xml_node sectPr)
{
    const QString folder = folderOf(m_mainPart);
    // Takes the lowest free number: with header1.xml and header2.xml present the new part is
    // header3.xml.
    int n = 1;
    while (m_pkg->Has(folder + QStringLiteral("header%1.xml").arg(n)))
        ++n;
    const QString name = QStringLiteral("header%1.xml").arg(n);
    const QString part = folder + name;
    // The target is the bare name because the header lies in the main part's own folder.
    const QString id = AddRelationship(*m_pkg, RelsPartOf(m_mainPart), kRelHeader, name);
    if (id.isEmpty() || !AddOverrideContentType(*m_pkg, part, kCtHeader))
        throw COfficeError(QStringLiteral("The document's package cannot take a page header."));
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_node hdr = doc->append_child("w:hdr");
    hdr.append_attribute("xmlns:w") = kNsW;
    hdr.append_attribute("xmlns:r") = kNsR;
    hdr.append_child("w:p");
    // The bytes make Has find the part, so the next header gets another number; the tree kept in
    // m_docs is the one edited from now on, and SaveAs writes it over these bytes.
    m_pkg->SetBytes(part, COoxmlPackage::Serialise(*doc));
    m_docs[part] = std::move(doc);
    ensureNamespace(Doc(m_mainPart).document_element(), "xmlns:r", kNsR);
    referToDefaultHeader(sectPr, id);
    return part;
}

void CWordPackageApp::SeekView(int view)
{
    RequireDocument();
    if (view == kSeekMainDocument) {
        MoveToMain();
        return;
    }
    if (view != kSeekCurrentPageHeader)
        throw COfficeError(QStringLiteral("The view %1 is not available.").arg(view));
    // Going on here would overwrite m_mainSel with the header's selection and lose the place in
    // the main document.
    if (m_inHeader)
        return;
    // The section is found from the main selection, so this must come before m_sel is replaced
    // below.
    const QString part = HeaderPartOf(SectionOf(m_sel.start));
    m_mainSel = m_sel;
    m_inHeader = true;
    m_sel = {part, markAtStart(ensureParagraph(Doc(part).document_element())), {}, false};
}

}
