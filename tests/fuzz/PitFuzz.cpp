// The PIT record file: the first byte is the record count the caller asks for (signed, at
// most 7 either way), the rest is the file. A load replaces the records only when all of
// them arrived, and what it read stores back byte for byte; a record read raw keeps the
// bytes the file lacks as they were.
#include "PitData.h"
#include "RecordFuzzSupport.h"

using namespace xoqfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = int8_t(data[0]) % 8;
    const QByteArray file = inputBytes(data + 1, size - 1);

    xoq::CPitFile pit;
    pit.m_nCount = int16_t(count);
    xoq::CPitData sentinel;
    sentinel.m_nWaveNo = 4321;
    pit.m_arrRecords.assign(1, sentinel);
    bool loaded = true;
    try {
        withLoad(file, [&](xoq::Archive& ar) { pit.Serialize(ar); });
    } catch (const xoq::ArchiveError&) {
        loaded = false;
    }
    const qsizetype need = qsizetype(count) * xoq::CPitData::StoredSize;
    require(loaded == (count >= 0 && file.size() >= need));
    if (!loaded) {
        require(pit.m_arrRecords.size() == 1 && pit.m_arrRecords[0].m_nWaveNo == 4321);
    } else {
        require(pit.m_arrRecords.size() == size_t(count));
        require(stored([&](xoq::Archive& ar) { pit.Serialize(ar); }) == file.left(need));
    }

    // One record read raw from what the file holds.
    const xoq::CPitData fresh;
    const QByteArray defaults = stored([&](xoq::Archive& ar) { fresh.WriteRaw(ar); });
    xoq::CPitData raw;
    withLoad(file, [&](xoq::Archive& ar) { raw.ReadRaw(ar); });
    const QByteArray back = stored([&](xoq::Archive& ar) { raw.WriteRaw(ar); });
    const qsizetype arrived = std::min<qsizetype>(file.size(), xoq::CPitData::StoredSize);
    require(back.size() == xoq::CPitData::StoredSize);
    require(back.left(arrived) == file.left(arrived));
    require(back.mid(arrived) == defaults.mid(arrived));
    return 0;
}
