// Typing at the selection: runs that take the formatting around them, tabs, new paragraphs
// and page breaks.
#include "WordPackageApp.h"

#include "WordXml.h"

namespace xoq::office {

using namespace wordxml;

namespace {

bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x2160 && c <= 0x217F) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool containsCjk(const QString& text)
{
    for (char32_t c : text.toUcs4())
        if (isCjk(c))
            return true;
    return false;
}

// As the word processor marks runs typed in Chinese: characters that both scripts share
// (full stops, numerals, quotation marks) are then drawn in the East Asian face too.
void hintEastAsia(pugi::xml_node run)
{
    pugi::xml_node rpr = childOrFirst(run, "w:rPr");
    pugi::xml_node fonts = rpr.child("w:rFonts");
    if (!fonts) {
        pugi::xml_node style = rpr.child("w:rStyle");
        fonts = style ? rpr.insert_child_after("w:rFonts", style) : rpr.prepend_child("w:rFonts");
    }
    if (!fonts.attribute("w:hint"))
        fonts.append_attribute("w:hint") = "eastAsia";
}

bool inDeletion(pugi::xml_node run)
{
    for (pugi::xml_node a = run.parent(); a && !is(a, "w:p"); a = a.parent())
        if (is(a, "w:del") || is(a, "w:moveFrom"))
            return true;
    return false;
}

// The run properties that text typed at the marker takes: those of the run before it in
// its paragraph, else of the run after it, else of the paragraph mark.
pugi::xml_node contextRunProperties(pugi::xml_node mark)
{
    pugi::xml_node p = ancestor(mark, "w:p");
    if (!p)
        return {};
    pugi::xml_node before, after;
    bool passed = false;
    for (pugi::xml_node n = nextInOrder(p, p); n; n = nextInOrder(n, p)) {
        if (n == mark) {
            passed = true;
            continue;
        }
        if (!is(n, "w:r") || inDeletion(n))
            continue;
        if (!passed)
            before = n;
        else if (!after)
            after = n;
    }
    if (before && before.child("w:rPr"))
        return before.child("w:rPr");
    if (after && after.child("w:rPr"))
        return after.child("w:rPr");
    if (before || after)
        return {};
    return p.child("w:pPr").child("w:rPr");
}

pugi::xml_node firstRunBetween(pugi::xml_node s, pugi::xml_node e, pugi::xml_node root)
{
    for (pugi::xml_node n = nextInOrder(s, root); n && n != e; n = nextInOrder(n, root))
        if (is(n, "w:r") && !inDeletion(n))
            return n;
    return {};
}

// The marker's paragraph ends before it; the rest goes on in a new paragraph like it.
void splitParagraph(pugi::xml_node mark)
{
    pugi::xml_node p = mark.parent();
    pugi::xml_node np = p.parent().insert_child_after("w:p", p);
    if (pugi::xml_node ppr = p.child("w:pPr")) {
        np.append_copy(ppr);
        // A section ends with the last paragraph of the two.
        if (pugi::xml_node sect = ppr.child("w:sectPr"))
            ppr.remove_child(sect);
    }
    for (pugi::xml_node n = mark; n;) {
        pugi::xml_node next = n.next_sibling();
        np.append_move(n);
        n = next;
    }
}

// Text goes in before the marker: runs with the properties given (hinted East Asian for
// Chinese text), a tab element for a tab, and for a line end a new paragraph, or a line
// break where the marker stands outside a paragraph.
class CTypist {
public:
    CTypist(pugi::xml_node mark, pugi::xml_node props, bool cjk)
        : m_mark(mark), m_props(props), m_cjk(cjk)
    {
    }

    void Type(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\t') {
                Tab();
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                LineEnd();
            } else {
                m_chunk += c;
            }
        }
        Flush();
    }

private:
    void NewRun()
    {
        m_run = m_mark.parent().insert_child_before("w:r", m_mark);
        appendRunProperties(m_run, m_props);
        if (m_cjk)
            hintEastAsia(m_run);
    }

    void Flush()
    {
        if (m_chunk.isEmpty())
            return;
        if (!m_run)
            NewRun();
        pugi::xml_node t = m_run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(m_chunk.toStdString().c_str());
        m_chunk.clear();
    }

    void Tab()
    {
        Flush();
        if (!m_run)
            NewRun();
        m_run.append_child("w:tab");
    }

    void LineEnd()
    {
        Flush();
        m_run = {};
        if (is(m_mark.parent(), "w:p")) {
            splitParagraph(m_mark);
        } else {
            NewRun();
            m_run.append_child("w:br");
            m_run = {};
        }
    }

    pugi::xml_node m_mark, m_props;
    bool m_cjk;
    pugi::xml_node m_run;  // the run the text goes on in; none after a line end
    QString m_chunk;       // text not yet written
};

}

void CWordPackageApp::TypeText(const QString& text)
{
    RequireDocument();
    const QString safe = XmlSafeText(text);
    // Text typed over a range takes the formatting of its first run, else that around it.
    pugi::xml_document props;
    pugi::xml_node root = Doc(m_sel.part).document_element();
    if (m_sel.end)
        if (pugi::xml_node r = firstRunBetween(m_sel.start, m_sel.end, root))
            if (pugi::xml_node rpr = r.child("w:rPr"))
                props.append_copy(rpr);
    CollapseForInsert();
    if (!props.first_child())
        if (pugi::xml_node rpr = contextRunProperties(m_sel.start))
            props.append_copy(rpr);
    CTypist(m_sel.start, props.first_child(), containsCjk(safe)).Type(safe);
}

void CWordPackageApp::InsertBreak(int type)
{
    RequireDocument();
    if (type != kPageBreak)
        throw COfficeError(QStringLiteral("The break type %1 is not available.").arg(type));
    CollapseForInsert();
    pugi::xml_node run = m_sel.start.parent().insert_child_before("w:r", m_sel.start);
    run.append_child("w:br").append_attribute("w:type") = "page";
}

}
