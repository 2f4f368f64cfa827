#include "WordPackageApp.h"

#include "WordRoutines.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace xoq::office {

namespace {

constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kRelHeader = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr const char* kRelFooter = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr const char* kCtTemplate = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kCtDocument = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kCtHeader = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr const char* kContentTypes = "[Content_Types].xml";
// The selection's ends; never written to a file.
constexpr const char* kMark = "xoq-selection";
// The East Asian face given to documents whose styles name none.
constexpr const char* kEastAsiaFont = "宋体";

// A4 portrait with 1-inch margins, in twips, for sections that say nothing.
constexpr int kDefaultPageWidth = 11906;
constexpr int kDefaultPageHeight = 16838;
constexpr int kDefaultMargin = 1440;
constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kEmuPerPixel = 9525;  // at 96 dots per inch

bool is(pugi::xml_node n, const char* name) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Pictures, objects and alternate content hold text boxes of their own: not the story's text.
bool isEmbeddedStory(pugi::xml_node n)
{
    return is(n, "w:drawing") || is(n, "w:pict") || is(n, "w:object") || is(n, "mc:AlternateContent");
}

pugi::xml_node nextSkippingChildren(pugi::xml_node n, pugi::xml_node root)
{
    while (n && n != root) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node root)
{
    if (n.first_child() && !isEmbeddedStory(n))
        return n.first_child();
    return nextSkippingChildren(n, root);
}

pugi::xml_node ancestor(pugi::xml_node n, const char* name)
{
    for (; n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

pugi::xml_node firstParagraph(pugi::xml_node root)
{
    for (pugi::xml_node n = nextInOrder(root, root); n; n = nextInOrder(n, root))
        if (is(n, "w:p"))
            return n;
    return {};
}

pugi::xml_node lastParagraph(pugi::xml_node root)
{
    pugi::xml_node last;
    for (pugi::xml_node n = nextInOrder(root, root); n; n = nextInOrder(n, root))
        if (is(n, "w:p"))
            last = n;
    return last;
}

pugi::xml_node markAtStart(pugi::xml_node p)
{
    pugi::xml_node ppr = p.child("w:pPr");
    return ppr ? p.insert_child_after(kMark, ppr) : p.prepend_child(kMark);
}

pugi::xml_node markAtEnd(pugi::xml_node p) { return p.append_child(kMark); }

// A paragraph for a story or cell that has none (a header part made by hand, say).
pugi::xml_node ensureParagraph(pugi::xml_node container)
{
    if (pugi::xml_node p = firstParagraph(container))
        return p;
    if (pugi::xml_node sect = container.child("w:sectPr"))
        return container.insert_child_before("w:p", sect);
    return container.append_child("w:p");
}

void removeAll(pugi::xml_node root, const char* name)
{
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

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash >= 0 ? part.left(slash + 1) : QString();
}

QString resolveTarget(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folderOf(sourcePart) + target);
}

struct Rel {
    QString id, type, target;
};

std::vector<Rel> readRels(COoxmlPackage& pkg, const QString& relsPart)
{
    std::vector<Rel> rels;
    pugi::xml_document* doc = pkg.Has(relsPart) ? pkg.Xml(relsPart) : nullptr;
    if (!doc)
        return rels;
    for (pugi::xml_node r : doc->child("Relationships").children("Relationship")) {
        if (QString::fromUtf8(r.attribute("TargetMode").value()).compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0)
            continue;
        rels.push_back({QString::fromUtf8(r.attribute("Id").value()), QString::fromUtf8(r.attribute("Type").value()),
                        QString::fromUtf8(r.attribute("Target").value())});
    }
    return rels;
}

// The relationship a part refers to by an id it lacks: empty when every reference leads
// somewhere. References are the attributes in the relationships namespace, whatever prefix
// the part binds it to; external targets (hyperlinks) count too. A relationships part that
// cannot be read throws.
QString danglingReference(COoxmlPackage& pkg, const QString& part, pugi::xml_node root,
                          const std::function<COfficeError(const QString&)>& damaged)
{
    const QString relsPart = RelsPartOf(part);
    std::set<std::string> ids;
    if (pkg.Has(relsPart)) {
        QString error;
        pugi::xml_document* rels = pkg.Xml(relsPart, &error);
        if (!rels)
            throw damaged(error);
        if (!rels->child("Relationships"))
            throw damaged(QStringLiteral("part %1 holds no relationships").arg(relsPart));
        for (pugi::xml_node r : rels->child("Relationships").children("Relationship"))
            ids.insert(r.attribute("Id").value());
    }
    // Pictures and objects included: they refer to their data.
    auto next = [&](pugi::xml_node n) { return n.first_child() ? n.first_child() : nextSkippingChildren(n, root); };
    std::set<std::string> prefixes;
    for (pugi::xml_node n = root; n; n = next(n))
        for (pugi::xml_attribute a : n.attributes())
            if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kNsR) == 0)
                prefixes.insert(a.name() + 6);
    for (pugi::xml_node n = root; n; n = next(n))
        for (pugi::xml_attribute a : n.attributes()) {
            const char* colon = std::strchr(a.name(), ':');
            if (colon && prefixes.count(std::string(a.name(), colon)) && !ids.count(a.value()))
                return QString::fromUtf8(a.value());
        }
    return {};
}

