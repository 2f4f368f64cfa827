// The four embedded language tables: byte layout, keys, the differences between the
// versions for US-English (1033) and Chinese (2052) systems, and formats that take the same
// arguments in both languages.
#include "ProfileFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

using xoq::ProfileFile;

namespace {

// Messages are numbered from 0 to 297, so 298 itself is the first number that no table holds.
constexpr int kMessageCount = 298;

struct TableFile {
    const char* version;  // "1033" or "2052"
    const char* table;    // "Ch" or "Eng"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableFile. Without it a failing case would print its parameter as raw bytes.
void PrintTo(const TableFile& f, std::ostream* os)
{
    *os << f.version << "/Language_" << f.table << ".ini";
}

const TableFile kFiles[] = {{"1033", "Ch"}, {"1033", "Eng"}, {"2052", "Ch"}, {"2052", "Eng"}};

// Builds for example ":/lang/2052/Language_Eng.ini". Both values go into one arg() call, which
// fills the places in a single pass.
QString resourcePath(const char* version, const char* table)
{
    return QStringLiteral(":/lang/%1/Language_%2.ini").arg(QLatin1String(version),
                                                           QLatin1String(table));
}

// The dialog keys both tables must hold: caption (where the dialog has one) and control ids.
struct DialogKeys {
    // Becomes the number in the key: 100 with control 1319 gives IDD100_1319, and with title set
    // also IDD100_Title.
    int idd;
    bool title;
    std::vector<int> controls;
};

// The order of the ids has no effect, since they end up in a set. A dialog without a caption has
// false here, and a title key for it in a table is then reported as unexpected.
const std::vector<DialogKeys> kDialogKeys = {
    {100, true, {1319, 1321, 1, 1322}},
    {130, true, {1083, 1084, 1, 2, 1338, 1339, 1340, 1341, 1342, 1343, 1359, 1321, 1346, 1347,
                 1348, 1349, 1355, 1356, 1357, 1358, 1360, 1361, 1362, 1363, 1334, 1335, 1350,
                 1352, 1353, 1354, 1370, 1367, 1368, 1369, 1364, 1373, 1371, 1372, 1336, 1365,
                 1337, 1351, 1345, 1374, 1366, 1290}},
    {139, true, {1027, 1028, 1299, 1300, 1029, 1030, 1034, 1035, 1031, 1032, 1033, 1086, 1281,
                 1282, 1085, 1295, 1087, 1298, 1, 2, 1325, 1327, 1328, 1323, 1331, 1329, 1330,
                 1326, 1332, 1333, 1303, 1315, 1317, 1479, 1481}},
    {145, true, {1109, 1108, 1110, 1111, 1113, 1112, 1292, 1054, 1055, 1056, 1, 2, 1378, 1379}},
    {146, true, {1, 2, 65535, 1057, 1058, 1059, 1060}},
    {151, false, {1172, 1173, 1083, 1185, 1465, 1460, 1462, 1464, 1461, 1463, 1468, 1343, 1316,
                  1337, 1467, 1459, 1469, 1383, 1470, 1473, 1376, 1377, 1472, 1471, 1474, 1476,
                  1338, 1412, 1475, 1478, 1486, 1489}},
    {153, true, {1, 2, 65535, 1034, 1035, 1494, 1495, 1496}},
    {154, true, {1338, 1389, 1390, 1391, 1355, 1356, 1357, 1358, 1394, 1395, 1396, 1399, 1398,
                 1397, 1388, 1392, 1393, 1113, 1400, 1401, 1402, 1403, 1404}},
    {161, true, {1, 2}},
    {165, true, {1285, 1, 2, 1405, 1412, 1413, 1414, 1415, 1410, 1409, 1406, 1417, 1411, 1407,
                 1416, 1408}},
    {169, true, {1204, 1203, 1205, 1206, 1207, 1208, 1200, 1201, 1231, 1232, 1420, 1421, 1422,
                 1423, 1424, 1425, 1426, 1429, 1430, 1386, 1428, 1431, 1427, 1432, 1433, 1434,
                 1436, 1435, 1437, 1283, 1297}},
    {170, true, {1235, 1240, 1245, 1442, 1438, 1446, 1440, 1439, 1441, 1443, 1444, 1445, 1447,
                 1448, 1449, 1450}},
    {171, true, {1262, 1263, 1267, 1264, 1265, 1266, 1256, 1257, 1258, 1255, 1259, 1451, 1452,
                 1453, 1454, 1455, 1456, 1457, 1458, 1491}},
    {177, true, {1, 2, 65535}},
    {178, true, {1, 2, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312, 1318, 1488, 1493}},
    {179, true, {1, 2, 1313, 1314, 1355, 1356}},
};

// Builds the complete set of keys for [String]. The tests use it in two ways: to compare it with
// the keys found in the raw text, and to look up each value through the profile reader.
QSet<QString> expectedStringKeys(bool chinese)
{
    QSet<QString> keys;
    for (const DialogKeys& d : kDialogKeys) {
        if (d.title)
            keys.insert(QStringLiteral("IDD%1_Title").arg(d.idd));
        for (int id : d.controls)
            keys.insert(QStringLiteral("IDD%1_%2").arg(d.idd).arg(id));
    }
    // This one key belongs to the Chinese tables only; in an English table it counts as
    // unexpected.
    if (chinese)
        keys.insert(QStringLiteral("IDD100_1483"));
    return keys;
}

// Returns an empty array when the resource cannot be opened, so a caller cannot tell a missing
// file from an empty one.
QByteArray readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Skips the two bytes of the byte-order mark and takes the rest as UTF-16 units, so 22 bytes give
// 10 characters. Needs at least those two bytes and an even size. The units are read in the byte
// order of the host, which fits an FF FE file on a little-endian machine. The characters are
// copied, so the result may outlive raw.
QString decoded(const QByteArray& raw)
{
    return QString(reinterpret_cast<const QChar*>(raw.constData() + 2), (raw.size() - 2) / 2);
}

// Group 1 is the whole key, 2 the dialog number, 3 the control id or Title, 4 the message number
// and 5 the value. Either group 2 or group 4 is empty, and the tests tell the two kinds of key
// apart by that. A key with nothing after the '=' does not match at all.
const QRegularExpression kKeyLine(QStringLiteral("^(IDD(\\d+)_(Title|\\d+)|MSG_(\\d+))=(.+)$"));

// The argument conversions of a printf format, in order; "%%" takes none. A '%' that starts
// no conversion the checked formatter accepts is returned as "?" so that it shows up.
QStringList conversions(const QString& format)
{
    // Anchored at the '%', then flags, width, precision, length and the conversion letter. A '*'
    // for width or precision is not accepted, so such a format shows up as "?".
    static const QRegularExpression conv(
        QStringLiteral("^%[-+ #0]*\\d*(\\.\\d*)?(hh|h|ll|l)?[diuxXcfeEgGs]"));
    QStringList out;
    for (qsizetype i = format.indexOf(u'%'); i >= 0; i = format.indexOf(u'%', i)) {
        // Must come before the match, and must skip both characters: otherwise the second '%' of
        // "%%d" would be taken as the start of "%d".
        if (format.mid(i, 2) == QLatin1String("%%")) {
            i += 2;
            continue;
        }
        const QRegularExpressionMatch m = conv.match(format.mid(i));
        out << (m.hasMatch() ? m.captured() : QStringLiteral("?"));
        // After a bad '%' only that one character is skipped, so a good conversion right behind it
        // is still found.
        i += m.hasMatch() ? m.capturedLength() : 1;
    }
    return out;
}

// A table copied out of the resources, read with the program's profile reader.
class TableCopy {
public:
    // The reader works on a path, so the bytes are written unchanged to a file in a temporary
    // directory. The file object closes at the end of the constructor, which flushes the data
    // before the first lookup.
    TableCopy(const char* version, const char* table)
    {
        path_ = dir_.filePath(QStringLiteral("Language_%1.ini").arg(QLatin1String(table)));
        const QByteArray raw = readResource(resourcePath(version, table));
        QFile f(path_);
        // The checks run from left to right: nothing is opened when the resource was empty, and a
        // short write counts as a failure. Callers must test ok() before they trust a lookup.
        ok_ = !raw.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(raw) == raw.size();
    }
    bool ok() const { return ok_; }
    QString msg(int n) const
    {
        return ProfileFile::getString(path_, QStringLiteral("MSG"), QStringLiteral("MSG_%1").arg(n));
    }
    QString string(const QString& key) const
    {
        return ProfileFile::getString(path_, QStringLiteral("String"), key);
    }

private:
    // Removes the directory and the copy when the object goes away, so it has to live as long as
    // lookups are made.
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
};

// Runs each TEST_P below once for each entry of kFiles, so a rule checked here holds for the four
// tables alike.
class LanguageFileTest : public ::testing::TestWithParam<TableFile> {
protected:
    QString path() const { return resourcePath(GetParam().version, GetParam().table); }
    // Compares the text; a plain == on two const char* would compare addresses.
    bool chinese() const { return QLatin1String(GetParam().table) == QLatin1String("Ch"); }
};

TEST_P(LanguageFileTest, IsUtf16WithBomAndCrLfOnly)
{
    const QByteArray raw = readResource(path());
    // Stops here when the resource is missing or holds nothing but the mark, because the indexing
    // and decoding below need the bytes.
    ASSERT_GT(raw.size(), 2) << path().toStdString();
    EXPECT_EQ(uchar(raw[0]), 0xFF);
    EXPECT_EQ(uchar(raw[1]), 0xFE);
    ASSERT_EQ(raw.size() % 2, 0);
    const QString text = decoded(raw);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each half of a line end checks for its partner, so both a CR without LF and an LF
        // without CR are found.
        if (text[i] == u'\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "lone CR at " << i;
        }
        if (text[i] == u'\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == u'\r') << "lone LF at " << i;
        }
    }
    // With no line end after the last line, splitting at CR LF leaves no empty last element, which
    // the layout test would report as a blank line.
    EXPECT_FALSE(text.endsWith(u'\n')) << "line end after the last line";
    // decoded() has already dropped the leading mark, so one found here is an extra one inside the
    // text.
    EXPECT_FALSE(text.contains(QChar(0xFEFF))) << "second byte-order mark";
}

// Walks the lines once with three pieces of state: the current section, the dialog of the last
// key, and whether the line before was blank.
TEST_P(LanguageFileTest, StringBeforeMsgWithDialogGroupsSeparatedByBlankLines)
{
    const QStringList lines = decoded(readResource(path())).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.front(), QStringLiteral("[String]"));
    QStringList sections;
    QString section, lastDialog;
    bool afterBlank = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty()) {
            // The flag is still set only if the previous line was blank too, as section and key
            // lines clear it.
            EXPECT_FALSE(afterBlank) << "two blank lines before line " << i + 1;
            EXPECT_TRUE(i > 0 && i + 1 < lines.size()) << "blank first or last line";
            afterBlank = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            sections << line;
            section = line;
            // The first section opens the file, so only later ones need a blank line above them.
            EXPECT_TRUE(sections.size() == 1 || afterBlank) << "no blank line before " << line.toStdString();
            afterBlank = false;
            continue;
        }
        const QRegularExpressionMatch m = kKeyLine.match(line);
        ASSERT_TRUE(m.hasMatch()) << "not a key line (comment?): " << line.toStdString();
        if (section == QLatin1String("[String]")) {
            // Group 2 is empty for a message key, so a MSG_ line placed under [String] stops the
            // test.
            ASSERT_FALSE(m.captured(2).isEmpty()) << line.toStdString();
            const QString dialog = m.captured(2);
            // The first dialog key has no predecessor to compare with and is left out of the
            // check.
            if (!lastDialog.isEmpty()) {
                // Works in both directions: going from IDD100 to IDD130 needs a blank line, and
                // two keys of IDD130 must not have one between them.
                EXPECT_EQ(afterBlank, dialog != lastDialog) << "at " << line.toStdString();
            }
            lastDialog = dialog;
        } else {
            ASSERT_FALSE(m.captured(4).isEmpty()) << "dialog key in [MSG]: " << line.toStdString();
            EXPECT_FALSE(afterBlank) << "blank line inside [MSG] before " << line.toStdString();
        }
        afterBlank = false;
    }
    // Comparing the whole list settles the names, the order and that neither section is repeated.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("[String]"), QStringLiteral("[MSG]")}));
}

