// The print-parameter block of the settings file. A block the reader accepts has valid
// items and writes back as the bytes it was read from (fields beyond a short block keep
// their defaults); a block it refuses cannot be written at all.
#include "PrnPara.h"
#include "RecordFuzzSupport.h"

using namespace xoqfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray block = inputBytes(data, size);
    xoq::CPrnPara p;
    bool ok = false;
    withLoad(block, [&](xoq::Archive& ar) { ok = p.Read(ar); });
    require(ok == p.ItemsValid());
    if (!ok) {
        bool refused = false;
        QByteArray written;
        try {
            written = stored([&](xoq::Archive& ar) { p.Write(ar); });
        } catch (const xoq::ArchiveError&) {
            refused = true;
        }
        require(refused && written.isEmpty());
        return 0;
    }
    const QByteArray written = stored([&](xoq::Archive& ar) { p.Write(ar); });
    const qsizetype expected = xoq::CPrnPara::BlockSize + 4 * qsizetype(p.m_nItemCount);
    require(written.size() == expected);
    const qsizetype arrived = std::min(block.size(), expected);
    require(written.left(arrived) == block.left(arrived));

    xoq::CPrnPara again;
    bool okAgain = false;
    withLoad(written, [&](xoq::Archive& ar) { okAgain = again.Read(ar); });
    require(okAgain && stored([&](xoq::Archive& ar) { again.Write(ar); }) == written);
    return 0;
}
