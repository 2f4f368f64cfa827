// The document's life cycle: made from its template, checked as it is read, and saved.
#include "WordPackageApp.h"

#include "WordRoutines.h"
#include "WordXml.h"

#include <QFileInfo>
#include <algorithm>
#include <set>

namespace xoq::office {

using namespace wordxml;

namespace {

constexpr const char* kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kRelFooter = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr const char* kCtTemplate = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kCtDocument = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kContentTypes = "[Content_Types].xml";
// The East Asian face given to documents whose styles name none.
constexpr const char* kEastAsiaFont = "宋体";

pugi::xml_node contentTypeOverride(pugi::xml_document& types, const QString& part)
{
    // Override entries name parts with a leading slash, which the part names used here lack:
    // word/document.xml is looked up as /word/document.xml. Part names compare without regard to
    // case.
    const QString name = u'/' + part;
    for (pugi::xml_node o : types.child("Types").children("Override"))
        if (QString::fromUtf8(o.attribute("PartName").value()).compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return {};
}

// The East Asian face the document defaults name, for Chinese text.
void giveEastAsianDefault(pugi::xml_node styles)
{
    // Missing levels are created on the way down, so styles without any document defaults get them
    // too.
    pugi::xml_node rprDefault = childOrFirst(childOrFirst(styles, "w:docDefaults"), "w:rPrDefault");
    pugi::xml_node rpr = rprDefault.child("w:rPr");
    if (!rpr)
        rpr = rprDefault.append_child("w:rPr");
    pugi::xml_node fonts = childOrFirst(rpr, "w:rFonts");
    // A face named directly or through the theme is kept. The theme attribute has precedence over
    // w:eastAsia, so a face added beside it would have no effect.
    if (!fonts.attribute("w:eastAsia") && !fonts.attribute("w:eastAsiaTheme"))
        fonts.append_attribute("w:eastAsia") = kEastAsiaFont;
}

// A template read into a package, its stories parsed; refused with a message as soon as it
// is found to be no word processing template or to be damaged.
class CTemplateReader {
public:
    explicit CTemplateReader(const QString& path)
        : m_path(path)
    {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw COfficeError(QStringLiteral("The template %1 does not exist.").arg(native(path)));
        QString error;
        if (!pkg->Open(path, &error))
            throw COfficeError(QStringLiteral("The template %1 cannot be opened: %2.").arg(native(path), error));
    }

    // The part the package's relationships name as its main document.
    QString MainPart()
    {
        QString mainPart;
        // Targets in the package's own relationships are resolved from the root, hence the empty
        // base. If several relationships have this type, the last one is taken.
        for (const Rel& r : readRels(*pkg, QStringLiteral("_rels/.rels")))
            if (r.type == QLatin1String(kRelOfficeDocument))
                mainPart = resolveTarget(QString(), r.target);
        if (mainPart.isEmpty() || !pkg->Has(mainPart))
            throw Damaged(QStringLiteral("it has no main document part"));
        return mainPart;
    }

    // The new document is a document, whether the template was one or a template.
    void MakeDocument(const QString& mainPart)
    {
        QString error;
        pugi::xml_document* types = pkg->Xml(kContentTypes, &error);
        if (!types)
            throw Damaged(error);
        pugi::xml_node over = contentTypeOverride(*types, mainPart);
        // A main part without an Override gives an empty type, which is refused below like other
        // foreign types, macro-enabled documents among them.
        const QString type = QString::fromUtf8(over.attribute("ContentType").value());
        if (type == QLatin1String(kCtTemplate))
            over.attribute("ContentType") = kCtDocument;
        else if (type != QLatin1String(kCtDocument))
            throw COfficeError(QStringLiteral("The template %1 is no word processing document or template.").arg(native(m_path)));
    }

    // The main document, its headers and footers parsed; its styles given an East Asian face.
    void LoadStories(const QString& mainPart)
    {
        // The main part is checked for the prefix w bound to the expected namespace because
        // pugixml knows no namespaces: all later lookups compare literal names such as w:body.
        pugi::xml_node root = Load(mainPart).document_element();
        if (!is(root, "w:document") || std::strcmp(root.attribute("xmlns:w").value(), kNsW) != 0 || !root.child("w:body"))
            throw Damaged(QStringLiteral("its main part is no word processing document"));
        for (const Rel& r : readRels(*pkg, RelsPartOf(mainPart))) {
            const QString part = resolveTarget(mainPart, r.target);
            // A relationship whose part is absent is no error here. ShownHeaderPart later passes
            // over headers that were not parsed.
            if (!pkg->Has(part))
                continue;
            if (r.type == QLatin1String(kRelHeader) || r.type == QLatin1String(kRelFooter)) {
                Load(part);
            } else if (r.type == QLatin1String(ns::kStylesRel)) {
                // Styles go through Load as well, so they are held in docs with the stories and
                // SaveAs writes the added face back to the package.
                if (pugi::xml_node styles = Load(part).child("w:styles"))
                    giveEastAsianDefault(styles);
            }
        }
    }

    // A reference to nothing would make the document one the word processor calls damaged.
    void CheckReferences()
    {
        // Covers what LoadStories has parsed, so it must run after it.
        for (const auto& [part, doc] : docs) {
            const QString id = DanglingReference(part, doc->document_element());
            if (!id.isEmpty())
                throw Damaged(QStringLiteral("part %1 refers to the relationship %2, which %3 lacks")
                                  .arg(COoxmlPackage::Quoted(part), COoxmlPackage::Quoted(id),
                                       COoxmlPackage::Quoted(RelsPartOf(part))));
        }
    }

    unsigned HighestShapeId() const
    {
        // Drawing ids are gathered over all parsed parts, headers and footers included, since new
        // pictures are numbered from one counter for the whole document. Without any drawing the
        // result is 0 and the first picture gets 1.
        unsigned highest = 0;
        for (const auto& [part, doc] : docs)
            for (pugi::xml_node n = doc->first_child(); n; n = nextInAll(n, *doc))
                if (is(n, "wp:docPr"))
                    highest = std::max(highest, n.attribute("id").as_uint());
        return highest;
    }

    // AddDocument moves the package and the trees out of the reader once every check has passed.
    std::unique_ptr<COoxmlPackage> pkg = std::make_unique<COoxmlPackage>();
    // The trees are held by pointer, so nodes and references into them stay valid when the map is
    // moved.
    std::map<QString, std::unique_ptr<pugi::xml_document>> docs;

private:
    COfficeError Damaged(const QString& why) const
    {
        return COfficeError(QStringLiteral("The template %1 is damaged: %2.").arg(native(m_path), why));
    }

    pugi::xml_document& Load(const QString& part)
    {
        auto doc = std::make_unique<pugi::xml_document>();
        QString unreadable;
        const QByteArray bytes = pkg->Bytes(part, &unreadable);
        if (!unreadable.isEmpty())
            throw Damaged(unreadable);
        // Whitespace-only text is kept, which pugixml drops by default; otherwise a run holding
        // just a space between two words would lose it on saving.
        const pugi::xml_parse_result r =
            doc->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!r)
            throw Damaged(QStringLiteral("part %1 is not well-formed XML (%2)")
                              .arg(COoxmlPackage::Quoted(part), QString::fromUtf8(r.description())));
        // The reference stays valid after the move, because only the pointer goes into the map and
        // not the tree.
        pugi::xml_document& ref = *doc;
        docs[part] = std::move(doc);
        return ref;
    }

    // The relationship a part refers to by an id it lacks: empty when every reference leads
    // somewhere. References are the attributes in the relationships namespace, whatever
    // prefix the part binds it to; external targets (hyperlinks) count too. A relationships
    // part that cannot be read throws.
    QString DanglingReference(const QString& part, pugi::xml_node root)
    {
        const QString relsPart = RelsPartOf(part);
        // Stays empty when the part has no relationships part, so that a reference with any id is
        // then reported.
        std::set<std::string> ids;
        if (pkg->Has(relsPart)) {
            QString error;
            pugi::xml_document* rels = pkg->Xml(relsPart, &error);
            if (!rels)
                throw Damaged(error);
            if (!rels->child("Relationships"))
                throw Damaged(QStringLiteral("part %1 holds no relationships").arg(COoxmlPackage::Quoted(relsPart)));
            for (pugi::xml_node r : rels->child("Relationships").children("Relationship"))
                ids.insert(r.attribute("Id").value());
        }
        // Pictures and objects included: they refer to their data.
        std::set<std::string> prefixes;
        // A first pass collects the prefixes, since inner elements may declare them too. With
        // xmlns:rel bound to the relationships namespace, the name from its seventh character on,
        // rel, is kept.
        for (pugi::xml_node n = root; n; n = nextInAll(n, root))
            for (pugi::xml_attribute a : n.attributes())
                if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kNsR) == 0)
                    prefixes.insert(a.name() + 6);
        for (pugi::xml_node n = root; n; n = nextInAll(n, root))
            for (pugi::xml_attribute a : n.attributes()) {
                // For r:embed the text before the colon, r, is looked up among the prefixes and
                // the attribute's value among the ids. Attributes without a prefix are passed
                // over.
                const char* colon = std::strchr(a.name(), ':');
                if (colon && prefixes.count(std::string(a.name(), colon)) && !ids.count(a.value()))
                    return QString::fromUtf8(a.value());
            }
        return {};
    }