// There must be 298 different numbers, and each must be below 298. The pattern admits digits only,
// so none is negative, and together this leaves exactly 0 to 297 without a gap.
TEST_P(LanguageFileTest, HoldsEveryMessageExactlyOnce)
{
    std::map<int, int> count;
    for (const QString& line : decoded(readResource(path())).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = kKeyLine.match(line);
        if (m.hasMatch() && !m.captured(4).isEmpty())
            ++count[m.captured(4).toInt()];
    }
    ASSERT_EQ(count.size(), size_t(kMessageCount));
    for (const auto& [n, c] : count) {
        EXPECT_LT(n, kMessageCount);
        EXPECT_EQ(c, 1) << "MSG_" << n;
    }
}

// Works on the raw lines, where a repeated key is still visible. The set drops repeats, so they
// are looked for before each insert.
TEST_P(LanguageFileTest, HoldsExactlyTheDialogKeys)
{
    QSet<QString> keys;
    for (const QString& line : decoded(readResource(path())).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = kKeyLine.match(line);
        if (m.hasMatch() && m.captured(4).isEmpty()) {
            EXPECT_FALSE(keys.contains(m.captured(1))) << "twice: " << m.captured(1).toStdString();
            keys.insert(m.captured(1));
        }
    }
    const QSet<QString> expected = expectedStringKeys(chinese());
    // The two loops check the two directions one key at a time, so a failure names the key instead
    // of printing two large sets.
    for (const QString& k : expected)
        EXPECT_TRUE(keys.contains(k)) << "missing " << k.toStdString();
    for (const QString& k : keys)
        EXPECT_TRUE(expected.contains(k)) << "unexpected " << k.toStdString();
}

