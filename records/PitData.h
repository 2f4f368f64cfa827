#pragma once
// The PIT data format ("*.A"): records of one wave of 1024 16-bit samples with the texts and
// figures that describe it, 2500 bytes each, back to back with no count in the file.
#include "Archive.h"

#include <cstdint>
#include <vector>

namespace xoq {

class CPitData {
public:
    static constexpr int StoredSize = 2500;
    static constexpr int SampleCount = 1024;
    // Default of the first text: the instrument maker's name.
    static constexpr const char* MakerName = "KVN";

    CPitData();
    CPitData(const CPitData&) = default;
    CPitData& operator=(const CPitData&) = default;
    virtual ~CPitData() = default;

    // Archive: Load throws ArchiveError when the data ends inside the record and then leaves
    // the record as it was.
    void Load(Archive& ar);
    void Store(Archive& ar) const;
    // Plain file: the same bytes; a short read leaves the fields beyond the end as they were.
    void ReadRaw(Archive& ar);
    void WriteRaw(Archive& ar) const;

    char m_szLabel[5][8];  // exactly 8 characters each, blank-padded, no terminator
    float m_fLength;       // pile length, m
    float m_fVelocity;
    float m_fSampleRate;   // Hz
    int16_t m_Samples[SampleCount];
    int16_t m_nWaveNo;     // from 1
    float m_fParam1;
    float m_fParam2;
    int32_t m_nHeadIndex;  // sample index of the pile head
    char m_szText[5][20];  // maker, project, pile number, description, further information
    char m_szTime[8];      // "hh:mm:ss", no terminator
    int32_t m_nValue;
    float m_fValues[8];
    uint8_t m_Reserved[242];
};

class CPitFile {
public:
    int16_t m_nCount = 0;  // records to read or write; the caller sets it first
    std::vector<CPitData> m_arrRecords;

    CPitFile() = default;
    virtual ~CPitFile() = default;

    // Loading reads m_nCount records and replaces the array only when all of them arrived;
    // storing writes the first m_nCount records. A negative count, or on storing a count
    // above the records held, throws ArchiveError and leaves the file unwritten.
    void Serialize(Archive& ar);
};

}
