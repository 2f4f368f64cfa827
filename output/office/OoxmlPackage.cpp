/*
 * Turns a zip archive into a list of named parts, lets callers replace, parse and edit them, and
 * writes the list out as a new archive. Opening checks the directory, the names and the sizes
 * before any part is inflated; the archive then stays open so that Load can inflate a part later
 * and ToBytes can copy untouched ones. An entry's changed flag, set by SetBytes and Xml, makes its
 * own bytes or tree replace the archive's data. The free functions at the end edit content types
 * and relationships through Xml, so their changes stay in memory until the package is written.
 */
#include "OoxmlPackage.h"

#include "platform/FileIo.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <cstring>
#include <sstream>
#include <zip.h>

namespace xoq::office {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// The sizes the archive gives for a part, checked before anything is inflated; inflating
// reads no more than they say. unpacked adds up the parts so far.
bool withinCaps(const zip_stat_t& st, const QString& name, zip_uint64_t* unpacked, QString* error)
{
    *unpacked += st.size;
    // The part's own size is tested beside the sum because the unsigned sum can wrap: 10 MB plus a
    // stated size of 2^64 minus 5 MB would come out as 5 MB and pass.
    if (st.size > zip_uint64_t(COoxmlPackage::kMaxUnpackedSize)
        || *unpacked > zip_uint64_t(COoxmlPackage::kMaxUnpackedSize)) {
        setError(error, QStringLiteral("its parts unpack to more than %1 MB")
                            .arg(megabytes(COoxmlPackage::kMaxUnpackedSize)));
        return false;
    }
    // Dividing, unlike multiplying comp_size, cannot overflow. A part of 5242880 bytes gives
    // 52428, so it is refused when packed into 51200 bytes and passes when packed into 52428.
    if (st.size > zip_uint64_t(COoxmlPackage::kPackingRatioGrace)
        && st.size / zip_uint64_t(COoxmlPackage::kMaxPackingRatio) > st.comp_size) {
        setError(error, QStringLiteral("the part %1 unpacks to more than %2 times its packed size")
                            .arg(COoxmlPackage::Quoted(name))
                            .arg(COoxmlPackage::kMaxPackingRatio));
        return false;
    }
    return true;
}

// A part name as a program that unpacks the document takes it: a relative path that stays
// inside the document's folder, on Windows too, with no segment that is empty, "." or ends
// in a dot or a blank (which an unpacker folds into another name: Windows drops them) and
// no longer than a file system's name.
bool isInsidePackage(const QString& name, qsizetype bytes)
{
    // The length limit counts the UTF-8 bytes of the whole path, so 100 characters of three bytes
    // each are refused although name.size() is only 100.
    if (name.isEmpty() || bytes > COoxmlPackage::kMaxPartNameBytes || name.startsWith(u'/')
        || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[0].isLetter() && name[1] == u':')  // a drive
        return false;
    QStringView path(name);
    // Only one slash is taken off: "word/" becomes "word", while "word//" keeps an empty last
    // segment and is refused below.
    if (path.endsWith(u'/'))
        path.chop(1);  // a folder entry
    // The test for a final dot also catches "." and "..", so "a/../b" needs no test of its own.
    for (QStringView segment : path.split(u'/'))
        if (segment.isEmpty() || segment.endsWith(u'.') || segment.endsWith(u' '))
            return false;
    return true;
}

// Little-endian reads, byte by byte, so p needs no alignment. The uchar cast keeps a byte such as
// 0xFF from being sign-extended. The bytes 78 56 34 12 give 0x12345678 in le32. The caller must
// know that enough bytes follow p.
quint64 le16(const char* p) { return quint64(uchar(p[0])) | quint64(uchar(p[1])) << 8; }
quint64 le32(const char* p) { return le16(p) | le16(p + 2) << 16; }
quint64 le64(const char* p) { return le32(p) | le32(p + 4) << 32; }

// The archive library reads a NUL inside an entry name as a space, so the names are looked
// at in the archive's own directory. Empty when none holds one; a directory that cannot be
// walked from its end record is refused rather than guessed at.
QString nulInNames(const QByteArray& zip)
{
    const char* d = zip.constData();
    const quint64 size = quint64(zip.size());
    const QString damaged = QStringLiteral("damaged archive directory");
    constexpr quint64 kEnd = 22, kEntry = 46, kEnd64 = 56, kLocator = 20;
    // The end record is the last one whose comment reaches the end of the archive.
    quint64 end = size;
    // back is the comment length being tried, up to the most its 16-bit field can state. The size
    // test keeps the subtraction below from wrapping, and the length at offset 20 must equal back,
    // so a chance signature inside a comment is passed over. In a 1000-byte archive without a
    // comment the record is found at 978 on the first pass.
    for (quint64 back = 0; size >= kEnd + back && back <= 0xFFFF; ++back) {
        const quint64 at = size - kEnd - back;
        if (std::memcmp(d + at, "PK\5\6", 4) == 0 && le16(d + at + 20) == back) {
            end = at;
            break;
        }
    }
    // size serves as "not found": a real record starts at least 22 bytes before it.
    if (end == size)
        return damaged;
    quint64 count = le16(d + end + 10), at = le32(d + end + 16);
    // These all-ones values mean that the real number is kept in the zip64 record.
    if (count == 0xFFFF || at == 0xFFFFFFFF) {
        // Zip64: the locator before the end record gives the zip64 end record.
        if (end < kLocator || std::memcmp(d + end - kLocator, "PK\6\7", 4) != 0)
            return damaged;
        const quint64 end64 = le64(d + end - kLocator + 8);
        // end64 comes from the file and may be any 64-bit number, so it is compared with size -
        // kEnd64; end64 + kEnd64 could wrap.
        if (size < kEnd64 || end64 > size - kEnd64 || std::memcmp(d + end64, "PK\6\6", 4) != 0)
            return damaged;
        count = le64(d + end64 + 32);
        at = le64(d + end64 + 48);
    }
    for (quint64 i = 0; i < count; ++i) {
        // This also bounds the loop when count is absurdly large: each pass moves at forward by 46
        // bytes or more, and the walk stops once no whole entry fits.
        if (at > size || size - at < kEntry || std::memcmp(d + at, "PK\1\2", 4) != 0)
            return damaged;
        const quint64 name = le16(d + at + 28);
        // The name must lie inside the buffer before memchr reads it.
        if (size - at - kEntry < name)
            return damaged;
        if (std::memchr(d + at + kEntry, 0, name))
            return QStringLiteral("a part name holds a NUL character");
        // The extra field and the comment follow the name, and their lengths vary. An entry with a
        // 19-byte name and neither of them is 65 bytes long. A length that leads past the end is
        // caught by the next pass.
        at += kEntry + name + le16(d + at + 30) + le16(d + at + 32);
    }
    return {};
}

// A written archive given up: its handle and its buffer freed.
QByteArray abandon(zip_t* za, zip_source_t* src, QString* error, const QString& why)
{
    // zip_discard drops the archive's reference to src, and zip_source_free the one ToBytes kept.
    // A failed zip_close leaves the handle open, so this order holds there too.
    zip_discard(za);
    zip_source_free(src);
    setError(error, why);
    return {};
}

// The bytes of a closed archive's buffer; empty when they cannot be read.
QByteArray readBack(zip_source_t* src)
{
    QByteArray out;
    zip_stat_t st;
    if (zip_source_open(src) == 0) {
        if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            // A short read empties the result, so the caller gets a whole archive or nothing.
            if (zip_source_read(src, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
        }
        zip_source_close(src);
    }
    return out;
}

}

// The archive read, kept open over its bytes: the parts not yet asked for are inflated from
// it, or copied from it as they are when the package is written.
struct COoxmlPackage::Archive {
    // The library reads straight from these bytes, so they must stay unchanged while za is open.
    // The destructor discards za before this member is destroyed.
    QByteArray zip;
    zip_t* za = nullptr;
    ~Archive()
    {
        if (za)
            zip_discard(za);
    }
    // The archive opened over a copy of its bytes; nullptr, with a message, when it is none.
    static std::unique_ptr<Archive> Open(const QByteArray& zip, QString* error);
    // Its parts in order, folders left out, each checked against the caps.
    bool ListEntries(std::vector<Entry>* entries, QString* error) const;
};

std::unique_ptr<COoxmlPackage::Archive> COoxmlPackage::Archive::Open(const QByteArray& zip, QString* error)
{
    auto archive = std::make_unique<Archive>();
    archive->zip = zip;
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The source points into the archive's own copy, not the parameter, and the 0 tells the
    // library not to free the buffer.
    zip_source_t* src =
        zip_source_buffer_create(archive->zip.constData(), zip_uint64_t(archive->zip.size()), 0, &zerr);
    if (!src) {
        zip_error_fini(&zerr);
        setError(error, QStringLiteral("out of memory"));
        return nullptr;
    }
    // On success the archive takes over src; on failure it is still ours and must be freed here.
    // ZIP_CHECKCONS asks for stricter consistency checks while opening.
    archive->za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive->za) {
        zip_source_free(src);
        // The text from zip_error_strerror belongs to zerr, so the message is built before
        // zip_error_fini.
        setError(error, QStringLiteral("not a zip archive: %1").arg(QString::fromUtf8(zip_error_strerror(&zerr))));
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    return archive;
}

bool COoxmlPackage::Archive::ListEntries(std::vector<Entry>* entries, QString* error) const
{
    // Folder entries count towards the limit too. On failure the list may be partly filled, which
    // is why OpenBytes passes in a local one.
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n > kMaxParts) {
        setError(error, QStringLiteral("it has more than %1 parts").arg(kMaxParts));
        return false;
    }
    if (const QString nul = nulInNames(zip); !nul.isEmpty()) {
        setError(error, nul);
        return false;
    }
    zip_uint64_t unpacked = 0;
    QHash<QString, QString> byFoldedName;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // The caps need both sizes, and a field of st means something only when its bit is set in
        // valid.
        constexpr zip_uint64_t sizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || (st.valid & sizes) != sizes) {
            setError(error, QStringLiteral("damaged archive entry %1").arg(i));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!isInsidePackage(name, qsizetype(std::strlen(st.name)))) {
            setError(error, QStringLiteral("the part name \"%1\" is no path inside the package").arg(Quoted(name)));
            return false;
        }
        // Unpacked where case does not count, the second would take the first one's place.
        const QString folded = name.endsWith(u'/') ? name.chopped(1).toCaseFolded() : name.toCaseFolded();
        // The key has no trailing slash, so the folder "Word/" and a file "word" clash as well.
        // The value keeps the name as it was spelled, for the message.
        if (const auto seen = byFoldedName.constFind(folded); seen != byFoldedName.constEnd()) {
            setError(error, QStringLiteral("the part name \"%1\" is no path inside the package: \"%2\" names the "
                                           "same file where case does not count")
                                .arg(Quoted(name), Quoted(*seen)));
            return false;
        }
        byFoldedName.insert(folded, name);
        // Skipped only after the name checks, so a bad folder name still refuses the archive.
        // Folders never reach the entry list and are therefore not written back.
        if (name.endsWith(u'/'))
            continue;  // folder entries carry nothing
        if (!withinCaps(st, name, &unpacked, error))
            return false;
        Entry e;
        e.name = name;
        // The archive's index is stored because skipped folders shift positions: after one folder
        // entry, the first part has index 1 but stands at position 0.
        e.index = i;
        entries->push_back(std::move(e));
    }
    return true;
}

