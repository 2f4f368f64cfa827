/*
 * Exercises the zip package class under the office writers: opening, reading and editing parts,
 * saving, and the limits on what it accepts. Archives are made with the ZipParts helpers and not
 * with the class under test, and saved files are read back the same way, so an error in the class
 * cannot hide itself. The cases rest on parts being unpacked and parsed only when asked for, which
 * is why opening may succeed where reading a part fails. After a refused open the package has to
 * be empty with the reason in the error string, and after a failed save the old file has to be
 * intact.
 */
#include "ZipParts.h"
#include "output/office/OoxmlPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace xoq::office;

namespace {

using Parts = xoqtest::ZipParts;
using xoqtest::readZip;

// A zip archive made with the archive library directly, as an office program would leave it.
QByteArray makeZip(const Parts& parts, bool withFolderEntry = false)
{
    // The helper writes to a path, so the archive takes a detour through a file. If that file
    // cannot be read the result is empty, and a test that opens it then fails.
    QTemporaryDir dir;
    const QString path = dir.filePath("t.zip");
    xoqtest::writeZip(path, parts, withFolderEntry ? "word" : nullptr);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The least that makes an archive a package here: one without [Content_Types].xml is refused.
const char* kTypes = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

TEST(OoxmlPackage, EditedPartsAreWrittenAndTheOthersKeptByteForByte)
{
    // The length is given because the data has a zero byte inside; without it the string would end
    // after 8 of the 11 bytes.
    const std::string media("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    const QByteArray zip = makeZip({{"[Content_Types].xml", kTypes},
                                    {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body><w:p/></w:body></w:document>"},
                                    {"word/media/a.png", media}},
                                   true);
    COoxmlPackage pkg;
    QString error;
    ASSERT_TRUE(pkg.OpenBytes(zip, &error)) << error.toStdString();
    // The archive also has an entry for the folder word, which must not be listed as a part.
    EXPECT_EQ(pkg.Names(), QStringList({"[Content_Types].xml", "word/document.xml", "word/media/a.png"}));

    pugi::xml_document* doc = pkg.Xml("word/document.xml", &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    // Edits the tree that the package itself holds, so there is no step that hands the change back
    // before Save.
    doc->child("w:document").child("w:body").child("w:p").append_child("w:t").text() = "a < b & \"c\"";
    pkg.SetBytes("word/extra.bin", QByteArray("\0\1", 2));

    QTemporaryDir dir;
    const QString out = dir.filePath("r.docx");
    ASSERT_TRUE(pkg.Save(out, &error)) << error.toStdString();
    const Parts back = readZip(out);
    // Three parts from the archive and the one that was added; the folder entry does not come
    // back.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back.at("word/media/a.png"), media);
    EXPECT_EQ(back.at("[Content_Types].xml"), kTypes);
    EXPECT_EQ(back.at("word/extra.bin"), std::string("\0\1", 2));
    const std::string& xml = back.at("word/document.xml");
    // rfind with position 0 matches only at the very start, where the declaration has to stand.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << xml;
    // In element text only the angle bracket and the ampersand need escaping; the quotes may stay
    // as they are.
    EXPECT_NE(xml.find("<w:t>a &lt; b &amp; \"c\"</w:t>"), std::string::npos) << xml;
}

TEST(OoxmlPackage, RefusesWhatIsNoPackage)
{
    // A zip archive keeps its directory at the end, so the cut archive starts like a good one but
    // has lost the part that lists its entries.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("PK but not a zip at all")},
        {"zip without content types", makeZip({{"word/document.xml", "<a/>"}})},
        {"cut archive", makeZip({{"[Content_Types].xml", kTypes}, {"b.xml", std::string(5000, 'x')}}).left(300)},
    };
    for (const Case& c : cases) {
        COoxmlPackage pkg;
        QString error;
        EXPECT_FALSE(pkg.OpenBytes(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(pkg.Names().isEmpty()) << c.what;
    }
    COoxmlPackage pkg;
    // Called without an error string, which is optional.
    EXPECT_FALSE(pkg.Open(QDir::temp().filePath("no-such-template.dotx")));
}

TEST(OoxmlPackage, MalformedXmlPartIsReportedNotGuessed)
{
    COoxmlPackage pkg;
    // Opening succeeds although the markup breaks off, because parts are not parsed until Xml asks
    // for them.
    ASSERT_TRUE(pkg.OpenBytes(makeZip({{"[Content_Types].xml", kTypes}, {"word/document.xml", "<w:document><w:body>"}})));
    QString error;
    EXPECT_EQ(pkg.Xml("word/document.xml", &error), nullptr);
    EXPECT_TRUE(error.contains("word/document.xml"));
    // A missing part also gives a null pointer, so a caller that must tell the two apart needs the
    // message.
    EXPECT_EQ(pkg.Xml("word/missing.xml"), nullptr);
}

// Text like a sheet's markup, about five to one when packed.
std::string markup(size_t size)
{
    std::string s;
    // A fixed start value gives the same text on every run, so sizes and packing ratios do not
    // vary between runs.
    uint32_t x = 1;
    for (int i = 0; s.size() < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the number is taken from
        // the bits above the lowest eight.
        s += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string((x >> 8) % 1000) + "</v></c>";
    }
    // The loop stops past the wanted size, and the cut may fall inside a tag: this is filler for
    // size tests and not well-formed XML.
    s.resize(size);
    return s;
}

TEST(OoxmlPackage, ArchivesThatWouldUnpackPastTheCapsAreRefused)
{
    constexpr size_t MB = 1024 * 1024;
    // Two caps are told apart. Zeros pack extremely well, so 2 MB of them break the ratio cap,
    // while half a megabyte is small enough to be let through. Markup at five to one passes the
    // ratio even at 4 MB, but 70 parts of 1 MB exceed the 64 MB total.
    struct Case {
        const char* what;
        int parts;
        std::string data;
        const char* refusal;  // in the message; nullptr: opened
    } cases[] = {
        {"a part of zeros", 1, std::string(2 * MB, '\0'), "times its packed size"},
        {"a small part of zeros", 1, std::string(MB / 2, '\0'), nullptr},
        {"a large part of markup", 1, markup(4 * MB), nullptr},
        {"parts of markup past the total", 70, markup(MB), "more than 64 MB"},
        {"parts of zeros past the total", 5, std::string(20 * MB, '\0'), ""},  // either cap may speak first
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString file = dir.filePath("t.zip");
        ASSERT_TRUE(xoqtest::writeZip(file, {{"[Content_Types].xml", kTypes}}));
        // Adds the parts to the archive that already has its content types, so a refusal can only
        // come from their size.
        ASSERT_TRUE(xoqtest::addRepeatedParts(file, c.parts, c.data));
        COoxmlPackage pkg;
        QString error;
        const bool opened = pkg.Open(file, &error);
        if (!c.refusal) {
            EXPECT_TRUE(opened) << c.what << ": " << error.toStdString();
            // Reading the part to its full size shows that an archive within the caps is also
            // unpacked completely.
            EXPECT_EQ(pkg.Bytes("extra/part1.bin").size(), qsizetype(c.data.size())) << c.what;
            continue;
        }
        EXPECT_FALSE(opened) << c.what;
        // Each string contains the empty string, so the last case accepts either message but still
        // has to be refused.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(pkg.Names().isEmpty()) << c.what;
    }
}

// Every part goes into the user's document again, where a program unpacking it takes the
// names as paths: one that leads outside the document's folder, folds into another name
// ("." and empty segments, case where it does not count) or is longer than a file system
// takes is refused.
TEST(OoxmlPackage, TooManyPartsOrANameOutsideThePackageAreRefused)
{
    const std::string longest = "word/" + std::string(250, 'n');  // 255 bytes
    // 2 + 128 one-byte characters and 63 of two bytes make 130 + 126 = 256 bytes in 193
    // characters, so a limit that counted characters would let this name pass.
    std::string wide = "w/" + std::string(128, 'n');
    for (int k = 0; k < 63; ++k)
        wide += "\xc3\xa9";  // two bytes each
    struct Case {
        const char* what;
        // The content types count as a part too: 999 beside them make exactly 1000, the highest
        // number allowed, and 1000 make 1001.
        int repeated;      // small parts beside the content types
        std::vector<std::string> names;  // more parts
        const char* refusal;  // in the message; nullptr: opened
    } cases[] = {
        {"as many parts as a document may have", 999, {}, nullptr},
        {"one part more", 1000, {}, "more than 1000 parts"},
        {"a name going up", 0, {"../evil.xml"}, "\"../evil.xml\" is no path inside the package"},
        {"a name going up from inside", 0, {"word/../../evil.xml"}, "no path inside"},
        {"a folder going up", 0, {"word/../../"}, "no path inside"},
        {"an absolute name", 0, {"/word/document.xml"}, "no path inside"},
        {"a drive", 0, {"C:/evil.xml"}, "no path inside"},
        {"backslashes", 0, {"word\\..\\..\\evil.xml"}, "no path inside"},
        {"dots inside a name", 0, {"word/media/a..b.png", "word/.hidden.xml"}, nullptr},
        {"an empty segment", 0, {"word//x.xml"}, "\"word//x.xml\" is no path inside the package"},
        {"dot segments", 0, {"./word/./x.xml"}, "\"./word/./x.xml\" is no path inside the package"},
        {"a dot segment inside", 0, {"word/./x.xml"}, "no path inside"},
        {"a dot for a name", 0, {"word/."}, "no path inside"},
        {"an empty folder segment", 0, {"word//"}, "no path inside"},
        // Windows drops a segment's trailing dots and blanks: the name would be another's.
        {"a trailing dot", 0, {"word/document.xml."}, "\"word/document.xml.\" is no path inside the package"},
        {"a trailing blank", 0, {"word/document.xml "}, "\"word/document.xml \" is no path inside the package"},
        {"dots for a name", 0, {"word/..."}, "no path inside"},
        {"a folder with a trailing dot", 0, {"word./x.xml"}, "no path inside"},
        {"a folder with a trailing blank", 0, {"word /x.xml"}, "no path inside"},
        {"a folder entry with a trailing dot", 0, {"media./"}, "no path inside"},
        {"dots and blanks inside or before a name", 0, {"word/my part.v2.xml", "word/ lead.xml", "w.x/a.xml"}, nullptr},
        {"a name of 255 bytes", 0, {longest}, nullptr},
        {"a name of 256 bytes", 0, {longest + "n"}, "no path inside"},
        {"a name of 256 bytes in 193 characters", 0, {wide}, "no path inside"},
        {"names differing only in case", 0, {"word/Document.xml", "word/document.xml"},
         "\"word/document.xml\" is no path inside the package: \"word/Document.xml\" names the same file"},
        {"folders differing only in case", 0, {"Word/a.xml", "word/b.xml"}, nullptr},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString file = dir.filePath("t.zip");
        Parts parts{{"[Content_Types].xml", kTypes}};
        for (int k = 1; k <= c.repeated; ++k)
            parts["extra/part" + std::to_string(k) + ".xml"] = "<a/>";
        for (const std::string& name : c.names)
            parts[name] = "<a/>";
        // Parts is keyed by name, so a name given twice would merge into one entry and the case
        // would test fewer parts than it claims.
        ASSERT_EQ(parts.size(), size_t(1 + c.repeated) + c.names.size()) << c.what;
        ASSERT_TRUE(xoqtest::writeStoredZip(file, parts)) << c.what;
        COoxmlPackage pkg;
        QString error;
        const bool opened = pkg.Open(file, &error);
        if (!c.refusal) {
            EXPECT_TRUE(opened) << c.what << ": " << error.toStdString();
            // Every name has to be listed, so an accepted archive cannot have lost a part without
            // notice.
            EXPECT_EQ(pkg.Names().size(), 1 + c.repeated + qsizetype(c.names.size())) << c.what;
            continue;
        }
        EXPECT_FALSE(opened) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(pkg.Names().isEmpty()) << c.what;
    }
}

// A refused name of any length is quoted by its first 255 bytes at most, cut between
// characters.
TEST(OoxmlPackage, ARefusedLongNameIsQuotedByItsBeginningOnly)
{
    const QString pile = QStringLiteral("\u6869");  // three bytes in UTF-8
    // The second name fills the limit exactly, 3 + 252 = 255 bytes, before the ellipsis. The third
    // has 5 + 30 + 9 = 44 bytes and is quoted whole although it is refused as well.
    const struct {
        const char* what;
        QString name;
        QString quoted;
    } cases[] = {
        // 5 + 83 x 3 = 254 bytes; the 84th character would end at byte 257.
        {"a long name", QStringLiteral("word/") + pile.repeated(20000), QStringLiteral("word/") + pile.repeated(83) + QChar(0x2026)},
        {"a long name of one byte characters", QStringLiteral("../") + QString(60000, u'n'),
         QStringLiteral("../") + QString(252, u'n') + QChar(0x2026)},
        {"a short name", QStringLiteral("word/") + pile.repeated(10) + QStringLiteral("/../x.xml"),
         QStringLiteral("word/") + pile.repeated(10) + QStringLiteral("/../x.xml")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath("t.zip");
        ASSERT_TRUE(xoqtest::writeStoredZip(file, {{"[Content_Types].xml", kTypes}, {c.name.toStdString(), "<a/>"}}));
        COoxmlPackage pkg;
        QString error;
        EXPECT_FALSE(pkg.Open(file, &error));
        // The whole message is compared, so nothing of the long name may follow the quoted
        // beginning.
        EXPECT_EQ(error, QStringLiteral("the part name \"%1\" is no path inside the package").arg(c.quoted))
            << error.left(400).toStdString();
    }
}

TEST(OoxmlPackage, ANulInsideAPartNameIsRefused)
{
    // The name is changed in the archive's bytes, in the entry's local header and in the
    // directory, where no checksum covers it.
    QTemporaryDir dir;
    const QString file = dir.filePath("t.zip");
    // The # holds the place of the NUL. Being one byte as well, it can be exchanged without moving
    // any offset in the archive.
    ASSERT_TRUE(xoqtest::writeStoredZip(file, {{"[Content_Types].xml", kTypes}, {"word/evil.xml#.png", "<a/>"}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    QByteArray bytes = stored;
    // Confirms that both copies of the name are found, so that local header and directory are
    // changed alike and still agree.
    ASSERT_EQ(bytes.count("evil.xml#"), 2);
    // The length 9 takes in the zero byte. Read as a C string, the changed name would end at
    // word/evil.xml and pass for a different part.
    bytes.replace("evil.xml#", QByteArray("evil.xml\0", 9));

    COoxmlPackage pkg;
    QString error;
    EXPECT_FALSE(pkg.OpenBytes(bytes, &error));
    EXPECT_TRUE(error.contains("NUL")) << error.toStdString();
    EXPECT_TRUE(pkg.Names().isEmpty());
    // The unchanged archive opens in the same object, so the refusal came from the NUL alone and
    // left the package usable.
    ASSERT_TRUE(pkg.OpenBytes(stored, &error)) << error.toStdString();
    EXPECT_TRUE(pkg.Has("word/evil.xml#.png"));
}

TEST(OoxmlPackage, PartsNobodyReadsGoBackAsTheyWerePacked)
{
    // Packed at level 1: a part inflated and packed again would come out otherwise.
    const std::string media = markup(300000), notes = markup(5000), page = "<w:document xmlns:w=\"urn:w\"/>";
    QTemporaryDir dir;
    const QString in = dir.filePath("in.zip"), out = dir.filePath("out.docx");
    // The last argument is the packing level, chosen to differ from what a save would produce on
    // its own.
    ASSERT_TRUE(xoqtest::writeZip(in, {{"[Content_Types].xml", kTypes}, {"word/document.xml", page},
                                       {"word/media/big.bin", media}, {"word/notes.xml", notes}},
                                  nullptr, 1));
    COoxmlPackage pkg;
    QString error;
    ASSERT_TRUE(pkg.Open(in, &error)) << error.toStdString();
    ASSERT_NE(pkg.Xml("word/document.xml"), nullptr);
    // Xml is called a second time for the same part and has to return the same tree, or this edit
    // would be missing from the saved file.
    pkg.Xml("word/document.xml")->document_element().append_child("w:body");
    EXPECT_EQ(pkg.Bytes("word/notes.xml").toStdString(), notes);  // read, not changed
    ASSERT_TRUE(pkg.Save(out, &error)) << error.toStdString();

    for (const char* part : {"word/media/big.bin", "word/notes.xml"}) {
        // Takes the packed bytes as they lie in the archive, without inflating them.
        const std::string packed = xoqtest::packedPart(in, part);
        ASSERT_FALSE(packed.empty()) << part;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary data.
        EXPECT_TRUE(packed == xoqtest::packedPart(out, part)) << part;
    }
    const Parts back = readZip(out);
    // Equal packed bytes are of use only if the entry around them is right too, so the parts are
    // also unpacked and compared.
    EXPECT_EQ(back.at("word/media/big.bin"), media);
    EXPECT_EQ(back.at("word/notes.xml"), notes);
    EXPECT_NE(back.at("word/document.xml").find("<w:body"), std::string::npos);
}

TEST(OoxmlPackage, ADamagedPartIsReportedWhenItIsRead)
{
    // Stored, so that one byte of its text can be changed in the archive behind its checksum.
    QTemporaryDir dir;
    const QString file = dir.filePath("t.zip");
    const std::string page = "<w:document xmlns:w=\"urn:w\"><w:body>UNIQUE-TEXT</w:body></w:document>";
    ASSERT_TRUE(xoqtest::writeStoredZip(file, {{"[Content_Types].xml", kTypes}, {"word/document.xml", page}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("UNIQUE-TEXT");
    ASSERT_GT(at, 0);
    // Turns UNIQUE into XNIQUE. The markup stays well-formed, so only the checksum can give the
    // damage away.
    bytes[at] = 'X';

    COoxmlPackage pkg;
    QString error;
    // Opening does not check the parts' data, so it succeeds; the damage is found at the first
    // read.
    ASSERT_TRUE(pkg.OpenBytes(bytes, &error)) << error.toStdString();
    EXPECT_EQ(pkg.Xml("word/document.xml", &error), nullptr);
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    // Bytes has no error to return here and answers with an empty array, not with the damaged
    // text.
    EXPECT_TRUE(pkg.Bytes("word/document.xml").isEmpty());
    // One damaged part does not make the others unreadable.
    EXPECT_NE(pkg.Xml("[Content_Types].xml"), nullptr);
}

TEST(OoxmlPackage, AFailedSaveLeavesTheOldFile)
{
    COoxmlPackage pkg;
    ASSERT_TRUE(pkg.OpenBytes(makeZip({{"[Content_Types].xml", kTypes}})));
    // At about five to one this packs to roughly 40,000 bytes, well above the 4096 that the file
    // size cap below allows.
    pkg.SetBytes("word/media/a.bin", QByteArray::fromStdString(markup(200000)));
    QTemporaryDir dir;
    EXPECT_FALSE(pkg.Save(dir.filePath("no/such/folder/r.docx")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/such/folder/r.docx")));

    // The old file in place and the disk full halfway through the new one (a cap on the
    // size of files this process writes, which holds for the superuser too).
    const QString target = dir.filePath("r.docx");
    const QByteArray old("the report as it was");
    {
        // The block closes the file, so the old contents are on disk before the save.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the cap. Ignored, it lets the
    // write fail with an error that Save can report.
    const sighandler_t handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an ordinary process may raise it again up to the
    // unchanged hard limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    // The result is kept and checked only after limit and handler are restored: a fatal assertion
    // in between would leave the cap in force for the tests that follow.
    const bool saved4k = pkg.Save(target, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved4k);
    EXPECT_FALSE(error.isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Hidden files are listed too, so a temporary file with a leading dot would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"r.docx"})) << "no partial file is left";
    // Once there is room, the same package replaces it.
    ASSERT_TRUE(pkg.Save(target, &error)) << error.toStdString();
    // 200000 is the size of the unpacked part, so the second save wrote it in full.
    EXPECT_EQ(readZip(target).at("word/media/a.bin").size(), 200000u);

    // A folder in the way of the target: nothing is written and the folder stays.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("d.docx")));
    // Must fail without replacing the folder, even though the folder is empty.
    EXPECT_FALSE(pkg.Save(dir.filePath("d.docx")));
    EXPECT_TRUE(QFileInfo(dir.filePath("d.docx")).isDir());
}

TEST(OoxmlPackage, XmlSafeTextDropsOnlyWhatXmlCannotHold)
{
    struct Case {
        // Control characters other than tab, line feed and carriage return go, as do U+FFFE,
        // U+FFFF and surrogates without a partner. A surrogate pair is one valid character and
        // stays.
        QString in, out;
    } cases[] = {
        {QString::fromUtf8("桩号 1-2\tA\r\n"), QString::fromUtf8("桩号 1-2\tA\r\n")},
        {QString("a") + QChar(0x01) + "b" + QChar(0x1F) + QChar(0x0B), "ab"},
        {QString("x") + QChar(0xFFFE) + QChar(0xFFFF), "x"},
        {QString("p") + QChar(0xD83D) + "q", "pq"},                              // lone high surrogate
        {QString("p") + QChar(0xDE00), "p"},                                    // lone low surrogate
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},  // a pair stays
        {"<&>\"'", "<&>\"'"},  // escaping is the writer's work, nothing is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlSafeText(c.in), c.out) << c.in.toStdString();

    // What comes out is written into a part that parses again.
    COoxmlPackage pkg;
    // The temporary string lives until the end of this statement, and pugixml copies the text, so
    // c_str() may be passed directly.
    pkg.NewXml("a.xml").append_child("t").text() = XmlSafeUtf8(QString("<") + QChar(0x07) + "&").c_str();
    COoxmlPackage again;
    // Goes through the serialized bytes, so the second package parses what the first would save
    // and does not share its tree.
    again.SetBytes("a.xml", pkg.Bytes("a.xml"));
    ASSERT_NE(again.Xml("a.xml"), nullptr);
    // The control character is gone, while the two markup characters were escaped on writing and
    // come back unchanged.
    EXPECT_STREQ(again.Xml("a.xml")->child("t").text().get(), "<&");
}

TEST(OoxmlPackage, RelationshipsAndContentTypesAreAddedOnce)
{
    COoxmlPackage pkg;
    ASSERT_TRUE(pkg.OpenBytes(makeZip(
        {{"[Content_Types].xml", kTypes},
         {"word/_rels/document.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId3\" Type=\"t\" Target=\"styles.xml\"/><Relationship Id=\"rId9\" Type=\"t\" Target=\"x.xml\"/>"
          "</Relationships>"}})));
    // The new id is one above the highest in use, 9 + 1 = 10. Counting the two entries instead
    // would give rId3, which is taken.
    EXPECT_EQ(AddRelationship(pkg, "word/_rels/document.xml.rels", ns::kImageRel, "media/p1.png"), QString("rId10"));
    EXPECT_EQ(AddRelationship(pkg, "word/_rels/document.xml.rels", ns::kImageRel, "media/p2.png"), QString("rId11"));
    // There is no relationships part for this header yet, so it is created and numbering starts at
    // 1.
    EXPECT_EQ(AddRelationship(pkg, "word/_rels/header1.xml.rels", ns::kImageRel, "media/p3.png"), QString("rId1"));

    ASSERT_TRUE(EnsureDefaultContentType(pkg, "png", "image/png"));
    // Extensions are compared without regard to case: PNG is already covered by png, so the call
    // succeeds and adds nothing.
    ASSERT_TRUE(EnsureDefaultContentType(pkg, "PNG", "image/png"));
    const QByteArray types = pkg.Bytes("[Content_Types].xml");
    EXPECT_EQ(types.count("Extension=\"png\""), 1) << types.toStdString();
    EXPECT_EQ(types.count("Extension=\"PNG\""), 0);
}

}
