/*
 * Exercises CRegistry and the KeyStore that holds its values: keys are opened, created and
 * deleted, and numbers, strings, collections, rectangles and points are stored. A CRegistry works
 * on the key it has opened or created and reports through lastStatus, lastType and lastSize, which
 * describe recent calls and so are checked before further ones. Where the byte layout matters, the
 * value is fetched through KeyStore::queryValue and compared with bytes spelled out in the test.
 * The tests work below keys named after themselves, so none depends on another's data.
 */
#include "Registry.h"
#include "ByteWriter.h"
#include "KeyStore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// Each test works under its own key of the current user.
class RegistryTest : public ::testing::Test {
protected:
    // Builds the path from the running test's name: key("k") in DwordKeepsAllBits gives
    // XOQ_TEST_DwordKeepsAllBits\k. Repeated calls within a test therefore name the same key.
    QString key(const char* sub) const
    {
        return QString("XOQ_TEST_%1\\%2")
            .arg(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .arg(sub);
    }
};

TEST_F(RegistryTest, LanguageFlagFlow)
{
    const QString k = key("XOQ_LANGUAGE");
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER));
    // Expects the key to be absent, so the test needs a store that holds nothing from an earlier
    // run.
    EXPECT_FALSE(reg.VerifyKey(HKEY_CURRENT_USER, k));
    EXPECT_EQ(reg.lastStatus(), RegStatus::FileNotFound);
    EXPECT_EQ(reg.lastType(), 0u);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, k));
    ASSERT_TRUE(reg.WriteDWORD("LanguageFlag", 1));
    EXPECT_EQ(reg.lastType(), RegType::Dword);
    EXPECT_EQ(reg.lastSize(), 4u);

    // A second object reads the flag, which shows that the value went through the store and was
    // not just remembered by the writer.
    CRegistry again(HKEY_CURRENT_USER);
    // On success VerifyKey also leaves the key open: the reads below work without a call of Open.
    ASSERT_TRUE(again.VerifyKey(HKEY_CURRENT_USER, k));
    // Starts at a value other than the stored one, so a read that succeeds without setting it is
    // noticed.
    uint32_t flag = 7;
    ASSERT_TRUE(again.ReadDWORD("LanguageFlag", flag));
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(again.lastType(), RegType::Dword);
    EXPECT_EQ(again.lastSize(), 4u);
    int32_t signedFlag = 7;
    ASSERT_TRUE(again.ReadDWORD("languageflag", signedFlag)); // names without regard to case
    EXPECT_EQ(signedFlag, 1);
}

TEST_F(RegistryTest, DwordKeepsAllBits)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    ASSERT_TRUE(reg.WriteDWORD("v", 0xFFFFFFFEu));
    int32_t v = 0;
    ASSERT_TRUE(reg.ReadDWORD("v", v));
    // 0xFFFFFFFE is 2^32 - 2, which as a signed 32-bit number is -2: the signed read keeps the
    // bits and does not clamp.
    EXPECT_EQ(v, -2);
    EXPECT_EQ(reg.WriteDWORD(CRegistry::StatusOnly {}, "w", 3), RegStatus::Success);
    EXPECT_EQ(reg.lastType(), RegType::Dword); // the status form records nothing
    uint32_t w = 0;
    ASSERT_TRUE(reg.ReadDWORD("w", w));
    EXPECT_EQ(w, 3u);
}

TEST_F(RegistryTest, StringStoresTextAndNul)
{
    CRegistry reg(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.CreateKey(HKEY_CLASSES_ROOT, key(".qev")));
    // An empty name addresses the key's default value.
    ASSERT_TRUE(reg.WriteString(QString(), "qevfile"));
    EXPECT_EQ(reg.lastType(), RegType::Sz);
    // Seven characters and the NUL make 8 UTF-16 units, or 16 bytes.
    EXPECT_EQ(reg.lastSize(), 16u);
    QString text;
    ASSERT_TRUE(reg.ReadString(QString(), text));
    EXPECT_EQ(text, "qevfile");
    EXPECT_EQ(reg.lastSize(), 16u);

    uint32_t type = 0, size = 0;
    QByteArray data;
    ASSERT_EQ(KeyStore::queryValue(RegRoot::ClassesRoot, key(".qev"), QString(), &type, &data, 100, &size),
        RegStatus::Success);
    // The length is given because the data contains zero bytes; without it the array would end
    // after the "q".
    EXPECT_EQ(data, QByteArray("q\0e\0v\0f\0i\0l\0e\0\0\0", 16));
}