// Defined here, where Archive is a complete type, because destroying the unique_ptr to it needs
// that.
COoxmlPackage::COoxmlPackage() = default;
COoxmlPackage::~COoxmlPackage() = default;

void COoxmlPackage::Clear()
{
    m_entries.clear();
    m_archive.reset();
}

bool COoxmlPackage::Open(const QString& path, QString* error)
{
    Clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    // An archive larger than everything it may unpack to holds something else.
    if (f.size() > kMaxUnpackedSize) {
        // Refused before readAll, so an oversized file is not taken into memory.
        setError(error, QStringLiteral("the file is larger than %1 MB").arg(megabytes(kMaxUnpackedSize)));
        return false;
    }
    return OpenBytes(f.readAll(), error);
}

bool COoxmlPackage::OpenBytes(const QByteArray& zip, QString* error)
{
    Clear();
    std::unique_ptr<Archive> archive = Archive::Open(zip, error);
    if (!archive)
        return false;
    // The list is built aside and moved in only when every entry has passed, so a failure leaves
    // the package empty.
    std::vector<Entry> entries;
    if (!archive->ListEntries(&entries, error))
        return false;
    m_entries = std::move(entries);
    // Has searches m_entries, so the list must be in place by now and is cleared again on failure.
    // Only the exact name is looked for; the part is not parsed here.
    if (!Has(QStringLiteral("[Content_Types].xml"))) {
        m_entries.clear();
        setError(error, QStringLiteral("no content types: not an Office Open XML package"));
        return false;
    }
    m_archive = std::move(archive);
    return true;
}

