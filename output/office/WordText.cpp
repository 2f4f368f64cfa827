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

}

void CWordPackageApp::TypeText(const QString& text)
{
    RequireDocument();
    const QString safe = XmlSafeText(text);
    pugi::xml_document props;
    pugi::xml_node root = Doc(m_sel.part).document_element();
    if (m_sel.end)
        if (pugi::xml_node r = firstRunBetween(m_sel.start, m_sel.end, root))
            if (pugi::xml_node rpr = r.child("w:rPr"))
                props.append_copy(rpr);
    CollapseForInsert();
    pugi::xml_node mark = m_sel.start;
    if (!props.first_child())
        if (pugi::xml_node rpr = contextRunProperties(mark))
            props.append_copy(rpr);

    bool cjk = false;
    for (char32_t c : safe.toUcs4())
        cjk = cjk || isCjk(c);
    pugi::xml_node run;
    auto newRun = [&]() {
        run = mark.parent().insert_child_before("w:r", mark);
        appendRunProperties(run, props.first_child());
        if (cjk)
            hintEastAsia(run);
    };
    QString chunk;
    auto flush = [&]() {
        if (chunk.isEmpty())
            return;
        if (!run)
            newRun();
        pugi::xml_node t = run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(chunk.toStdString().c_str());
        chunk.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        if (c == u'\t') {
            flush();
            if (!run)
                newRun();
            run.append_child("w:tab");
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < safe.size() && safe[i + 1] == u'\n')
                ++i;
            flush();
            run = {};
            if (is(mark.parent(), "w:p")) {
                splitParagraph(mark);
            } else {
                newRun();
                run.append_child("w:br");
                run = {};
            }
        } else {
            chunk += c;
        }
    }
    flush();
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
