#pragma once
// The pile header: identification, sampling, saved processing parameters, cursors, defect
// marks and the verdict. Stored in front of the waves of a pile file (archive layout, four
// versions read, "K4WV3.00" written) and as a raw block inside the settings file.
#include "Archive.h"
#include "common/Helpers.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

// One defect mark: type 0-6 (messages 155 + type), travel time from the pile head in ms,
// severity 0-2 (messages 152 + severity). Stored as 8 bytes: int16, float, int16.
class CFlaw {
public:
    static constexpr int StoredSize = 8;

    int16_t m_nType = 0;
    float m_fPosition = 0.0f;
    int16_t m_nSeverity = 0;

    void Load(Archive& ar);
    void Store(Archive& ar) const;
};

class CQevPileInfo {
public:
    static constexpr const char* CurrentVersion = "K4WV3.00";
    // Header sizes of the layouts (n defect marks).
    static constexpr int StoredSizeV3(int n) { return 544 + 8 * n; }
    static constexpr int StoredSizeV1(int n) { return 372 + 8 * n; }
    static constexpr int StoredSizeUnversioned = 260;
    static constexpr int RawSizeWithName = 302;
    static constexpr int RawSizeWithoutName = 252;

    // --- Stored fields, in the order of the archive layout.
    char m_szVersion[10];
    char m_szProjectName[50];
    char m_szPileNo[20];
    char m_szEvaluation[100];
    int16_t m_nIntegrityClass;
    char m_szPourDate[16];
    char m_szOtherPileType[20];
    char m_szTestDate[16];
    int16_t m_nPileType;
    int16_t m_nDiameter;
    float m_fLength;
    int16_t m_nVelocity;
    int16_t m_nSamples;
    float m_fInterval;
    int16_t m_nTriggerMode;
    int16_t m_nAnalogFilter;
    int16_t m_nSensorType;
    float m_fSensitivity;
    int16_t m_nGain;
    int16_t m_nTriggerLevel;
    int16_t m_nDelayPoints;
    int16_t m_nBlowCount;
    int16_t m_nCurWave;
    int16_t m_nChannelMode;
    float m_fSensitivity2;
    int16_t m_nDiameter2;
    int16_t m_nExtra1;
    int16_t m_nPresetVelocity;
    char m_szExtra1[8];
    int16_t m_nIntegrate;
    int16_t m_nSmoothPoints;
    int16_t m_nFilterType;
    float m_fLowCut;
    float m_fHighCut;
    int16_t m_nAmpType;
    float m_fAmpFactor;
    float m_fAmpStart;
    int16_t m_nRotation;
    int16_t m_nWaveletMode;
    float m_fWaveletFactor;
    int16_t m_nRemoveDC;
    char m_szExtra2[12];
    float m_fHeadTime;
    int16_t m_nExtra2;
    float m_fToeTime;
    int16_t m_nFlawCount;
    int16_t m_nExtra3;
    int16_t m_nExtra4;
    std::vector<CFlaw> m_Flaws;
    int16_t m_nToeType;
    int16_t m_nStrengthGrade;
    char m_szExtra3[16];
    int16_t m_nTestHour;
    int16_t m_nTestMinute;
    int16_t m_nTestSecond;
    int16_t m_nExtra5;
    uint8_t m_Gps[64];
    char m_szReserved[100];

    // --- Memory only.
    // Layout of the last read: 0 unversioned, 1 "K4WV1.00"/"K4WV2.00", 2 "K4WV3.00".
    int16_t m_nVersionCode;
    // State of the tagged-format import.
    uint8_t m_bPteWideTexts;
    double m_dPteBaseScale;
    uint32_t m_nPteSampleBytes;
    double m_dPteScale;

    CQevPileInfo();
    CQevPileInfo(const CQevPileInfo& other);
    CQevPileInfo& operator=(CQevPileInfo other);
    virtual ~CQevPileInfo();

    void SetDefaults();
    // Copies only the processing group: length, velocity, processing parameters, cursors,
    // defect marks with their evaluation sentence, toe type, strength grade and the carried
    // values stored among them.
    void AssignProcessing(CQevPileInfo other);

    // Settings-file block (302 bytes with the project name, 252 without). A short read leaves
    // the rest of the block as it was.
    virtual void ReadRaw(Archive& ar, int withName);
    // Pile-file header in any of the four versions; throws ArchiveError on a number beyond
    // the end of the data or a negative defect count.
    virtual void Load(Archive& ar);
    virtual void WriteRaw(Archive& ar) const;
    // The header lines of the text export, messages from the language file langIni; false
    // when a write failed.
    virtual bool WriteText(QIODevice* out, const QString& langIni) const;
    // Always the newest layout.
    virtual void Store(Archive& ar);

    // Defect marks and conversions.
    // 0: time (ms) to depth (m); 1: depth to time; else velocity from the toe time x.
    float ConvertByVelocity(float x, int16_t mode) const;
    void ToggleFlaw(CFlaw mark);
    void SortFlaws();
    // Builds the defect sentence into m_szEvaluation.
    void GetFlawDescription(int16_t decimals, const QString& langIni);
    // The reports' result sentence for a pile without defects.
    static QString NoFlawSentence();
    QString GetFlawDepthText() const;
    float GetMaxFlawPosition() const;

    // Tagged-format import.
    bool ReadPteRecord(Archive& ar);
    void ApplyPteTag(uint16_t tag, int length, const uint8_t* payload);
    bool CheckPteBlock(Archive& ar);
    static QString FormatPteDate(const SystemTime& t);

    // A text field as a wide string: up to its first NUL, or the whole width without one.
    static QString FieldText(const char* field, int width);
    template <int N>
    static QString FieldText(const char (&field)[N]) { return FieldText(field, N); }
    // Stores s into a field of the given width (at most width - 1 bytes and a NUL; an empty
    // text becomes a single blank).
    static void SetField(char* field, int width, QString s);
    template <int N>
    static void SetField(char (&field)[N], const QString& s) { SetField(field, N, s); }

private:
    void copyStored(const CQevPileInfo& o);
    void copyProcessingGroup(const CQevPileInfo& o);
    void copyFlaws(const CQevPileInfo& o);
};

}