    QString m_path;
};

}

CWordPackageApp::CWordPackageApp() = default;
CWordPackageApp::~CWordPackageApp() = default;

std::unique_ptr<IWordApp> CreatePackageWordApp() { return std::make_unique<CWordPackageApp>(); }

void CWordPackageApp::RequireDocument() const
{
    // AddDocument sets m_open as soon as a template has been accepted.
    if (!m_open)
        throw COfficeError(QStringLiteral("No document is open."));
}

// The part must be one of those parsed: at() throws std::out_of_range for others, not
// COfficeError.
pugi::xml_document& CWordPackageApp::Doc(const QString& part) { return *m_docs.at(part); }

pugi::xml_node CWordPackageApp::Body() { return Doc(m_mainPart).document_element().child("w:body"); }

void CWordPackageApp::AddDocument(const QString& templatePath)
{
    // All reading and checking happens inside the reader, whose failures throw before any member
    // is touched. A refused template therefore leaves the document that was open, and its
    // selection, as they were.
    CTemplateReader reader(templatePath);
    const QString mainPart = reader.MainPart();
    reader.MakeDocument(mainPart);
    reader.LoadStories(mainPart);
    reader.CheckReferences();

    // Must be read before the trees are moved out of the reader two lines below.
    m_nextShapeId = reader.HighestShapeId() + 1;
    m_pkg = std::move(reader.pkg);
    m_docs = std::move(reader.docs);
    m_mainPart = mainPart;
    m_open = true;
    m_inHeader = false;
    // The saved selection pointed into trees that have just been replaced.
    m_mainSel = {};
    // Comes last because Body() needs m_docs and m_mainPart to be those of the new document. The
    // empty end makes the selection a bare insertion point.
    m_sel = {m_mainPart, markAtStart(ensureParagraph(Body())), {}, false};
}

void CWordPackageApp::SaveAs(const QString& path)
{
    RequireDocument();
    // The page total is written into the live trees first, so that the copies made below carry it.
    UpdatePageFields();
    for (const auto& [part, doc] : m_docs) {
        // The markers are removed from a copy: the live tree keeps them, so the selection survives
        // and the document can be edited and saved again.
        pugi::xml_document copy;
        copy.reset(*doc);
        removeAll(copy, kMark);
        m_pkg->SetBytes(part, COoxmlPackage::Serialise(copy));
    }
    QString error;
    if (path.isEmpty() || !m_pkg->Save(path, &error))
        throw COfficeError(QStringLiteral("The document cannot be saved as %1: %2.").arg(native(path), error));
    // Set only after a successful save, so a failed one leaves SetVisible with the document saved
    // before it.
    m_lastSaved = path;
}

bool CWordPackageApp::SetVisible(bool visible)
{
    // Hiding does nothing and counts as success; only a request to show can return false.
    return !visible || OpenWithDesktop(m_lastSaved);
}

}