pugi::xml_node contentTypeOverride(pugi::xml_document& types, const QString& part)
{
    const QString name = u'/' + part;
    for (pugi::xml_node o : types.child("Types").children("Override"))
        if (QString::fromUtf8(o.attribute("PartName").value()).compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return {};
}

// A copy of run properties without the marks of tracked changes, which belong to the old run.
void appendRunProperties(pugi::xml_node run, pugi::xml_node rpr)
{
    if (!rpr)
        return;
    pugi::xml_node copy = run.prepend_copy(rpr);
    copy.set_name("w:rPr");
    for (const char* name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        while (pugi::xml_node c = copy.child(name))
            copy.remove_child(c);
}

bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x2160 && c <= 0x217F) || (c >= 0x20000 && c <= 0x2FFFF);
}

// As the word processor marks runs typed in Chinese: characters that both scripts share
// (full stops, numerals, quotation marks) are then drawn in the East Asian face too.
void hintEastAsia(pugi::xml_node run)
{
    pugi::xml_node rpr = run.child("w:rPr");
    if (!rpr)
        rpr = run.prepend_child("w:rPr");
    pugi::xml_node fonts = rpr.child("w:rFonts");
    if (!fonts) {
        pugi::xml_node style = rpr.child("w:rStyle");
        fonts = style ? rpr.insert_child_after("w:rFonts", style) : rpr.prepend_child("w:rFonts");
    }
    if (!fonts.attribute("w:hint"))
        fonts.append_attribute("w:hint") = "eastAsia";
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

int twips(pugi::xml_node n, const char* attribute, int fallback)
{
    bool ok = false;
    const int v = QString::fromUtf8(n.attribute(attribute).value()).toInt(&ok);
    return ok ? v : fallback;
}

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

std::vector<pugi::xml_node> topLevelTables(pugi::xml_node container)
{
    std::vector<pugi::xml_node> tables;
    for (pugi::xml_node n : container.children()) {
        if (is(n, "w:tbl")) {
            tables.push_back(n);
        } else if (is(n, "w:sdt") || is(n, "w:customXml")) {
            pugi::xml_node inner = is(n, "w:sdt") ? n.child("w:sdtContent") : n;
            for (pugi::xml_node t : topLevelTables(inner))
                tables.push_back(t);
        }
    }
    return tables;
}

std::vector<pugi::xml_node> elementChildren(pugi::xml_node n, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : n.children(name))
        out.push_back(c);
    return out;
}

}

CWordPackageApp::CWordPackageApp() = default;
CWordPackageApp::~CWordPackageApp() = default;

std::unique_ptr<IWordApp> CreatePackageWordApp() { return std::make_unique<CWordPackageApp>(); }

void CWordPackageApp::RequireDocument() const
{
    if (!m_open)
        throw COfficeError(QStringLiteral("No document is open."));
}

pugi::xml_document& CWordPackageApp::Doc(const QString& part) { return *m_docs.at(part); }