bool COoxmlPackage::Load(const Entry& e, QString* error) const
{
    // Changed and new entries hold their own content. Without this test, the archive's data would
    // overwrite bytes given to SetBytes.
    if (e.loaded || e.changed || e.index < 0)
        return true;
    zip_stat_t st;
    if (!m_archive || zip_stat_index(m_archive->za, zip_uint64_t(e.index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        setError(error, QStringLiteral("damaged archive entry %1").arg(Quoted(e.name)));
        return false;
    }
    // The stated size passed withinCaps when the archive was opened, so this allocates 64 MB at
    // most.
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* zf = zip_fopen_index(m_archive->za, zip_uint64_t(e.index), 0);
    if (!zf) {
        setError(error, QStringLiteral("cannot read archive entry %1").arg(Quoted(e.name)));
        return false;
    }
    const zip_int64_t got = zip_fread(zf, bytes.data(), st.size);
    // Reading on to the end checks the data against its checksum; nothing may follow.
    char more = 0;
    // A short or failed first read gives -1, which makes the part count as damaged.
    const zip_int64_t beyond = got == zip_int64_t(st.size) ? zip_fread(zf, &more, 1) : -1;
    // zip_fclose stands first so that the handle is closed whatever the other tests say.
    const bool fine = zip_fclose(zf) == 0 && got == zip_int64_t(st.size) && beyond == 0;
    if (!fine) {
        setError(error, QStringLiteral("damaged archive entry %1").arg(Quoted(e.name)));
        return false;
    }
    // Stored only after every check, so a damaged part leaves no partial data behind and fails
    // again on the next call.
    e.bytes = std::move(bytes);
    e.loaded = true;
    return true;
}

COoxmlPackage::Entry* COoxmlPackage::Find(const QString& name)
{
    // The match is case-sensitive. The pointer holds only until an entry is added or removed,
    // since the vector may then move its elements.
    for (Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

const COoxmlPackage::Entry* COoxmlPackage::Find(const QString& name) const
{
    // The other overload only reads, and its result becomes const again here.
    return const_cast<COoxmlPackage*>(this)->Find(name);
}

QStringList COoxmlPackage::Names() const
{
    QStringList names;
    for (const Entry& e : m_entries)
        names << e.name;
    return names;
}

bool COoxmlPackage::Has(const QString& name) const { return Find(name) != nullptr; }

QByteArray COoxmlPackage::Serialise(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw format adds no indentation, which would otherwise become extra text in the document. The
    // writer's own declaration is suppressed because the line below supplies one with standalone
    // set.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    QByteArray bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    bytes += QByteArray::fromStdString(out.str());
    return bytes;
}

QByteArray COoxmlPackage::Bytes(const QString& name, QString* error) const
{
    const Entry* e = Find(name);
    // A missing part leaves error untouched; callers who must tell it from an empty part can ask
    // Has.
    if (!e)
        return {};
    // The tree goes first: once a part is parsed, e->bytes still holds the text from before any
    // edit.
    if (e->xml)
        return Serialise(*e->xml);
    return Load(*e, error) ? e->bytes : QByteArray();
}

void COoxmlPackage::SetBytes(const QString& name, const QByteArray& bytes)
{
    Entry* e = Find(name);
    if (!e) {
        m_entries.emplace_back();
        e = &m_entries.back();
        e->name = name;
    }
    // A replaced part keeps its place and its archive index; the changed flag is what stops Load
    // and ToBytes from using that index.
    e->bytes = bytes;
    e->changed = true;
    // Any document pointer that Xml or NewXml returned for this part is dead from here on.
    e->xml.reset();
}

void COoxmlPackage::Remove(const QString& name)
{
    // An unknown name does nothing. Content types and relationships that mention the part stay, so
    // the caller must take care of them.
    std::erase_if(m_entries, [&](const Entry& e) { return e.name == name; });
}

pugi::xml_document* COoxmlPackage::Xml(const QString& name, QString* error)
{
    Entry* e = Find(name);
    if (!e) {
        setError(error, QStringLiteral("missing part %1").arg(Quoted(name)));
        return nullptr;
    }
    // Later calls return the same tree, with the edits made so far.
    if (!e->xml) {
        if (!Load(*e, error))
            return nullptr;
        auto doc = std::make_unique<pugi::xml_document>();
        // By default pugixml drops text made only of white space; parse_ws_pcdata keeps it, so a
        // text element holding a single blank survives being written back. load_buffer works on
        // its own copy and leaves e->bytes intact.
        const pugi::xml_parse_result r =
            doc->load_buffer(e->bytes.constData(), size_t(e->bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!r) {
            setError(error, QStringLiteral("part %1 is not well-formed XML: %2")
                                .arg(Quoted(name), QString::fromUtf8(r.description())));
            return nullptr;
        }
        // Set only after a good parse, so a malformed part stays unchanged and is still copied as
        // it came. A parsed part is serialised anew on writing, even if the caller only read it.
        e->xml = std::move(doc);
        e->changed = true;  // the caller may edit it
    }
    return e->xml.get();
}

pugi::xml_document& COoxmlPackage::NewXml(const QString& name)
{
    // SetBytes makes sure the entry exists and is marked as changed, so the Find below cannot
    // fail.
    SetBytes(name, {});
    Entry* e = Find(name);
    e->xml = std::make_unique<pugi::xml_document>();
    return *e->xml;
}

QByteArray COoxmlPackage::ToBytes(QString* error) const
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_error_fini(&zerr);
    if (!src) {
        setError(error, QStringLiteral("out of memory"));
        return {};
    }
    // A second reference: zip_close uses up the archive's own, and this one keeps the buffer alive
    // for readBack.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, nullptr);
    if (!za) {
        zip_source_free(src);
        setError(error, QStringLiteral("cannot create the archive"));
        return {};
    }
    // The buffers must live until the archive is closed.
    std::vector<QByteArray> data;
    data.reserve(m_entries.size());
    bool fine = true;
    for (const Entry& e : m_entries) {
        zip_source_t* part = nullptr;
        // A part that was merely inflated by Bytes is not changed and still takes this path,
        // without being compressed again.
        if (!e.changed && e.index >= 0 && m_archive) {
            // Start 0 and length -1: the compressed data as it is, not inflated.
            part = zip_source_zip(za, m_archive->za, zip_uint64_t(e.index), 0, 0, -1);
        } else {
            data.push_back(e.xml ? Serialise(*e.xml) : e.bytes);
            const QByteArray& b = data.back();
            part = zip_source_buffer(za, b.constData(), zip_uint64_t(b.size()), 0);
        }
        // The archive owns part once it is added; when adding fails, it has to be freed here.
        if (!part || zip_file_add(za, e.name.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            if (part)
                zip_source_free(part);
            fine = false;
            break;
        }
    }
    if (!fine)
        return abandon(za, src, error, QStringLiteral("cannot add a part to the archive"));
    // The parts are read and compressed here rather than in zip_file_add, so data and m_archive
    // must still be alive.
    if (zip_close(za) != 0)
        return abandon(za, src, error, QStringLiteral("cannot write the archive"));
    QByteArray out = readBack(src);
    zip_source_free(src);
    // readBack reports a failure only by returning nothing, so the message is set here.
    if (out.isEmpty())
        setError(error, QStringLiteral("cannot read the archive back"));
    return out;
}

bool COoxmlPackage::Save(const QString& path, QString* error) const
{
    // The whole archive is built in memory before path is touched. The package reads from memory
    // too, so path may be the file it was opened from.
    const QByteArray bytes = ToBytes(error);
    if (bytes.isEmpty())
        return false;
    if (!writeFileAtomically(path, bytes)) {
        setError(error, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

QString XmlSafeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            // Both halves of a pair are taken together, and the ++i keeps the loop from meeting
            // the low half again. A high half alone is dropped and the next character is still
            // looked at: 0xD83D followed by "A" gives "A".
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                out += text[++i];
            }
            continue;
        }
        // Pairs were consumed above, so a low surrogate that gets here has no partner.
        if (QChar::isLowSurrogate(c))
            continue;
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        out += text[i];
    }
    return out;
}

std::string XmlSafeUtf8(const QString& text) { return XmlSafeText(text).toStdString(); }

bool OpenWithDesktop(const QString& path)
{
    // Tested before the environment variable, so an empty path is false under tests as well.
    if (path.isEmpty())
        return false;
    if (qEnvironmentVariableIsSet("XOQ_NO_DESKTOP_OPEN"))
        return true;
    // A file URL has no working directory to start from, so a relative path is made absolute
    // first.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool EnsureDefaultContentType(COoxmlPackage& pkg, const char* extension, const char* contentType)
{
    pugi::xml_document* doc = pkg.Xml(QStringLiteral("[Content_Types].xml"));
    if (!doc)
        return false;
    pugi::xml_node types = doc->child("Types");
    if (!types)
        return false;
    // "PNG" counts as "png". Only the extension is compared, so an existing entry keeps its
    // content type even if it differs from the one given.
    for (pugi::xml_node d : types.children("Default"))
        if (QString::fromUtf8(d.attribute("Extension").value()).compare(QString::fromUtf8(extension), Qt::CaseInsensitive) == 0)
            return true;
    pugi::xml_node d = types.prepend_child("Default");
    d.append_attribute("Extension") = extension;
    d.append_attribute("ContentType") = contentType;
    return true;
}

bool AddOverrideContentType(COoxmlPackage& pkg, const QString& part, const char* contentType)
{
    pugi::xml_document* doc = pkg.Xml(QStringLiteral("[Content_Types].xml"));
    pugi::xml_node types = doc ? doc->child("Types") : pugi::xml_node();
    if (!types)
        return false;
    // No search is made for an existing Override, so the caller should add each part just once.
    pugi::xml_node o = types.append_child("Override");
    // Content types name parts with a leading slash and the package without: "word/document.xml"
    // becomes "/word/document.xml".
    o.append_attribute("PartName") = ('/' + part).toUtf8().constData();
    o.append_attribute("ContentType") = contentType;
    return true;
}

QString RelsPartOf(const QString& part)
{
    // Without a slash, lastIndexOf gives -1 and the folder comes out empty: "a.xml" becomes
    // "_rels/a.xml.rels", and an empty part name gives the package's own "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString AddRelationship(COoxmlPackage& pkg, const QString& relsPart, const char* type, const QString& target)
{
    // NewXml replaces a part of the same name, so without this test the existing relationships
    // would be lost.
    if (!pkg.Has(relsPart)) {
        pugi::xml_document& doc = pkg.NewXml(relsPart);
        doc.append_child("Relationships").append_attribute("xmlns") = ns::kRelationships;
    }
    pugi::xml_document* doc = pkg.Xml(relsPart);
    if (!doc)
        return {};
    pugi::xml_node rels = doc->child("Relationships");
    if (!rels)
        return {};
    // The new id is one above the highest number in use: rId1, rId3 and rId7 give rId8, and gaps
    // are not filled. Ids of another form are passed over, and toInt makes "rIdA" count as 0.
    int highest = 0;
    for (pugi::xml_node r : rels.children("Relationship")) {
        const QString id = QString::fromUtf8(r.attribute("Id").value());
        if (id.startsWith(QStringLiteral("rId")))
            highest = std::max(highest, id.mid(3).toInt());
    }
    const QString id = QStringLiteral("rId%1").arg(highest + 1);
    pugi::xml_node r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.toUtf8().constData();
    return id;
}

QString COoxmlPackage::Quoted(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= COoxmlPackage::kMaxPartNameBytes)
        return name;
    qsizetype cut = COoxmlPackage::kMaxPartNameBytes;
    // utf8[cut] is the first byte left out. If it continues a character, the cut moves back to
    // where that character starts: with 200 two-byte characters, byte 255 is a second half, so the
    // cut falls to 254 and 127 characters remain before the ellipsis.
    while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(utf8.left(cut)) + QChar(0x2026);
}

}
