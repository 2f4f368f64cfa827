#pragma once
// A project ("*.DLX"): the project-information record followed by one entry per pile file.
// The pile files lie in the project folder; the entries name them without a folder. In memory
// the project also keeps its valid entries and the headers of their pile files, from which
// it computes the wave-velocity statistics into its record.
#include "Archive.h"
#include "QevComInfo.h"
#include "QevPileInfo.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

class CDlxFile {
public:
    CQevComInfo m_Info;
    std::vector<CQevFileInfo> m_arrEntries;  // in project order
    // Entries in use; set from m_Info.m_nEntryCount whenever the project is loaded or stored,
    // so whoever adds or removes entries sets the record's count.
    int16_t m_nEntries = 0;
    int32_t m_nValidCount = 0;         // valid entries found by the last BuildSelectedList
    std::vector<int32_t> m_arrValid;   // their indexes, ascending
    // Headers of the valid entries' pile files, in the order of the valid entries. Only the
    // headers that were actually read belong here: the statistics count every one of them.
    std::vector<CQevPileInfo> m_arrPileInfo;

    CDlxFile() = default;
    virtual ~CDlxFile() = default;

    // Loading reads the whole project first and takes it over only when that succeeded; a
    // file cut short or with a negative entry count throws ArchiveError and leaves the
    // project as it was. Storing refuses (ArchiveError, nothing written) an entry count that
    // is negative or larger than the entry array.
    void Serialize(Archive& ar);

    int32_t BuildSelectedList();
    int32_t GetSelectedCount() const;
    void SetAllSelected(int16_t flag);
    // Index of the first entry whose name is exactly fileName (case counts); -1 when none.
    int32_t FindFile(const QString& fileName) const;
    // Removes entry index (none outside the entries); the entry counts of the project and of
    // its record go down with it.
    void RemoveEntry(int32_t index);
    // The path of entry index's pile file in folder. Only the last component of the stored
    // name is used (either separator), so no entry reaches outside the folder; an empty name,
    // "." or ".." and an index outside the entries give an empty path. When no file of the
    // exact name exists but one whose name differs only in letter case does, that one is used,
    // unless another entry names it exactly: an exact name always wins. With anyNamesake the
    // other entries are not looked at (the opening's check, which merges such entries).
    QString GetPileFilePath(const QString& folder, int32_t index, bool anyNamesake = false) const;
    // The last component of entry index's stored name; empty for an index outside.
    QString EntryFileName(int32_t index) const;
    // Whether an entry other than index stores exactly name as its file's name.
    bool NamedExactlyByAnother(const QString& name, int32_t index) const;

    // Piles counted := the headers gathered; the statistics are computed over them, or
    // cleared when there are none.
    void UpdateStatistics();
    void ComputeStatistics();
    void UpdateClassStatistics(int c);

private:
    // The headers that take part: those gathered, never more than the valid entries.
    int statisticsCount() const;
    int usedEntries() const;
};

}
