#pragma once
// An Office Open XML package (.docx, .xlsx and their templates) held in memory: a part is
// inflated from the zip archive when it is first asked for, edited as bytes or as parsed XML,
// and the package is written back as a whole new archive that replaces the target only when
// it was written completely. Parts nobody asked for go into it still compressed, as they came.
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

    // A template is a file the user may replace, so what an archive may unpack to is capped:
    // ours are a few tens of kB and a real one with pictures a few MB, a zip bomb passes
    // neither cap. All parts together, and unpacked to packed size for every part past the
    // grace (small parts of repeated markup may pack tighter).
    static constexpr qint64 kMaxUnpackedSize = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxPackingRatio = 100;
    static constexpr qint64 kPackingRatioGrace = qint64(1024) * 1024;
    // Ours hold a few tens of parts and a real document with pictures a few hundred; every
    // part is written into the user's document again.
    static constexpr qint64 kMaxParts = 1000;
    // The longest part name, in bytes: what a file system takes for one name.
    static constexpr qsizetype kMaxPartNameBytes = 255;

    // Reads the archive's directory. False, with a message, when the file cannot be read, is
    // no zip archive, has no "[Content_Types].xml", goes past a cap above or names a part
    // that is no path inside the package (absolute, through "..", with a backslash or a
    // NUL, which a program unpacking the document could write outside its folder; with an
    // empty or "." segment or one ending in a dot or a blank, longer than kMaxPartNameBytes,
    // or differing from another only in case, which it could write over another part; the
    // message quotes at most kMaxPartNameBytes of the name); the package is then empty.
    bool Open(const QString& path, QString* error = nullptr);
    bool OpenBytes(const QByteArray& zip, QString* error = nullptr);

    // Part names are the archive's entry names: "word/document.xml".
    QStringList Names() const;
    bool Has(const QString& name) const;
    // The part's bytes as they are now (parsed parts are serialised first); empty when missing
    // or when its data is damaged (the reason goes to error).
    QByteArray Bytes(const QString& name, QString* error = nullptr) const;
    // Replaces or adds a part; a parsed copy of it is dropped.
    void SetBytes(const QString& name, const QByteArray& bytes);
    void Remove(const QString& name);

    // The part parsed as XML, kept and written back on Save; nullptr when the part is missing,
    // damaged or not well-formed (the reason goes to error).
    pugi::xml_document* Xml(const QString& name, QString* error = nullptr);
    // A new, empty XML part (replacing any part of that name).
    pugi::xml_document& NewXml(const QString& name);

    // Writes the package atomically: the old file stays as it was when anything fails.
    bool Save(const QString& path, QString* error = nullptr) const;
    QByteArray ToBytes(QString* error = nullptr) const;

    // A parsed part as the package writes it: UTF-8 with the standalone declaration.
    static QByteArray Serialise(const pugi::xml_document& doc);

    // A name from a package as a message quotes it: whole when a file system could take it,
    // else its first kMaxPartNameBytes bytes, cut where a character begins, marked as cut.
    static QString Quoted(const QString& name);

private:
    struct Archive;
    struct Entry {
        QString name;
        qint64 index = -1;             // in the archive read; -1 for a part set here
        bool changed = false;          // bytes or xml replace the archive's data
        mutable bool loaded = false;   // bytes hold the archive's data, inflated
        mutable QByteArray bytes;
        std::unique_ptr<pugi::xml_document> xml;
    };
    Entry* Find(const QString& name);
    const Entry* Find(const QString& name) const;
    bool Load(const Entry& e, QString* error) const;
    void Clear();

    std::unique_ptr<Archive> m_archive;  // the archive read, for the parts not inflated
    std::vector<Entry> m_entries;        // in archive order; new parts at the end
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
// holds XOQ_NO_DESKTOP_OPEN (tests and CI set it). False when the desktop did not take it
// (no program for it, no desktop at all) or there is no document.
bool OpenWithDesktop(const QString& path);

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
