// Binary values of the key store read back as the program's collections, points and
// rectangles. The first byte chooses the value type the store records (binary mostly),
// the rest is the value. A read that fails leaves the caller's data as it was; what a read
// accepts writes and reads back equal.
#include "FuzzEnv.h"
#include "KeyStore.h"
#include "RecordFuzzSupport.h"
#include "Registry.h"

#include <QPoint>
#include <QRect>

using namespace xoqfuzz;

namespace {

const QString kKey = QStringLiteral("Software\\xoq-fuzz");

template <typename T>
void objectRoundTrip(xoq::CRegistry& reg, const T& sentinel)
{
    T value = sentinel;
    if (!reg.ReadObject(QStringLiteral("in"), value)) {
        require(value == sentinel);
        return;
    }
    require(reg.lastType() == xoq::RegType::Binary && reg.lastSize() <= 4096);
    require(reg.WriteObject(QStringLiteral("out"), value));
    // Narrow strings are written wide: the value may outgrow what a read takes.
    const bool fits = reg.lastSize() <= 4096;
    T back = sentinel;
    const bool read = reg.ReadObject(QStringLiteral("out"), back);
    require(read == fits && back == (fits ? value : sentinel));
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    privateHome();
    xoq::CRegistry reg(xoq::HKEY_CURRENT_USER);
    require(reg.CreateKey(xoq::HKEY_CURRENT_USER, kKey));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Types 0 to 7, binary for half the inputs.
    const uint32_t type = (data[0] & 8) ? uint32_t(data[0] & 7) : xoq::RegType::Binary;
    const QByteArray value(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    require(xoq::KeyStore::setValue(xoq::RegRoot::CurrentUser, kKey, QStringLiteral("in"), type, value)
            == xoq::RegStatus::Success);

    xoq::CRegistry reg(xoq::HKEY_CURRENT_USER);
    require(reg.Open(xoq::HKEY_CURRENT_USER, kKey));
    objectRoundTrip(reg, QStringList{QStringLiteral("sentinel")});
    objectRoundTrip(reg, xoq::CRegistry::StringArray{QStringLiteral("sentinel")});
    objectRoundTrip(reg, std::vector<uint8_t>{7});
    objectRoundTrip(reg, std::vector<uint16_t>{7});
    objectRoundTrip(reg, std::vector<uint32_t>{7});

    const QPoint p0(-5, 6);
    QPoint p = p0;
    if (reg.ReadPoint(QStringLiteral("in"), p)) {
        QPoint back = p0;
        require(reg.WritePoint(QStringLiteral("out"), p) && reg.ReadPoint(QStringLiteral("out"), back) && back == p);
    } else {
        require(p == p0);
    }
    const QRect r0(1, 2, 3, 4);
    QRect r = r0;
    if (reg.ReadRect(QStringLiteral("in"), r)) {
        QRect back = r0;
        require(reg.WriteRect(QStringLiteral("out"), r) && reg.ReadRect(QStringLiteral("out"), back) && back == r);
    } else {
        require(r == r0);
    }

    // Plain values: read when they fit the reader's buffer, whatever their type.
    uint32_t dword = 9;
    const bool gotDword = reg.ReadDWORD(QStringLiteral("in"), dword);
    require(gotDword == (value.size() <= 4) && reg.lastSize() == uint32_t(value.size()));
    if (gotDword) {
        uint32_t expected = 0;
        for (qsizetype i = 0; i < value.size(); ++i)
            expected |= uint32_t(uint8_t(value[i])) << (8 * i);
        require(dword == expected);
    } else {
        require(dword == 9);
    }
    QString text = QStringLiteral("sentinel");
    const bool gotText = reg.ReadString(QStringLiteral("in"), text);
    require(gotText == (value.size() <= 200));
    require(gotText ? text.size() <= 100 && !text.contains(QChar(0)) : text == QStringLiteral("sentinel"));
    return 0;
}
