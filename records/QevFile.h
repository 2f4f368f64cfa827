#pragma once
// A pile file ("*.QEV"): the header, the wave count and the parallel raw and processed wave
// arrays. Reads every version and the foreign tagged format (".PTE"), writes the newest.
#include "Archive.h"
#include "PileData.h"
#include "QevPileInfo.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

// 0 names a project where the document decides the kind of a path; a pile file holds 1 or 2.
enum PileFileKind : int32_t { KindProject = 0, KindPileFile = 1, KindPteFile = 2 };

// One wave of a project: m_nFile is the entry index in the project (-1 the open pile).
class CWaveId {
public:
    int16_t m_nFile = 0;
    int16_t m_nWave = 0;
    virtual ~CWaveId() = default;
};

class CQevFile {
public:
    CQevPileInfo m_Header;
    int16_t m_nWaves = 0;
    int32_t m_bExportAllWaves = 0;
    int32_t m_bExportProcessed = 1;
    int32_t m_bExportRaw = 1;
    std::vector<CPileData> m_arrRaw;
    std::vector<CPileData> m_arrProcessed;
    PileFileKind m_nKind = KindPileFile;

    CQevFile() = default;
    // Copies never carry the export flags or the kind.
    CQevFile(const CQevFile& other);
    CQevFile& operator=(CQevFile other);
    virtual ~CQevFile() = default;
    // Waves with the header's blow count and marked wave, and the header's processing group
    // only (the undo snapshots).
    void AssignProcessing(const CQevFile& other);

    // Storing writes the newest layout. Loading reads by m_nKind into a fresh pile file and
    // takes it over only when the whole read succeeded: on an ArchiveError this object is
    // left as it was and the error goes on to the caller.
    void Serialize(Archive& ar);
    // The readers themselves; they expect a new or reset pile file.
    void Load(Archive& ar);
    void LoadPte(Archive& ar);
    void FillWaveFromPte(CPileData& wave, const std::vector<double>& block) const;

    // What a rebuild from raw wave i divides its samples by: the wave's own gain (else the
    // header's, else 1) times the sensitivity of its channel (1 below 0.0001). i is a wave.
    long double RawDivisor(int i) const;

    void Reset();
    int32_t CompactWaves();
    float GetMinHeadTime() const;
    float GetMaxHeadTime() const;
    float GetToeTime(int i) const;
    void SetToeTime(float t);
    void UpdateVelocityLength(int16_t mode, bool tens);
    void SetWaveParam(float value, int which);
    // groups: the twelve batch flags; a group is copied when its flag is 1.
    void CopyHeaderGroups(const CQevPileInfo& tmpl, int16_t lock, const uint8_t* groups, bool tens);
    int16_t GetWaveList(bool selectedOnly, QList<int16_t>& list) const;
    void UnselectWave(int index);
    // Writes the text export (code page 936, CR LF); false when a write failed.
    bool ExportText(QIODevice* out, const QString& langIni) const;
};

}