pugi::xml_node CWordPackageApp::Body() { return Doc(m_mainPart).document_element().child("w:body"); }

void CWordPackageApp::AddDocument(const QString& templatePath)
{
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        throw COfficeError(QStringLiteral("The template %1 does not exist.").arg(native(templatePath)));
    auto pkg = std::make_unique<COoxmlPackage>();
    QString error;
    if (!pkg->Open(templatePath, &error))
        throw COfficeError(QStringLiteral("The template %1 cannot be opened: %2.").arg(native(templatePath), error));
    auto damaged = [&](const QString& why) {
        return COfficeError(QStringLiteral("The template %1 is damaged: %2.").arg(native(templatePath), why));
    };

    QString mainPart;
    for (const Rel& r : readRels(*pkg, QStringLiteral("_rels/.rels")))
        if (r.type == QLatin1String(kRelOfficeDocument))
            mainPart = resolveTarget(QString(), r.target);
    if (mainPart.isEmpty() || !pkg->Has(mainPart))
        throw damaged(QStringLiteral("it has no main document part"));
    pugi::xml_document* types = pkg->Xml(kContentTypes, &error);
    if (!types)
        throw damaged(error);
    pugi::xml_node over = contentTypeOverride(*types, mainPart);
    const QString type = QString::fromUtf8(over.attribute("ContentType").value());
    if (type == QLatin1String(kCtTemplate))
        over.attribute("ContentType") = kCtDocument;
    else if (type != QLatin1String(kCtDocument))
        throw COfficeError(QStringLiteral("The template %1 is no word processing document or template.").arg(native(templatePath)));

    std::map<QString, std::unique_ptr<pugi::xml_document>> docs;
    auto load = [&](const QString& part) -> pugi::xml_document& {
        auto doc = std::make_unique<pugi::xml_document>();
        const QByteArray bytes = pkg->Bytes(part);
        const pugi::xml_parse_result r =
            doc->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!r)
            throw damaged(QStringLiteral("part %1 is not well-formed XML (%2)").arg(part, QString::fromUtf8(r.description())));
        pugi::xml_document& ref = *doc;
        docs[part] = std::move(doc);
        return ref;
    };
    pugi::xml_document& main = load(mainPart);
    pugi::xml_node root = main.document_element();
    if (!is(root, "w:document") || std::strcmp(root.attribute("xmlns:w").value(), kNsW) != 0 || !root.child("w:body"))
        throw damaged(QStringLiteral("its main part is no word processing document"));
    for (const Rel& r : readRels(*pkg, RelsPartOf(mainPart))) {
        const QString part = resolveTarget(mainPart, r.target);
        if (!pkg->Has(part))
            continue;
        if (r.type == QLatin1String(kRelHeader) || r.type == QLatin1String(kRelFooter)) {
            load(part);
        } else if (r.type == QLatin1String(ns::kStylesRel)) {
            // Chinese text needs an East Asian face; the document defaults name one.
            pugi::xml_node styles = load(part).child("w:styles");
            if (!styles)
                continue;
            pugi::xml_node defaults = styles.child("w:docDefaults");
            if (!defaults)
                defaults = styles.prepend_child("w:docDefaults");
            pugi::xml_node rprDefault = defaults.child("w:rPrDefault");
            if (!rprDefault)
                rprDefault = defaults.prepend_child("w:rPrDefault");
            pugi::xml_node rpr = rprDefault.child("w:rPr");
            if (!rpr)
                rpr = rprDefault.append_child("w:rPr");
            pugi::xml_node fonts = rpr.child("w:rFonts");
            if (!fonts)
                fonts = rpr.prepend_child("w:rFonts");
            if (!fonts.attribute("w:eastAsia") && !fonts.attribute("w:eastAsiaTheme"))
                fonts.append_attribute("w:eastAsia") = kEastAsiaFont;
        }
    }

    // A reference to nothing would make the document one the word processor calls damaged.
    for (const auto& [part, doc] : docs) {
        const QString id = danglingReference(*pkg, part, doc->document_element(), damaged);
        if (!id.isEmpty())
            throw damaged(QStringLiteral("part %1 refers to the relationship %2, which %3 lacks")
                              .arg(part, id, RelsPartOf(part)));
    }

    unsigned highestShape = 0;
    for (const auto& [part, doc] : docs)
        for (pugi::xml_node n = doc->first_child(); n; n = n.first_child() ? n.first_child() : nextSkippingChildren(n, *doc))
            if (is(n, "wp:docPr"))
                highestShape = std::max(highestShape, n.attribute("id").as_uint());

    m_pkg = std::move(pkg);
    m_docs = std::move(docs);
    m_mainPart = mainPart;
    m_open = true;
    m_inHeader = false;
    m_mainSel = {};
    m_nextShapeId = highestShape + 1;
    m_sel = {m_mainPart, markAtStart(ensureParagraph(Body())), {}, false};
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