// Goes through the profile reader instead of the raw text, so it also covers how the program gets
// at the values. A value of blanks alone counts as empty.
TEST_P(LanguageFileTest, EveryValueReadsAsText)
{
    TableCopy copy(GetParam().version, GetParam().table);
    ASSERT_TRUE(copy.ok());
    for (const QString& key : expectedStringKeys(chinese()))
        EXPECT_FALSE(copy.string(key).trimmed().isEmpty()) << key.toStdString();
    for (int n = 0; n < kMessageCount; ++n)
        EXPECT_FALSE(copy.msg(n).trimmed().isEmpty()) << "MSG_" << n;
    // One number past the end must read as empty, so the table does not go on beyond the expected
    // count.
    EXPECT_TRUE(copy.msg(kMessageCount).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllTables, LanguageFileTest, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<TableFile>& info) {
                             // Gives names such as Ch1033 and Eng2052. GoogleTest wants unique
                             // names of letters, digits and underscores, so the form with a slash
                             // from PrintTo would not do here.
                             return std::string(info.param.table) + info.param.version;
                         });

// The same table in its two versions. They are held by pointer because a TableCopy owns a
// temporary directory and cannot be copied.
struct Versions {
    std::unique_ptr<TableCopy> us, cn;  // 1033 and 2052
};

