#pragma once
// The project-information record: the project, the parties to the test, the designed pile
// values, the instrument and the project's wave-velocity statistics. 1892 bytes, stored the
// same in the project file (through the archive) and in the settings file (raw).
#include "Archive.h"

#include <cstdint>

namespace xoq {

class CQevComInfo {
public:
    static constexpr int StoredSize = 1892;
    static constexpr const char* Magic = "KVN-K460DLXV1.00";

    CQevComInfo();
    CQevComInfo(const CQevComInfo&) = default;
    CQevComInfo& operator=(const CQevComInfo&) = default;
    virtual ~CQevComInfo() = default;

    void SetDefaults();
    // Zeroes the statistics block except the number of piles counted.
    void ClearStatistics();

    // Project file. Load throws ArchiveError when the data ends inside the record and then
    // leaves the record as it was; a commission, start or report date that is not valid
    // becomes today's date.
    void Load(Archive& ar);
    void Store(Archive& ar);
    // Settings file: the same bytes, no date check. A short file leaves the fields beyond its
    // end as they were (a field cut by the end takes the bytes that are there).
    void ReadRaw(Archive& ar);
    void WriteRaw(Archive& ar);

    char m_szMagic[20];
    char m_szProjectName[50];
    char m_szProjectAddress[100];
    char m_szDesignUnit[100];
    char m_szConstructionUnit[100];
    char m_szBuildingUnit[100];
    char m_szProspectingUnit[100];
    char m_szContractor[100];
    char m_szSupervisionUnit[100];
    char m_szMonitoringUnit[100];
    char m_szCommissioningUnit[100];
    char m_szTestingUnit[100];
    char m_szQualificationNo[20];
    char m_szUnitAddress[100];
    char m_szContact[20];
    char m_szTelephone[20];
    char m_szZipCode[10];
    char m_szCommissionDate[16];
    char m_szStructureType[50];
    int16_t m_nStoreys;
    float m_fBuildingArea;
    char m_szStartDate[16];
    int16_t m_nPileType;
    char m_szOtherPileType[20];
    float m_fDiameter;
    float m_fBearingValue;
    int16_t m_nStrengthGrade;
    int16_t m_nTotalPiles;
    int16_t m_nEntryCount;
    float m_fDesignLength;
    char m_szBearingStratum[100];
    char m_szReportNo[20];
    char m_szReportDate[16];
    char m_szInstrumentModel[20];
    char m_szInstrumentNo[20];
    char m_szVerificationNo[20];
    char m_szTester[20];
    char m_szTesterCertNo[20];
    // statistics block
    int16_t m_nPilesCounted;
    int16_t m_nClassCount[4];
    float m_fMeanVelocity;
    float m_fVelocityDeviation;
    int16_t m_nMinVelocity;
    char m_szMinVelocityPiles[100];
    int16_t m_nMaxVelocity;
    char m_szMaxVelocityPiles[100];
    float m_fClassMeanVelocity[4];
    char m_szTestBasis[30];
    char m_Reserved[20];
};

// One entry of a project file: the name of a pile file in the project folder and whether
// the pile is valid (enters the statistics, the summary and the project's printing).
class CQevFileInfo {
public:
    static constexpr int StoredSize = 202;

    CQevFileInfo();
    CQevFileInfo(const CQevFileInfo&) = default;
    CQevFileInfo& operator=(const CQevFileInfo&) = default;
    virtual ~CQevFileInfo() = default;

    char m_szReserved[100];
    char m_szFileName[100];  // name with extension, no folder, code page 936
    int16_t m_nValid;        // 1 valid; any other value not valid
    // In memory only, never stored: which entry this is, whatever its place, name or
    // validity becomes. Every entry made gets a key of its own (an entry read again from
    // its file is a new one); a copy of an entry is that entry.
    uint64_t m_nKey;
};

}
