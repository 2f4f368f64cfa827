// The page total: estimated from the body's explicit breaks and given to the NUMPAGES fields.
#include "WordPackageApp.h"

#include "WordXml.h"

namespace xoq::office {

using namespace wordxml;

namespace {

bool isNumPages(const QString& instruction)
{
    const QString t = instruction.trimmed().toUpper();
    return t == QLatin1String("NUMPAGES") || t.startsWith(QLatin1String("NUMPAGES ")) || t.startsWith(QLatin1String("NUMPAGES\\"));
}

// Gives every NUMPAGES field in the part the result value, simple and complex fields alike.
void setNumPagesResults(pugi::xml_node root, const QString& value)
{
    const std::string v = value.toStdString();
    struct Field {
        QString instruction;
        bool separated = false;
        std::vector<pugi::xml_node> texts;
        pugi::xml_node endRun;
    };
    std::vector<Field> open, done;
    std::vector<pugi::xml_node> simple;
    for (pugi::xml_node n = root.first_child(); n; n = nextInOrder(n, root)) {
        if (is(n, "w:fldSimple") && isNumPages(QString::fromUtf8(n.attribute("w:instr").value()))) {
            simple.push_back(n);
        } else if (is(n, "w:fldChar")) {
            const char* type = n.attribute("w:fldCharType").value();
            if (std::strcmp(type, "begin") == 0) {
                open.emplace_back();
            } else if (std::strcmp(type, "separate") == 0 && !open.empty()) {
                open.back().separated = true;
            } else if (std::strcmp(type, "end") == 0 && !open.empty()) {
                open.back().endRun = n.parent();
                done.push_back(std::move(open.back()));
                open.pop_back();
            }
        } else if (is(n, "w:instrText") && !open.empty() && !open.back().separated) {
            open.back().instruction += QString::fromUtf8(n.text().get());
        } else if (is(n, "w:t") && !open.empty() && open.back().separated) {
            open.back().texts.push_back(n);
        }
    }
    for (pugi::xml_node f : simple) {
        std::vector<pugi::xml_node> texts;
        for (pugi::xml_node n = f.first_child(); n; n = nextInOrder(n, f))
            if (is(n, "w:t"))
                texts.push_back(n);
        if (texts.empty())
            texts.push_back(f.append_child("w:r").append_child("w:t"));
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i].text().set(i == 0 ? v.c_str() : "");
    }
    for (Field& f : done) {
        if (!isNumPages(f.instruction) || !is(f.endRun, "w:r"))
            continue;
        if (f.texts.empty()) {
            pugi::xml_node parent = f.endRun.parent();
            if (!f.separated) {
                pugi::xml_node sep = parent.insert_child_before("w:r", f.endRun);
                appendRunProperties(sep, f.endRun.child("w:rPr"));
                sep.append_child("w:fldChar").append_attribute("w:fldCharType") = "separate";
            }
            pugi::xml_node result = parent.insert_child_before("w:r", f.endRun);
            appendRunProperties(result, f.endRun.child("w:rPr"));
            f.texts.push_back(result.append_child("w:t"));
        }
        for (size_t i = 0; i < f.texts.size(); ++i)
            f.texts[i].text().set(i == 0 ? v.c_str() : "");
    }
}

bool isOff(pugi::xml_node n)
{
    const QString v = QString::fromUtf8(n.attribute("w:val").value());
    return v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off");
}

}

int CWordPackageApp::EstimatedPageCount() const
{
    if (!m_open)
        return 0;
    pugi::xml_node body = m_docs.at(m_mainPart)->document_element().child("w:body");
    int pages = 1;
    int paragraphs = 0;
    for (pugi::xml_node n = body.first_child(); n; n = nextInOrder(n, body)) {
        if (is(n, "w:br") && std::strcmp(n.attribute("w:type").value(), "page") == 0)
            ++pages;
        else if (is(n, "w:pageBreakBefore") && !isOff(n) && paragraphs > 1)
            ++pages;
        else if (is(n, "w:sectPr") && is(n.parent(), "w:pPr")
                 && std::strcmp(n.child("w:type").attribute("w:val").value(), "continuous") != 0)
            ++pages;
        if (is(n, "w:p"))
            ++paragraphs;
    }
    return pages;
}

void CWordPackageApp::UpdatePageFields()
{
    const QString pages = QString::number(EstimatedPageCount());
    for (const auto& [part, doc] : m_docs)
        setNumPagesResults(doc->document_element(), pages);
}

}
