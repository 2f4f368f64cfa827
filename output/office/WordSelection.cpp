// Where the selection stands and what it holds: a bookmark's range, the whole story, the
// text it shows; and the range deleted when typing replaces it.
#include "WordPackageApp.h"

#include "WordXml.h"

namespace xoq::office {

using namespace wordxml;

namespace {

pugi::xml_node lastParagraph(pugi::xml_node root)
{
    pugi::xml_node last;
    for (pugi::xml_node n = nextInOrder(root, root); n; n = nextInOrder(n, root))
        if (is(n, "w:p"))
            last = n;
    return last;
}

// Removes a node that lies inside a replaced range; bookmarks in it stay, just before it.
void removeInRange(pugi::xml_node n)
{
    if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd") || is(n, kMark))
        return;
    const QByteArray name(n.name());
    if (n.type() == pugi::node_element && name.endsWith("Pr"))
        return;  // a container's own properties
    std::vector<pugi::xml_node> keep;
    for (pugi::xml_node c = n.first_child(); c; c = nextInOrder(c, n))
        if (is(c, "w:bookmarkStart") || is(c, "w:bookmarkEnd"))
            keep.push_back(c);
    pugi::xml_node parent = n.parent();
    for (pugi::xml_node k : keep)
        parent.insert_move_before(k, n);
    parent.remove_child(n);
}

void removeFollowingSiblings(pugi::xml_node n)
{
    for (pugi::xml_node s = n.next_sibling(); s;) {
        pugi::xml_node next = s.next_sibling();
        removeInRange(s);
        s = next;
    }
}

void removePrecedingSiblings(pugi::xml_node n)
{
    for (pugi::xml_node s = n.previous_sibling(); s;) {
        pugi::xml_node prev = s.previous_sibling();
        removeInRange(s);
        s = prev;
    }
}

std::vector<pugi::xml_node> pathFromRoot(pugi::xml_node n)
{
    std::vector<pugi::xml_node> path;
    for (; n; n = n.parent())
        path.insert(path.begin(), n);
    return path;
}

// Deletes what lies between the two markers, as typing over a selection does. Ranges that
// end in another cell or table than they start are refused.
void deleteBetween(pugi::xml_node s, pugi::xml_node e)
{
    const std::vector<pugi::xml_node> ps = pathFromRoot(s), pe = pathFromRoot(e);
    size_t i = 0;
    while (i < ps.size() && i < pe.size() && ps[i] == pe[i])
        ++i;
    pugi::xml_node common = ps[i - 1];
    pugi::xml_node sBranch = ps[i], eBranch = pe[i];
    const bool inParagraph = bool(ancestor(common, "w:p"));
    if (!inParagraph && !(is(sBranch, "w:p") && is(eBranch, "w:p")))
        throw COfficeError(QStringLiteral("The selection reaches across table cells; it cannot be typed over."));
    for (pugi::xml_node a = s; a != sBranch; a = a.parent())
        removeFollowingSiblings(a);
    for (pugi::xml_node a = e; a != eBranch; a = a.parent())
        removePrecedingSiblings(a);
    for (pugi::xml_node n = sBranch.next_sibling(); n && n != eBranch;) {
        pugi::xml_node next = n.next_sibling();
        removeInRange(n);
        n = next;
    }
    if (!inParagraph) {
        // The two paragraphs become one, with the first one's properties.
        for (pugi::xml_node c = eBranch.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (!is(c, "w:pPr"))
                sBranch.append_move(c);
            c = next;
        }
        eBranch.parent().remove_child(eBranch);
    }
}

// The bookmark of that name, spelt as given or else in any case.
pugi::xml_node findBookmark(pugi::xml_node root, const QString& name)
{
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (pugi::xml_node n = root.first_child(); n; n = nextInOrder(n, root))
            if (is(n, "w:bookmarkStart")
                && QString::fromUtf8(n.attribute("w:name").value()).compare(name, cs) == 0)
                return n;
    return {};
}

struct BookmarkRange {
    pugi::xml_node end;            // the bookmark's end, or none
    pugi::xml_node lastParagraph;  // the last paragraph that starts inside it
    bool empty = true;             // no run or paragraph inside
};

BookmarkRange rangeOf(pugi::xml_node start, pugi::xml_node root)
{
    const char* id = start.attribute("w:id").value();
    BookmarkRange range;
    for (pugi::xml_node n = nextInOrder(start, root); n; n = nextInOrder(n, root)) {
        if (is(n, "w:bookmarkEnd") && std::strcmp(n.attribute("w:id").value(), id) == 0) {
            range.end = n;
            break;
        }
        if (is(n, "w:r"))
            range.empty = false;
        if (is(n, "w:p")) {
            range.empty = false;
            range.lastParagraph = n;
        }
    }
    return range;
}

}

void CWordPackageApp::ClearSelection(Selection& sel)
{
    for (pugi::xml_node* m : {&sel.start, &sel.end})
        if (*m)
            m->parent().remove_child(*m);
    sel = {};
}

void CWordPackageApp::MoveToMain()
{
    if (!m_inHeader)
        return;
    ClearSelection(m_sel);
    m_sel = m_mainSel;
    m_mainSel = {};
    m_inHeader = false;
}

void CWordPackageApp::CollapseForInsert()
{
    if (m_sel.end) {
        deleteBetween(m_sel.start, m_sel.end);
        m_sel.start.parent().remove_child(m_sel.start);
        m_sel.start = m_sel.end;
        m_sel.end = {};
    }
    m_sel.wholeStory = false;
}

void CWordPackageApp::GoToBookmark(const QString& name)
{
    RequireDocument();
    pugi::xml_node root = Body();
    pugi::xml_node start = findBookmark(root, name);
    if (!start)
        throw COfficeError(QStringLiteral("The document has no bookmark \"%1\".").arg(name));
    MoveToMain();
    ClearSelection(m_sel);

    const BookmarkRange range = rangeOf(start, root);
    if (!ancestor(start, "w:p")) {
        // A bookmark between paragraphs or rows: the paragraph that follows it.
        pugi::xml_node p = nextParagraph(start, root);
        m_sel = {m_mainPart, p ? markAtStart(p) : markAtEnd(ensureParagraph(root)), {}, false};
        return;
    }
    if (!range.end || range.empty) {
        // Text typed at an empty bookmark goes in after it: the bookmark stays where it was.
        const bool besideEnd = range.end && range.end.parent() == start.parent();
        pugi::xml_node after = besideEnd ? range.end : start;
        m_sel = {m_mainPart, start.parent().insert_child_after(kMark, after), {}, false};
        return;
    }
    pugi::xml_node s = start.parent().insert_child_after(kMark, start);
    pugi::xml_node e = ancestor(range.end, "w:p") ? range.end.parent().insert_child_before(kMark, range.end)
                                                  : markAtEnd(range.lastParagraph);
    m_sel = {m_mainPart, s, e, false};
}

void CWordPackageApp::WholeStory()
{
    RequireDocument();
    const QString part = m_sel.part;
    ClearSelection(m_sel);
    pugi::xml_node root = part == m_mainPart ? Body() : Doc(part).document_element();
    pugi::xml_node first = ensureParagraph(root);
    pugi::xml_node s = markAtStart(first);
    m_sel = {part, s, markAtEnd(lastParagraph(root)), true};
}

QString CWordPackageApp::SelectionText()
{
    RequireDocument();
    UpdatePageFields();
    if (!m_sel.end)
        return {};
    pugi::xml_node root = Doc(m_sel.part).document_element();
    QString out;
    pugi::xml_node n = m_sel.start;
    while (n && n != m_sel.end) {
        if (is(n, "w:t"))
            out += QString::fromUtf8(n.text().get());
        else if (is(n, "w:tab"))
            out += u'\t';
        else if (is(n, "w:br") || is(n, "w:cr"))
            out += std::strcmp(n.attribute("w:type").value(), "page") == 0 ? u'\f' : u'\v';
        if (n.first_child() && !isEmbeddedStory(n) && !is(n, "w:t")) {
            n = n.first_child();
            continue;
        }
        // Leaving paragraphs and cells as the word processor's text shows them.
        for (;;) {
            if (n == root) {
                n = {};
                break;
            }
            if (is(n, "w:p"))
                out += u'\r';
            else if (is(n, "w:tc"))
                out += u'\a';
            if (n.next_sibling()) {
                n = n.next_sibling();
                break;
            }
            n = n.parent();
        }
    }
    if (m_sel.wholeStory)
        out += u'\r';
    return out;
}

}
