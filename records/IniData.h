#pragma once
// The program's settings record, kept whole in the binary settings file "qevpar.ini" in the
// program folder (not INI text despite its name): the templates of new projects and piles,
// the display and analysis options, the last sensitivities, the sampling and batch choices,
// the macro and the print parameters.
//
// File layout: the magic "K4INI-100" and a NUL, the project-information block (1892 bytes),
// the pile-header block with the project name (302 bytes), the fields, the macro codes, then
// the print block: 3762 bytes plus 4 per macro operation and 4 per chosen print item. A file
// without the magic is the older layout: no magic and a pile-header block without the project
// name, every field 60 bytes earlier.
#include "PrnPara.h"
#include "QevComInfo.h"
#include "QevPileInfo.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

class CIniData {
public:
    static constexpr const char* Magic = "K4INI-100";
    static constexpr const char* FileName = "qevpar.ini";
    static constexpr int FixedSize = 3762;   // a file with no macro codes and no print items
    static constexpr int MaxMacroSteps = 20;
    static constexpr uint32_t MaxMacroCode = 12;
    static constexpr int WriteFailedMessage = 70;  // "Fail to write file!"

    CIniData();
    CIniData(const CIniData&) = default;
    CIniData& operator=(const CIniData&) = default;
    virtual ~CIniData() = default;

    // Copies only the processing state (the undo history restores settings through it): the
    // pile-header template's processing group. The display and analysis options, the Non-PIT
    // mode, the spectrum length and the macro stay as they are.
    void Assign(CIniData other);

    // Fills the record from the settings file. A file that cannot be opened or read, or that
    // holds a macro or print-item count or code out of range, changes nothing but the display
    // defaults and sets the first-use flag; no message. A file that ends early is not an
    // error: the fields beyond its end keep their values.
    void Read(const QString& path);
    // Writes the whole record, atomically. When the file cannot be written (or the record's
    // macro or print items are out of range) message 70 of the language file langIni is shown,
    // the old file is left as it was, and the result is false.
    bool Write(const QString& path, const QString& langIni);

    // The display options that a failed read restores.
    void SetDisplayDefaults();

    char m_szMagic[10];
    CQevComInfo m_ComInfo;    // project-information template
    CQevPileInfo m_PileInfo;  // pile-header template
    int16_t m_bFirstUse;      // memory only: the settings file could not be read
    int16_t m_nFillMode;      // 0 none, 1 positive, 2 negative
    int16_t m_bAllChannels;
    int16_t m_bReverse;
    int16_t m_nXAxis;         // 0 time, 1 length
    int16_t m_bAutoIdentify;
    int16_t m_bNormalized;
    char m_szReserved1[100];
    char m_szReserved2[100];
    int16_t m_nReserved;
    int16_t m_bNonPitMode;
    int16_t m_nMacroWaveletMode;
    float m_fMacroWaveletFactor;
    int16_t m_bHasPrintPara;  // 1 when the print block follows in the file
    int16_t m_bXGrid;
    int16_t m_bYGrid;
    float m_fSensitivity1[3];  // by the sampling dialog's sensor index
    float m_fSensitivity2[3];
    int16_t m_bOverlapSampling;
    int16_t m_nAcceptMode;     // 0 manual, 1 automatic, 2 none
    int16_t m_nSampleMethod;   // 0 single, 1 continuous
    int16_t m_bComInfoConfirmed;
    int16_t m_nTraceHeight;    // pixels
    int16_t m_bLockLengthVelocity;
    int16_t m_nDefectLocation;  // 0 time, 1 length
    int16_t m_nBitmapHeight;
    int16_t m_nBitmapWidth;
    uint8_t m_BatchFlags[12];
    int16_t m_bShowGivenLength;
    int16_t m_bYScale;
    int16_t m_nDecimals;
    int16_t m_bAskToeType;
    int16_t m_nStrengthGrade;
    int16_t m_nOriginalVelocity;
    int32_t m_bVelocityToTens;
    char m_szReserved3[12];
    int16_t m_bMacroOn;
    float m_fMacroAmpStart;
    float m_fMacroHighCut;
    float m_fMacroLowCut;
    int16_t m_nMacroRotation;
    int16_t m_nMacroSmoothPoints;
    float m_fMacroAmpFactor;
    int16_t m_nMacroStepCount;
    std::vector<uint32_t> m_MacroSteps;  // operation codes 0 to 12, in order
    CPrnPara m_PrnPara;
    int16_t m_bSingleClickOpen;
    int16_t m_nSpectrumLength;  // 0, 1, 2: 1024, 2048, 4096 points

private:
    // Read the file into this record; false when it holds a count or code out of range.
    bool readFrom(Archive& ar);
    bool readBody(Archive& ar, bool current);
    bool macroValid() const;
};

}