// Does not check that the copies succeeded; each test asserts ok() on both before it reads from
// them.
Versions load(const char* table)
{
    Versions v{std::make_unique<TableCopy>("1033", table), std::make_unique<TableCopy>("2052", table)};
    return v;
}

// Within a table the two versions differ only in the listed messages, and all dialog texts
// are the same.
TEST(LanguageTableVersions, DifferOnlyInTheListedMessages)
{
    const std::map<QString, QSet<int>> differing = {
        {QStringLiteral("Ch"), {106, 188, 173, 222, 223}},
        {QStringLiteral("Eng"), {106, 188, 215, 216, 217, 218, 219, 220, 224, 225, 226, 227, 228}},
    };
    for (const auto& [table, listed] : differing) {
        // Keeps the bytes alive, since name.constData() is used by load() and again in the
        // messages below.
        const QByteArray name = table.toLatin1();
        const Versions v = load(name.constData());
        ASSERT_TRUE(v.us->ok() && v.cn->ok());
        // Equality with the list works both ways: an unlisted message that differs fails, and so
        // does a listed one that is the same in both versions.
        for (int n = 0; n < kMessageCount; ++n)
            EXPECT_EQ(v.us->msg(n) != v.cn->msg(n), listed.contains(n))
                << name.constData() << " MSG_" << n << ": " << v.us->msg(n).toStdString()
                << " / " << v.cn->msg(n).toStdString();
        for (const QString& key : expectedStringKeys(table == QLatin1String("Ch")))
            EXPECT_EQ(v.us->string(key), v.cn->string(key)) << key.toStdString();
    }
}

