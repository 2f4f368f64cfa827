/*
 * Reads and writes a project and works out its velocity statistics. The order of calls matters:
 * BuildSelectedList gathers the valid entries and their count, the caller then fills m_arrPileInfo
 * with the matching headers, and UpdateStatistics computes over them. The results go into m_Info,
 * which Serialize stores ahead of the entries. Changing entries or flags leaves the valid list and
 * the statistics as they were until those steps run again.
 */
#include "DlxFile.h"

#include "common/Helpers.h"
#include "common/TextConvert.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace xoq {

void CDlxFile::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        const int16_t n = m_Info.m_nEntryCount;
        // Check before the first byte goes out, so a refused store leaves no half file.
        if (n < 0 || size_t(n) > m_arrEntries.size())
            throw ArchiveError(ArchiveError::BadFormat,
                               QStringLiteral("The project's entry count does not match its entries."));
        m_Info.Store(ar);
        m_nEntries = n;
        for (int k = 0; k < n; ++k) {
            const CQevFileInfo& e = m_arrEntries[size_t(k)];
            ar.write(e.m_szReserved, sizeof e.m_szReserved);
            ar.write(e.m_szFileName, sizeof e.m_szFileName);
            ar << e.m_nValid;
        }
        return;
    }

    CQevComInfo info(m_Info);
    info.Load(ar);
    const int16_t n = info.m_nEntryCount;
    if (n < 0)
        throw ArchiveError(ArchiveError::BadFormat, QStringLiteral("The project file holds a negative entry count."));
    // Grown entry by entry: a count that lies ends at the end of the data, not in a huge
    // allocation.
    std::vector<CQevFileInfo> entries;
    for (int k = 0; k < n; ++k) {
        CQevFileInfo e;
        ar.readExact(e.m_szReserved, sizeof e.m_szReserved);
        ar.readExact(e.m_szFileName, sizeof e.m_szFileName);
        ar >> e.m_nValid;
        entries.push_back(e);
    }
    // Reached only when everything was read. The valid list, m_nValidCount and m_arrPileInfo still
    // describe the former entries and have to be rebuilt by the caller.
    m_Info = info;
    m_arrEntries = std::move(entries);
    m_nEntries = n;
}

int CDlxFile::usedEntries() const
{
    // m_nEntries is public and can disagree with the array, so it is bounded on both sides: 5 with
    // three entries gives 3, -1 gives 0.
    return int(std::clamp<qsizetype>(m_nEntries, 0, qsizetype(m_arrEntries.size())));
}

int32_t CDlxFile::BuildSelectedList()
{
    m_arrValid.clear();
    const int n = usedEntries();
    for (int k = 0; k < n; ++k) {
        // Only a flag of exactly 1 makes an entry valid. Flags 1, 0, 1 give the indexes 0 and 2
        // and a count of 2.
        if (m_arrEntries[size_t(k)].m_nValid == 1)
            m_arrValid.push_back(k);
    }
    m_nValidCount = int32_t(m_arrValid.size());
    return m_nValidCount;
}

int32_t CDlxFile::GetSelectedCount() const
{
    const int n = usedEntries();
    int32_t count = 0;
    for (int k = 0; k < n; ++k) {
        if (m_arrEntries[size_t(k)].m_nValid == 1)
            ++count;
    }
    return count;
}

void CDlxFile::SetAllSelected(int16_t flag)
{
    const int n = usedEntries();
    for (int k = 0; k < n; ++k)
        m_arrEntries[size_t(k)].m_nValid = flag;
}

int32_t CDlxFile::FindFile(const QString& fileName) const
{
    for (size_t k = 0; k < m_arrEntries.size(); ++k) {
        // Compares the whole stored name, folder part included, unlike EntryFileName, and searches
        // the full array rather than the used entries.
        if (CQevPileInfo::FieldText(m_arrEntries[k].m_szFileName) == fileName)
            return int32_t(k);
    }
    return -1;
}

void CDlxFile::RemoveEntry(int32_t index)
{
    if (index < 0 || size_t(index) >= m_arrEntries.size())
        return;
    // Later entries move down by one, so the indexes in m_arrValid no longer fit until
    // BuildSelectedList runs again.
    m_arrEntries.erase(m_arrEntries.begin() + index);
    m_nEntries = int16_t(std::max(m_nEntries - 1, 0));
    m_Info.m_nEntryCount = int16_t(std::max(m_Info.m_nEntryCount - 1, 0));
}

QString CDlxFile::EntryFileName(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_arrEntries.size())
        return {};
    const QString name = CQevPileInfo::FieldText(m_arrEntries[size_t(index)].m_szFileName);
    // A name from a damaged or foreign project may carry a folder: keep only its last part.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // Without a separator cut is -1 and the whole name stays; "sub\P1" has cut 3 and gives "P1".
    return name.mid(cut + 1);
}

