// The document's life cycle: made from its template, checked as it is read, and saved.
#include "WordPackageApp.h"

#include "WordRoutines.h"
#include "WordXml.h"

#include <QFileInfo>
#include <functional>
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