TEST_F(RegistryTest, StringOverTwoHundredBytesIsNotRead)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    // 100 characters and the NUL take 101 * 2 = 202 bytes. With 99 characters it is exactly 200,
    // which is still read, so the limit is inclusive.
    ASSERT_TRUE(reg.WriteString("long", QString(100, u'x'))); // 202 bytes
    QString text = "kept";
    EXPECT_FALSE(reg.ReadString("long", text));
    EXPECT_EQ(reg.lastStatus(), RegStatus::MoreData);
    // A failed read leaves the caller's string untouched.
    EXPECT_EQ(text, "kept");
    ASSERT_TRUE(reg.WriteString("fits", QString(99, u'y'))); // 200 bytes
    ASSERT_TRUE(reg.ReadString("fits", text));
    EXPECT_EQ(text, QString(99, u'y'));
}

TEST_F(RegistryTest, CreateKeyOfExistingKeyOpensIt)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    ASSERT_TRUE(reg.WriteDWORD("v", 42));
    CRegistry other(HKEY_CURRENT_USER);
    // Creating a key that exists must not clear it: the value written through the first object is
    // read through this one.
    ASSERT_TRUE(other.CreateKey(HKEY_CURRENT_USER, key("k")));
    EXPECT_EQ(other.lastStatus(), RegStatus::Success);
    uint32_t v = 0;
    ASSERT_TRUE(other.ReadDWORD("v", v));
    EXPECT_EQ(v, 42u);
}

TEST_F(RegistryTest, CreatedKeysAreVolatile)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("volatile")));
    // The file is read while reg still has the key open, so a created key must reach it without
    // waiting for Close. The content is lowered before the search, so the case in which the name
    // is stored does not matter.
    QFile store(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/xoq/registry.ini");
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().toLower().contains("volatile"));
}

TEST_F(RegistryTest, SubKeysValuesAndDeletion)
{
    CRegistry reg(HKEY_CURRENT_USER);
    // One call creates both levels; the parent is never created by itself.
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("parent\\child")));
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, key("parent")));
    EXPECT_EQ(reg.keyPath(), key("parent"));
    // A sub-key that is not found leaves the object on the parent, from which "child" is then
    // opened.
    EXPECT_FALSE(reg.OpenSubKey("nobody"));
    EXPECT_EQ(reg.lastStatus(), RegStatus::FileNotFound);
    ASSERT_TRUE(reg.OpenSubKey("child"));
    ASSERT_TRUE(reg.WriteDWORD("v", 1));
    EXPECT_TRUE(reg.ValueExists("v"));
    // The value is a DWORD, yet the type is 0: ValueExists tells only whether the value is there,
    // and the type left by the write is gone.
    EXPECT_EQ(reg.lastType(), 0u);
    EXPECT_FALSE(reg.ValueExists("w"));
    ASSERT_TRUE(reg.DeleteValue("v"));
    EXPECT_FALSE(reg.ValueExists("v"));
    EXPECT_FALSE(reg.DeleteValue("v"));
    // A key with sub-keys is refused, so deletion has to go from the child up to the parent.
    EXPECT_FALSE(reg.DeleteKey(HKEY_CURRENT_USER, key("parent"))); // still has a sub-key
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, key("parent\\child")));
    EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, key("parent")));
    EXPECT_FALSE(reg.VerifyKey(HKEY_CURRENT_USER, key("parent")));
}

TEST_F(RegistryTest, ClosedKeyRefusesValueOperations)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    reg.Close();
    EXPECT_FALSE(reg.WriteDWORD("v", 1));
    // After Close the object has no key to work on, so both the write and the read fail, and the
    // read leaves v as it was.
    EXPECT_EQ(reg.lastStatus(), RegStatus::InvalidHandle);
    uint32_t v = 5;
    EXPECT_FALSE(reg.ReadDWORD("v", v));
    EXPECT_EQ(v, 5u);
}

TEST_F(RegistryTest, ObjectsUseTheArchiveLayout)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    ASSERT_TRUE(reg.WriteObject("dw", std::vector<uint32_t> { 1, 0xFFFFFFFF }));
    EXPECT_EQ(reg.lastType(), RegType::Binary);
    // A two-byte count and two elements of four bytes: 2 + 2 * 4 = 10.
    EXPECT_EQ(reg.lastSize(), 10u);
    ASSERT_TRUE(reg.WriteObject("list", QStringList { "ab", QString::fromUtf8("年") }));

    QByteArray data;
    uint32_t type = 0, size = 0;
    ASSERT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, key("k"), "dw", &type, &data, 100, &size),
        RegStatus::Success);
    EXPECT_EQ(data, xoqtest::ByteWriter().u16(2).u32(1).u32(0xFFFFFFFF).bytes());
    ASSERT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, key("k"), "list", &type, &data, 100, &size),
        RegStatus::Success);
    // After the count, each string has the byte 0xFF, the marker 0xFFFE, a one-byte length in
    // characters and its UTF-16 units without a NUL. "ab" takes 1 + 2 + 1 + 4 = 8 bytes and the
    // single character 0x5E74 takes 6, so the value has 16 bytes with the count.
    const QByteArray expected = xoqtest::ByteWriter()
                                    .u16(2)
                                    .u8(0xFF)
                                    .u16(0xFFFE)
                                    .u8(2)
                                    .u16('a')
                                    .u16('b')
                                    .u8(0xFF)
                                    .u16(0xFFFE)
                                    .u8(1)
                                    .u16(0x5E74)
                                    .bytes();
    EXPECT_EQ(data, expected);
}