bool CDlxFile::NamedExactlyByAnother(const QString& name, int32_t index) const
{
    for (int32_t j = 0; j < int32_t(m_arrEntries.size()); ++j)
        if (j != index && EntryFileName(j) == name)
            return true;
    return false;
}

QString CDlxFile::GetPileFilePath(const QString& folder, int32_t index, bool anyNamesake) const
{
    const QString name = EntryFileName(index);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    QString base = folder;
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString path = base + name;
    if (QFileInfo::exists(path))
        return path;
    // Projects made on Windows name their files without regard to letter case. A file that
    // another entry names exactly is that entry's own, never this one's.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Take entries A1 and a1 with only a1 on a disk that tells letter case apart: for A1 the file
    // belongs to the other entry, so the loop passes it over; with anyNamesake it is used.
    for (const QString& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0 && (anyNamesake || !NamedExactlyByAnother(n, index)))
            return base + n;
    }
    // Returned although no file was found, so a path that is not empty does not prove that the
    // file exists.
    return path;
}

int CDlxFile::statisticsCount() const
{
    const int32_t valid = std::max<int32_t>(m_nValidCount, 0);
    // The count is stored as int16_t, hence the upper bound. Five valid entries with three headers
    // read give 3.
    return int(std::min<qsizetype>({qsizetype(valid), qsizetype(m_arrPileInfo.size()), qsizetype(INT16_MAX)}));
}

void CDlxFile::UpdateStatistics()
{
    const int n = statisticsCount();
    m_Info.m_nPilesCounted = int16_t(n);
    if (n != 0)
        ComputeStatistics();
    else
        m_Info.ClearStatistics();
}

void CDlxFile::ComputeStatistics()
{
    const int n = statisticsCount();
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = float(m_arrPileInfo[size_t(i)].m_nVelocity);

    float mean = 0.0f, dev = 0.0f, lowest = 0.0f, highest = 0.0f;
    MeanAndStdDev(n, v.data(), mean, dev);
    GetMinMax(n, v.data(), lowest, highest);

    QString lowList, highList;
    bool firstLow = true, firstHigh = true;
    for (int i = 0; i < n; ++i) {
        const QString pileNo = CQevPileInfo::FieldText(m_arrPileInfo[size_t(i)].m_szPileNo);
        // Piles that share the extreme value are all listed: 3600, 3500, 3500 for A, B, C give
        // "B,C" as lowest and "A" as highest.
        if (v[size_t(i)] == lowest) {
            // The flag, not an empty list, decides on the comma, so a first pile without a number
            // still keeps its place, as in ",B".
            if (!firstLow)
                lowList += u',';
            lowList += pileNo;
            firstLow = false;
        }
        if (v[size_t(i)] == highest) {
            if (!firstHigh)
                highList += u',';
            highList += pileNo;
            firstHigh = false;
        }
    }
    // Counted in characters before the conversion: 100 stay as they are, 101 are cut to 99.
    if (lowList.size() > 100)
        lowList.truncate(99);
    if (highList.size() > 100)
        highList.truncate(99);

    m_Info.m_fMeanVelocity = mean;
    m_Info.m_fVelocityDeviation = dev;
    m_Info.m_nMinVelocity = int16_t(lowest);
    m_Info.m_nMaxVelocity = int16_t(highest);
    std::memset(m_Info.m_szMinVelocityPiles, 0, sizeof m_Info.m_szMinVelocityPiles);
    std::memset(m_Info.m_szMaxVelocityPiles, 0, sizeof m_Info.m_szMaxVelocityPiles);
    CStringToAnsi(lowList, m_Info.m_szMinVelocityPiles, int(sizeof m_Info.m_szMinVelocityPiles));
    CStringToAnsi(highList, m_Info.m_szMaxVelocityPiles, int(sizeof m_Info.m_szMaxVelocityPiles));

    for (int c = 0; c < 4; ++c)
        UpdateClassStatistics(c);
}

void CDlxFile::UpdateClassStatistics(int c)
{
    if (c < 0 || c > 3)
        return;
    const int n = statisticsCount();
    int count = 0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CQevPileInfo& h = m_arrPileInfo[size_t(i)];
        // A pile whose class is outside 0 to 3 enters no class but still counts in the overall
        // mean.
        if (h.m_nIntegrityClass == c) {
            ++count;
            sum += double(float(h.m_nVelocity));
        }
    }
    m_Info.m_nClassCount[c] = int16_t(count);
    // An empty class gets a mean of 0 instead of a division by zero; 3500 and 3700 give 3600.
    m_Info.m_fClassMeanVelocity[c] = count < 1 ? 0.0f : float(sum / count);
}

}
