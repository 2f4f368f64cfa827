/*
 * Walks and edits the document's XML tree for the selection, typing and table code. The walks go
 * in document order within a given root and return an empty node at the end. Selection ends are
 * kMark elements put into paragraphs, which the callers must remove again. The last functions find
 * related parts within the package.
 */
#include "WordXml.h"

#include <QDir>

namespace xoq::office::wordxml {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

bool isEmbeddedStory(pugi::xml_node n)
{
    return is(n, "w:drawing") || is(n, "w:pict") || is(n, "w:object") || is(n, "mc:AlternateContent");
}

namespace {

// The node after n and its children in document order, within root.
pugi::xml_node nextSkippingChildren(pugi::xml_node n, pugi::xml_node root)
{
    // Climbs until an ancestor has a next sibling. Reaching root ends the walk, so the root's own
    // siblings are never visited.
    while (n && n != root) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

}

// Embedded drawings and objects are returned but not entered, so paragraphs in a text box are not
// taken for those of the surrounding text. A walk may start at root itself.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node root)
{
    if (n.first_child() && !isEmbeddedStory(n))
        return n.first_child();
    return nextSkippingChildren(n, root);
}

pugi::xml_node nextInAll(pugi::xml_node n, pugi::xml_node root)
{
    return n.first_child() ? n.first_child() : nextSkippingChildren(n, root);
}

pugi::xml_node ancestor(pugi::xml_node n, const char* name)
{
    for (; n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

std::vector<pugi::xml_node> elementChildren(pugi::xml_node n, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : n.children(name))
        out.push_back(c);
    return out;
}

pugi::xml_node childOrFirst(pugi::xml_node parent, const char* name)
{
    pugi::xml_node c = parent.child(name);
    return c ? c : parent.prepend_child(name);
}

void removeAll(pugi::xml_node root, const char* name)
{
    // Collected first, because the walk could not go on from a node already removed.
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node n = root.first_child(); n; n = nextInOrder(n, root))
        if (is(n, name))
            found.push_back(n);
    for (pugi::xml_node n : found)
        n.parent().remove_child(n);
}

void ensureNamespace(pugi::xml_node root, const char* attribute, const char* uri)
{
    if (!root.attribute(attribute))
        root.append_attribute(attribute) = uri;
}

pugi::xml_node markAtStart(pugi::xml_node p)
{
    pugi::xml_node ppr = p.child("w:pPr");
    // Paragraph properties must stay the first child, so the marker goes behind them.
    return ppr ? p.insert_child_after(kMark, ppr) : p.prepend_child(kMark);
}

pugi::xml_node markAtEnd(pugi::xml_node p) { return p.append_child(kMark); }

pugi::xml_node nextParagraph(pugi::xml_node n, pugi::xml_node root)
{
    for (n = nextInOrder(n, root); n; n = nextInOrder(n, root))
        if (is(n, "w:p"))
            return n;
    return {};
}

pugi::xml_node ensureParagraph(pugi::xml_node container)
{
    // The paragraph found may lie inside a table, as the walk goes into cells.
    if (pugi::xml_node p = nextParagraph(container, container))
        return p;
    // The body's section properties must stay last.
    if (pugi::xml_node sect = container.child("w:sectPr"))
        return container.insert_child_before("w:p", sect);
    return container.append_child("w:p");
}

void appendRunProperties(pugi::xml_node run, pugi::xml_node rpr)
{
    if (!rpr)
        return;
    // Run properties must be the run's first child, hence put in front.
    pugi::xml_node copy = run.prepend_copy(rpr);
    copy.set_name("w:rPr");
    // The properties may come from a paragraph mark, where these elements record tracked changes
    // to the mark itself; typed text must not inherit them.
    for (const char* name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        while (pugi::xml_node c = copy.child(name))
            copy.remove_child(c);
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash >= 0 ? part.left(slash + 1) : QString();
}

QString resolveTarget(const QString& sourcePart, const QString& target)
{
    // A leading slash counts from the package root: "/word/a.xml" gives "word/a.xml". Otherwise
    // the source's folder counts: "../b.xml" from "word/document.xml" gives "b.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folderOf(sourcePart) + target);
}

std::vector<Rel> readRels(COoxmlPackage& pkg, const QString& relsPart)
{
    std::vector<Rel> rels;
    pugi::xml_document* doc = pkg.Has(relsPart) ? pkg.Xml(relsPart) : nullptr;
    if (!doc)
        return rels;
    for (pugi::xml_node r : doc->child("Relationships").children("Relationship")) {
        // External targets lie outside the package and name no part in it.
        if (QString::fromUtf8(r.attribute("TargetMode").value()).compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0)
            continue;
        rels.push_back({QString::fromUtf8(r.attribute("Id").value()), QString::fromUtf8(r.attribute("Type").value()),
                        QString::fromUtf8(r.attribute("Target").value())});
    }
    return rels;
}

}