int CWordPackageApp::TablesCount()
{
    RequireDocument();
    return int(topLevelTables(Body()).size());
}

pugi::xml_node CWordPackageApp::TableAt(int table)
{
    const std::vector<pugi::xml_node> tables = topLevelTables(Body());
    if (table < 1 || table > int(tables.size()))
        throw COfficeError(QStringLiteral("The document has no table %1; it has %2.").arg(table).arg(tables.size()));
    return tables[size_t(table - 1)];
}

pugi::xml_node CWordPackageApp::CellAt(int table, int row, int column)
{
    pugi::xml_node t = TableAt(table);
    const std::vector<pugi::xml_node> rows = elementChildren(t, "w:tr");
    if (row < 1 || row > int(rows.size()))
        throw COfficeError(QStringLiteral("Table %1 has no row %2; it has %3.").arg(table).arg(row).arg(rows.size()));
    const std::vector<pugi::xml_node> cells = elementChildren(rows[size_t(row - 1)], "w:tc");
    if (column < 1 || column > int(cells.size()))
        throw COfficeError(
            QStringLiteral("Row %2 of table %1 has no cell %3; it has %4.").arg(table).arg(row).arg(column).arg(cells.size()));
    return cells[size_t(column - 1)];
}

void CWordPackageApp::SelectCell(int table, int row, int column)
{
    RequireDocument();
    pugi::xml_node tc = CellAt(table, row, column);
    MoveToMain();
    ClearSelection(m_sel);
    // The cell's content runs from its first paragraph to its last, which the format keeps last.
    pugi::xml_node first;
    for (pugi::xml_node c : tc.children())
        if (c.type() == pugi::node_element && !is(c, "w:tcPr")) {
            first = c;
            break;
        }
    if (!is(first, "w:p")) {
        pugi::xml_node pr = tc.child("w:tcPr");
        first = pr ? tc.insert_child_after("w:p", pr) : tc.prepend_child("w:p");
    }
    pugi::xml_node last = tc.last_child();
    while (last && last.type() != pugi::node_element)
        last = last.previous_sibling();
    if (!is(last, "w:p"))
        last = tc.append_child("w:p");
    pugi::xml_node s = markAtStart(first);
    m_sel = {m_mainPart, s, markAtEnd(last), false};
}

void CWordPackageApp::SetCellVerticalAlignment(int table, int row, int column, int alignment)
{
    RequireDocument();
    const char* value = alignment == 0 ? "top" : alignment == 1 ? "center" : alignment == 3 ? "bottom" : nullptr;
    if (!value)
        throw COfficeError(QStringLiteral("%1 is no vertical alignment of a cell.").arg(alignment));
    pugi::xml_node tc = CellAt(table, row, column);
    pugi::xml_node pr = tc.child("w:tcPr");
    if (!pr)
        pr = tc.prepend_child("w:tcPr");
    while (pugi::xml_node old = pr.child("w:vAlign"))
        pr.remove_child(old);
    pugi::xml_node before;
    for (const char* later : {"w:hideMark", "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"})
        if ((before = pr.child(later)))
            break;
    pugi::xml_node v = before ? pr.insert_child_before("w:vAlign", before) : pr.append_child("w:vAlign");
    v.append_attribute("w:val") = value;
}

