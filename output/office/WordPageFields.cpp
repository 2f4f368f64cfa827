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

// A field of begin, instruction, separator, result and end characters.
struct ComplexField {
    QString instruction;
    bool separated = false;
    std::vector<pugi::xml_node> texts;  // of its result
    pugi::xml_node endRun;
};

struct PageFields {
    std::vector<pugi::xml_node> simple;
    std::vector<ComplexField> complex;
};

// The part's NUMPAGES fields, simple and complex; a field inside another ends at its own end.
PageFields numPagesFields(pugi::xml_node root)
{
    PageFields fields;
    std::vector<ComplexField> open;
    for (pugi::xml_node n = root.first_child(); n; n = nextInOrder(n, root)) {
        if (is(n, "w:fldSimple") && isNumPages(QString::fromUtf8(n.attribute("w:instr").value()))) {
            fields.simple.push_back(n);
        } else if (is(n, "w:fldChar")) {
            const char* type = n.attribute("w:fldCharType").value();
            if (std::strcmp(type, "begin") == 0) {
                open.emplace_back();
            } else if (std::strcmp(type, "separate") == 0 && !open.empty()) {
                open.back().separated = true;
            } else if (std::strcmp(type, "end") == 0 && !open.empty()) {
                open.back().endRun = n.parent();
                if (isNumPages(open.back().instruction) && is(open.back().endRun, "w:r"))
                    fields.complex.push_back(std::move(open.back()));
                open.pop_back();
            }
        } else if (is(n, "w:instrText") && !open.empty() && !open.back().separated) {
            open.back().instruction += QString::fromUtf8(n.text().get());
        } else if (is(n, "w:t") && !open.empty() && open.back().separated) {
            open.back().texts.push_back(n);
        }
    }
    return fields;
}

// The result stands in the first text; any others are emptied.
void setResultTexts(const std::vector<pugi::xml_node>& texts, const std::string& value)
{
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].text().set(i == 0 ? value.c_str() : "");
}

void setSimpleResult(pugi::xml_node field, const std::string& value)
{
    std::vector<pugi::xml_node> texts;
    for (pugi::xml_node n = field.first_child(); n; n = nextInOrder(n, field))
        if (is(n, "w:t"))
            texts.push_back(n);
    if (texts.empty())
        texts.push_back(field.append_child("w:r").append_child("w:t"));
    setResultTexts(texts, value);
}

// A field without a result gets one (and a separator if it lacks that too) before its end,
// formatted as its end.
void setComplexResult(ComplexField& f, const std::string& value)
{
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
    setResultTexts(f.texts, value);
}

// Gives every NUMPAGES field in the part the result value, simple and complex fields alike.
void setNumPagesResults(pugi::xml_node root, const QString& value)
{
    const std::string v = value.toStdString();
    PageFields fields = numPagesFields(root);
    for (pugi::xml_node f : fields.simple)
        setSimpleResult(f, v);
    for (ComplexField& f : fields.complex)
        setComplexResult(f, v);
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