TEST(LanguageTableVersions, IntervalLineAndPileFileFilter)
{
    for (const char* table : {"Ch", "Eng"}) {
        const Versions v = load(table);
        ASSERT_TRUE(v.us->ok() && v.cn->ok());
        const QString us106 = v.us->msg(106);
        // The only conversion is a number without decimals. The other version has one decimal, so
        // 12.34 would print as 12 in one and 12.3 in the other.
        EXPECT_EQ(conversions(us106), QStringList{QStringLiteral("%-.0f")}) << table;
        // replace() changes the string it is called on, so it works on a copy of us106.
        EXPECT_EQ(v.cn->msg(106), QString(us106).replace(QStringLiteral("%-.0f"), QStringLiteral("%-.1f")));

        const QString us188 = v.us->msg(188);
        EXPECT_TRUE(us188.contains(QStringLiteral("(*.QEV)|*.QEV"))) << table;
        EXPECT_TRUE(us188.endsWith(QStringLiteral("||"))) << table;
        EXPECT_FALSE(us188.contains(QStringLiteral("PTE"))) << table;
        // The closing "||" is cut off, then a '|', the second filter and a new "||" are added, so
        // "...|*.QEV||" becomes "...|*.QEV|PIT文件(*.PTE)|*.PTE||".
        EXPECT_EQ(v.cn->msg(188),
                  us188.chopped(2) + QString::fromUtf8("|PIT文件(*.PTE)|*.PTE||")) << table;
    }
}

TEST(LanguageTableVersions, ChinesePouringDateSmoothingAndRotation)
{
    const Versions v = load("Ch");
    ASSERT_TRUE(v.us->ok() && v.cn->ok());
    EXPECT_EQ(v.us->msg(173), QString::fromUtf8("浇筑日期"));
    EXPECT_EQ(v.cn->msg(173), QString::fromUtf8("成桩日期"));

    // The trimmed text is the common base, and the blanks are then added back by hand: three for
    // 1033 and two for 2052. Since trimming also takes leading blanks, the comparisons fail if a
    // message starts with one.
    const QString smooth = v.cn->msg(222).trimmed();
    EXPECT_EQ(v.us->msg(222), smooth + QStringLiteral("   "));
    EXPECT_EQ(v.cn->msg(222), smooth + QStringLiteral("  "));

    const QString rotation = v.cn->msg(223).trimmed();
    EXPECT_TRUE(rotation.endsWith(QStringLiteral("%d"))) << rotation.toStdString();
    EXPECT_FALSE(rotation.contains(QChar(0xFF05)));
    // U+FF05 is the full-width percent sign. It is a different character from '%', so it starts no
    // conversion and needs no doubling in the format.
    EXPECT_EQ(v.us->msg(223), rotation + QChar(0xFF05) + QStringLiteral("   "));
    EXPECT_EQ(v.cn->msg(223), rotation + QStringLiteral("  "));
}

TEST(LanguageTableVersions, EnglishPrintedLinesUseFullWidthColonOnChineseSystems)
{
    const Versions v = load("Eng");
    ASSERT_TRUE(v.us->ok() && v.cn->ok());
    for (int n : {215, 216, 217, 218, 219, 220, 224, 225, 226, 227, 228}) {
        const QString us = v.us->msg(n);
        const qsizetype colon = us.indexOf(u':');
        // Without a colon the index is -1, which the replace below could not use; 0 would mean
        // that there is no label before it.
        ASSERT_GT(colon, 0) << "MSG_" << n;
        // Also fails when the message holds no '%' at all, because indexOf then gives -1.
        EXPECT_LT(colon, us.indexOf(u'%')) << "MSG_" << n << " colon after the label";
        // Only the first colon is exchanged, for the full-width U+FF1A; anything after it must be
        // the same in both versions.
        EXPECT_EQ(v.cn->msg(n), QString(us).replace(colon, 1, QChar(0xFF1A))) << "MSG_" << n;
    }
    // The rotation format takes one integer and prints a percent sign in both versions.
    EXPECT_EQ(v.us->msg(223), QStringLiteral("RO:%d%%"));
    EXPECT_EQ(v.cn->msg(223), QStringLiteral("RO:%d%%"));
}