pugi::xml_node CWordPackageApp::SectionOf(pugi::xml_node node)
{
    pugi::xml_node body = Body();
    pugi::xml_node block = node;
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
    pugi::xml_node body = Body();
    std::vector<pugi::xml_node> sections;
    for (pugi::xml_node b : body.children())
        if (pugi::xml_node s = b.child("w:pPr").child("w:sectPr"))
            sections.push_back(s);
    if (pugi::xml_node s = body.child("w:sectPr"))
        sections.push_back(s);
    const std::vector<Rel> rels = readRels(*m_pkg, RelsPartOf(m_mainPart));
    // A section without a header of its own shows the one of the section before.
    const auto at = std::find(sections.begin(), sections.end(), sectPr);
    for (auto it = std::make_reverse_iterator(at == sections.end() ? at : at + 1); it != sections.rend(); ++it) {
        for (pugi::xml_node ref : it->children("w:headerReference")) {
            const QString kind = QString::fromUtf8(ref.attribute("w:type").value());
            if (!kind.isEmpty() && kind != QLatin1String("default"))
                continue;
            const QString id = QString::fromUtf8(ref.attribute("r:id").value());
            for (const Rel& r : rels)
                if (r.id == id && r.type == QLatin1String(kRelHeader)) {
                    const QString part = resolveTarget(m_mainPart, r.target);
                    if (m_docs.count(part))
                        return part;
                }
        }
    }

    const QString folder = folderOf(m_mainPart);
    int n = 1;
    while (m_pkg->Has(folder + QStringLiteral("header%1.xml").arg(n)))
        ++n;
    const QString name = QStringLiteral("header%1.xml").arg(n);
    const QString part = folder + name;
    const QString id = AddRelationship(*m_pkg, RelsPartOf(m_mainPart), kRelHeader, name);
    if (id.isEmpty() || !AddOverrideContentType(*m_pkg, part, kCtHeader))
        throw COfficeError(QStringLiteral("The document's package cannot take a page header."));
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_node hdr = doc->append_child("w:hdr");
    hdr.append_attribute("xmlns:w") = kNsW;
    hdr.append_attribute("xmlns:r") = kNsR;
    hdr.append_child("w:p");
    m_pkg->SetBytes(part, COoxmlPackage::Serialise(*doc));
    m_docs[part] = std::move(doc);
    ensureNamespace(Doc(m_mainPart).document_element(), "xmlns:r", kNsR);
    // A reference to a header the package lacks gives way to the new one.
    for (pugi::xml_node old : elementChildren(sectPr, "w:headerReference")) {
        const QString kind = QString::fromUtf8(old.attribute("w:type").value());
        if (kind.isEmpty() || kind == QLatin1String("default"))
            sectPr.remove_child(old);
    }
    pugi::xml_node ref = sectPr.prepend_child("w:headerReference");
    ref.append_attribute("w:type") = "default";
    ref.append_attribute("r:id") = id.toUtf8().constData();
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
    if (m_inHeader)
        return;
    const QString part = HeaderPartOf(SectionOf(m_sel.start));
    m_mainSel = m_sel;
    m_inHeader = true;
    m_sel = {part, markAtStart(ensureParagraph(Doc(part).document_element())), {}, false};
}