TEST_F(RegistryTest, ObjectsRoundTrip)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    const std::vector<uint8_t> bytes { 1, 2, 255 };
    const std::vector<uint16_t> words { 7, 65535 };
    const std::vector<uint32_t> dwords { 5, 6, 7, 8 };
    // A length of 300 does not fit in one byte, so this string also tests the longer form of the
    // length field.
    const CRegistry::StringArray strings { "x", QString(300, u'y') };
    const QStringList list { "one", "", "three" };
    ASSERT_TRUE(reg.WriteObject("b", bytes));
    ASSERT_TRUE(reg.WriteObject("w", words));
    ASSERT_TRUE(reg.WriteObject("d", dwords));
    ASSERT_TRUE(reg.WriteObject("s", strings));
    ASSERT_TRUE(reg.WriteObject("l", list));

    // Some targets start with contents, and d is longer than what is read: ReadObject must replace
    // a collection, neither appending to it nor leaving old elements at its end.
    std::vector<uint8_t> b { 9 };
    std::vector<uint16_t> w;
    std::vector<uint32_t> d(10, 1);
    CRegistry::StringArray s;
    QStringList l { "old" };
    ASSERT_TRUE(reg.ReadObject("b", b));
    ASSERT_TRUE(reg.ReadObject("w", w));
    ASSERT_TRUE(reg.ReadObject("d", d));
    ASSERT_TRUE(reg.ReadObject("s", s));
    ASSERT_TRUE(reg.ReadObject("l", l));
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(w, words);
    EXPECT_EQ(d, dwords);
    EXPECT_EQ(s, strings);
    EXPECT_EQ(l, list);
}

TEST_F(RegistryTest, DamagedOrNonBinaryObjectLeavesCollection)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    // A count of 5 with only one element behind it.
    ASSERT_EQ(KeyStore::setValue(RegRoot::CurrentUser, key("k"), "bad", RegType::Binary,
                  xoqtest::ByteWriter().u16(5).u32(1).bytes()),
        RegStatus::Success);
    // The 3 must survive both failed reads, so a damaged value may not leave a partly filled
    // collection behind.
    std::vector<uint32_t> d { 3 };
    EXPECT_FALSE(reg.ReadObject("bad", d));
    EXPECT_EQ(d, std::vector<uint32_t> { 3 });
    ASSERT_TRUE(reg.WriteDWORD("dword", 4));
    // The value exists but has the type DWORD, and ReadObject accepts only binary data.
    EXPECT_FALSE(reg.ReadObject("dword", d));
    EXPECT_EQ(d, std::vector<uint32_t> { 3 });
}

TEST_F(RegistryTest, RectAndPointRoundTrip)
{
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, key("k")));
    QRect r;
    // Sets the four edges themselves, and the same edge numbers are what the stored bytes contain;
    // no width or height is stored.
    r.setCoords(-10, 20, 300, 400);
    ASSERT_TRUE(reg.WriteRect("r", r));
    // A two-byte count of 5 and five four-byte numbers: 2 + 5 * 4 = 22.
    EXPECT_EQ(reg.lastSize(), 22u);
    QByteArray data;
    uint32_t type = 0, size = 0;
    ASSERT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, key("k"), "r", &type, &data, 100, &size),
        RegStatus::Success);
    // top, bottom, left, right, 0
    EXPECT_EQ(data, xoqtest::ByteWriter().u16(5).i32(20).i32(400).i32(-10).i32(300).i32(0).bytes());
    QRect back;
    ASSERT_TRUE(reg.ReadRect("r", back));
    EXPECT_EQ(back, r);

    // The negative coordinate shows that the sign survives storing.
    ASSERT_TRUE(reg.WritePoint("p", QPoint(-3, 9)));
    QPoint p;
    ASSERT_TRUE(reg.ReadPoint("p", p));
    EXPECT_EQ(p, QPoint(-3, 9));
}

}