// A format from the table must take the same arguments in either language, or switching the
// language would feed a format the wrong arguments.
TEST(LanguageTableFormats, ConversionsAreWellFormedAndAgreeBetweenLanguages)
{
    for (const char* version : {"1033", "2052"}) {
        const TableCopy ch(version, "Ch"), eng(version, "Eng");
        ASSERT_TRUE(ch.ok() && eng.ok());
        for (int n = 0; n < kMessageCount; ++n) {
            // The lists hold the conversions as written, so the comparison is stricter than
            // argument types alone: "%5.1f" against "%.1f" is a mismatch too, and so is a
            // different order.
            const QStringList c = conversions(ch.msg(n)), e = conversions(eng.msg(n));
            EXPECT_FALSE(c.contains(QStringLiteral("?"))) << version << " Ch MSG_" << n;
            EXPECT_FALSE(e.contains(QStringLiteral("?"))) << version << " Eng MSG_" << n;
            EXPECT_EQ(c, e) << version << " MSG_" << n << ": " << ch.msg(n).toStdString()
                            << " / " << eng.msg(n).toStdString();
        }
    }
}

// Checks the helper itself on fixed strings, since the test above can find only what conversions()
// reports.
TEST(LanguageTableFormats, ConversionScannerFindsMismatches)
{
    EXPECT_EQ(conversions(QStringLiteral("RO:%d%%")), QStringList{QStringLiteral("%d")});
    // "%%" is skipped, "-." is plain text and "%d" is the one conversion. With 2 as argument the
    // output is "Length:%-.2fm", which is a format again.
    EXPECT_EQ(conversions(QStringLiteral("Length:%%-.%dfm")), QStringList{QStringLiteral("%d")});
    // The blanks after the last '%' pass as flags, but no conversion letter follows, so it is
    // reported.
    EXPECT_EQ(conversions(QStringLiteral("RO:%d%   ")), (QStringList{QStringLiteral("%d"), QStringLiteral("?")}));
    EXPECT_EQ(conversions(QStringLiteral("%*d")), QStringList{QStringLiteral("?")});
    EXPECT_EQ(conversions(QStringLiteral("%05.3f\"")), QStringList{QStringLiteral("%05.3f")});
}

// Values whose blanks or tab at the ends belong to the text are stored so that the profile
// reader keeps them.
TEST(LanguageTableValues, EdgeBlanksSurviveTheReader)
{
    struct Case {
        const char* version;
        const char* table;
        int message;
        const char* text;  // UTF-8
    };
    // The texts are compared whole and untrimmed, so a lost blank or tab at either end fails. In
    // the row for 143, "\\n" is a backslash and an n, which the reader must hand on as two
    // characters and not as a line end.
    const Case cases[] = {
        {"1033", "Eng", 229, " No. "},
        {"2052", "Eng", 36, " 1"},
        {"1033", "Eng", 274, " The body of the pile is integrated. "},
        {"2052", "Eng", 60, " Pile Name: %s"},
        {"1033", "Eng", 209, "Tester:       Approver:       Calculater:        Date:\t"},
        {"2052", "Ch", 209, "检测：       审核：       计算：      日期：\t年   月   日"},
        {"1033", "Eng", 110, "Analog Filter: %s#换行符#"},
        {"1033", "Eng", 143, "Waveform data:\\n#换行符#"},
    };
    for (const Case& c : cases) {
        const TableCopy copy(c.version, c.table);
        ASSERT_TRUE(copy.ok());
        EXPECT_EQ(copy.msg(c.message), QString::fromUtf8(c.text))
            << c.version << " " << c.table << " MSG_" << c.message;
    }
}

}