void CWordPackageApp::GoToBookmark(const QString& name)
{
    RequireDocument();
    pugi::xml_node root = Body();
    pugi::xml_node start;
    for (bool exact : {true, false}) {
        for (pugi::xml_node n = root.first_child(); n && !start; n = nextInOrder(n, root))
            if (is(n, "w:bookmarkStart")
                && QString::fromUtf8(n.attribute("w:name").value()).compare(name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
                start = n;
        if (start)
            break;
    }
    if (!start)
        throw COfficeError(QStringLiteral("The document has no bookmark \"%1\".").arg(name));
    MoveToMain();
    ClearSelection(m_sel);

    const char* id = start.attribute("w:id").value();
    bool empty = true;
    pugi::xml_node end, lastParagraph;
    for (pugi::xml_node n = nextInOrder(start, root); n; n = nextInOrder(n, root)) {
        if (is(n, "w:bookmarkEnd") && std::strcmp(n.attribute("w:id").value(), id) == 0) {
            end = n;
            break;
        }
        if (is(n, "w:r"))
            empty = false;
        if (is(n, "w:p")) {
            empty = false;
            lastParagraph = n;
        }
    }
    if (!ancestor(start, "w:p")) {
        // A bookmark between paragraphs or rows: the paragraph that follows it.
        pugi::xml_node p;
        for (pugi::xml_node n = nextInOrder(start, root); n && !p; n = nextInOrder(n, root))
            if (is(n, "w:p"))
                p = n;
        m_sel = {m_mainPart, p ? markAtStart(p) : markAtEnd(ensureParagraph(root)), {}, false};
        return;
    }
    if (!end || empty) {
        // Text typed at an empty bookmark goes in after it: the bookmark stays where it was.
        const bool besideEnd = end && end.parent() == start.parent();
        m_sel = {m_mainPart, start.parent().insert_child_after(kMark, besideEnd ? end : start), {}, false};
        return;
    }
    pugi::xml_node s = start.parent().insert_child_after(kMark, start);
    pugi::xml_node e = ancestor(end, "w:p") ? end.parent().insert_child_before(kMark, end) : markAtEnd(lastParagraph);
    m_sel = {m_mainPart, s, e, false};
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

void CWordPackageApp::InsertRows(int count)
{
    RequireDocument();
    if (count < 1)
        throw COfficeError(QStringLiteral("%1 rows cannot be inserted.").arg(count));
    pugi::xml_node row = ancestor(m_sel.start, "w:tr");
    if (!row)
        throw COfficeError(QStringLiteral("The selection is not in a table; no rows can be inserted."));
    if (!row.child("w:tc"))
        throw COfficeError(QStringLiteral("The selection's table row has no cells of its own to copy."));
    const QString part = m_sel.part;
    ClearSelection(m_sel);
    pugi::xml_node table = row.parent();

    // One empty row like the selection's: its properties, its cells with theirs, and in each
    // cell one paragraph that keeps the formatting of the cell's first text.
    pugi::xml_node proto = table.insert_copy_before(row, row);
    for (const char* name : {kMark, "w:bookmarkStart", "w:bookmarkEnd"})
        removeAll(proto, name);
    for (const char* name : {"w14:paraId", "w14:textId"})
        proto.remove_attribute(name);
    for (pugi::xml_node tc : proto.children("w:tc")) {
        pugi::xml_node oldP = tc.child("w:p");
        pugi::xml_node p = tc.append_child("w:p");
        if (pugi::xml_node ppr = oldP.child("w:pPr"))
            p.append_copy(ppr);
        pugi::xml_node firstRun;
        for (pugi::xml_node n = oldP.first_child(); n && !firstRun; n = nextInOrder(n, oldP))
            if (is(n, "w:r") && n.child("w:rPr"))
                firstRun = n;
        if (firstRun && !p.child("w:pPr").child("w:rPr")) {
            pugi::xml_node ppr = p.child("w:pPr") ? p.child("w:pPr") : p.prepend_child("w:pPr");
            ppr.append_copy(firstRun.child("w:rPr"));
        }
        for (pugi::xml_node c = tc.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (c != p && !is(c, "w:tcPr"))
                tc.remove_child(c);
            c = next;
        }
    }
    for (int i = 1; i < count; ++i)
        table.insert_copy_before(proto, row);
    // The rows are written cell by cell next: the selection waits at the first new cell.
    m_sel = {part, markAtStart(proto.child("w:tc").child("w:p")), {}, false};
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

void CWordPackageApp::SaveAs(const QString& path)
{
    RequireDocument();
    UpdatePageFields();
    for (const auto& [part, doc] : m_docs) {
        pugi::xml_document copy;
        copy.reset(*doc);
        removeAll(copy, kMark);
        m_pkg->SetBytes(part, COoxmlPackage::Serialise(copy));
    }
    QString error;
    if (path.isEmpty() || !m_pkg->Save(path, &error))
        throw COfficeError(QStringLiteral("The document cannot be saved as %1: %2.").arg(native(path), error));
    m_lastSaved = path;
}

bool CWordPackageApp::SetVisible(bool visible)
{
    return !visible || OpenWithDesktop(m_lastSaved);
}

}
