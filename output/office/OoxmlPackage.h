#pragma once
// An Office Open XML package (.docx, .xlsx and their templates) held in memory: its parts
// are read from the zip archive at once, edited as bytes or as parsed XML, and written back
// as a whole new archive that replaces the target only when it was written completely.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace xoq::office {

class COoxmlPackage {
public:
    COoxmlPackage();
    ~COoxmlPackage();
    COoxmlPackage(const COoxmlPackage&) = delete;
    COoxmlPackage& operator=(const COoxmlPackage&) = delete;

    // Reads every part of the archive. False, with a message, when the file cannot be read,
    // is no zip archive or has no "[Content_Types].xml"; the package is then empty.
    bool Open(const QString& path, QString* error = nullptr);
    bool OpenBytes(const QByteArray& zip, QString* error = nullptr);

    // Part names are the archive's entry names without a leading '/': "word/document.xml".
    QStringList Names() const;
    bool Has(const QString& name) const;
    // The part's bytes as they are now (parsed parts are serialised first); empty when missing.
    QByteArray Bytes(const QString& name) const;
    // Replaces or adds a part; a parsed copy of it is dropped.
    void SetBytes(const QString& name, const QByteArray& bytes);
    void Remove(const QString& name);

    // The part parsed as XML, kept and written back on Save; nullptr when the part is missing
    // or not well-formed (the reason goes to error).
    pugi::xml_document* Xml(const QString& name, QString* error = nullptr);
    // A new, empty XML part (replacing any part of that name).
    pugi::xml_document& NewXml(const QString& name);

    // Writes the package atomically: the old file stays as it was when anything fails.
    bool Save(const QString& path, QString* error = nullptr) const;
    QByteArray ToBytes(QString* error = nullptr) const;

    // A parsed part as the package writes it: UTF-8 with the standalone declaration.
    static QByteArray Serialise(const pugi::xml_document& doc);

private:
    struct Entry {
        QString name;
        QByteArray bytes;
        std::unique_ptr<pugi::xml_document> xml;
    };
    Entry* Find(const QString& name);
    const Entry* Find(const QString& name) const;

    std::vector<Entry> m_entries;  // in archive order; new parts at the end
};

// The text as XML can hold it: characters that XML 1.0 forbids (control characters other
// than tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF) are dropped.
// Escaping is the XML writer's work.
QString XmlSafeText(const QString& text);
std::string XmlSafeUtf8(const QString& text);

// Content types and relationships, shared by the Word and Excel layers.
namespace ns {
inline constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kImageRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kStylesRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
}

// The relationships part of a part: "word/document.xml" -> "word/_rels/document.xml.rels".
QString RelsPartOf(const QString& part);

// Hands a saved document to the desktop's default program; nothing while the environment
// holds XOQ_NO_DESKTOP_OPEN (tests and CI set it).
void OpenWithDesktop(const QString& path);

// Adds a Default extension entry ("png" -> "image/png") to "[Content_Types].xml" unless
// there is one. False when the content types cannot be read.
bool EnsureDefaultContentType(COoxmlPackage& pkg, const char* extension, const char* contentType);
// Adds an Override entry giving the part its content type. False when the content types
// cannot be read.
bool AddOverrideContentType(COoxmlPackage& pkg, const QString& part, const char* contentType);
// Adds a relationship of the given type and target to the relationships part (created when
// missing) and returns its new id ("rId7"); empty when the part cannot be read.
QString AddRelationship(COoxmlPackage& pkg, const QString& relsPart, const char* type, const QString& target);

}
