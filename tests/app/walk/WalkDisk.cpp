/*
 * Reads stored pile and project bytes by fixed offsets, and compares the state of a folder tree at
 * two moments. A snapshot loads each file whole and takes its pile number as it goes, so later
 * lookups and diffs work from memory alone. The diff sorts paths into groups, and its text goes
 * back to the same two snapshots for the pile numbers, so it must be given the pair it was made
 * from.
 */
#include "WalkDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace xoqtest {

QString walkFieldText(const QByteArray& bytes)
{
    QByteArray field = bytes;
    if (const qsizetype end = field.indexOf('\0'); end >= 0)
        field.truncate(end);
    // Latin-1 turns each byte into one character, so the pair D7 AE arrives as two characters and
    // is replaced by one.
    return QString::fromLatin1(field).replace(QString::fromLatin1("\xD7\xAE"), QString::fromUtf8("桩"));
}

QString walkPileNumber(const QByteArray& bytes)
{
    constexpr int kAt = 60, kWidth = 20;
    if (bytes.size() < kAt + kWidth || !bytes.startsWith("K4WV3.00"))
        return {};
    return walkFieldText(bytes.mid(kAt, kWidth));
}

std::optional<WalkStoredProject> walkReadProject(const QByteArray& b)
{
    constexpr int kRecord = 1892, kEntry = 202, kTotal = 1360, kCount = 1362;
    if (b.size() < kRecord)
        return std::nullopt;
    // The bytes go through uint8_t so that a low byte of 80 or more is not sign-extended over the
    // high one: 2C 01 gives 300, FF FF gives -1.
    const auto word = [&b](qsizetype at) { return int16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); };
    WalkStoredProject p;
    p.total = word(kTotal);
    p.count = word(kCount);
    // Division drops a partial last entry: 2346 bytes leave 454 after the record, which is 2 whole
    // entries.
    p.records = (b.size() - kRecord) / kEntry;
    // Past this check every read in the loop stays within the bytes. Records beyond the count are
    // accepted but not read as rows.
    if (p.count < 0 || p.records < p.count)
        return std::nullopt;
    for (int i = 0; i < p.count; ++i) {
        const qsizetype at = kRecord + qsizetype(i) * kEntry;
        p.rows.push_back({walkFieldText(b.mid(at + 100, 100)), word(at + 200)});
    }
    return p;
}

WalkSnapshot WalkSnapshot::take(const QString& root, const QStringList& skip)
{
    WalkSnapshot s;
    const QDir base(root);
    QDirIterator it(
        root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        if (skip.contains(rel.section(u'/', 0, 0)))
            continue;
        QFile f(path);
        WalkFile file;
        // A file that cannot be opened is still recorded, with empty bytes, so a diff does not
        // take it for deleted.
        if (f.open(QIODevice::ReadOnly))
            file.bytes = f.readAll();
        file.pileNo = walkPileNumber(file.bytes);
        s.m_files[rel] = file;
    }
    return s;
}

const WalkFile* WalkSnapshot::find(const QString& rel) const
{
    const auto it = m_files.find(rel);
    return it == m_files.end() ? nullptr : &it->second;
}

QStringList WalkSnapshot::holding(const QByteArray& needle) const
{
    QStringList out;
    for (const auto& [rel, f] : m_files)
        if (f.bytes.contains(needle))
            out << rel;
    return out;
}

WalkDiff walkDiff(const WalkSnapshot& before, const WalkSnapshot& after, const std::set<QString>& written)
{
    WalkDiff d;
    for (const auto& [rel, f] : before.files()) {
        const WalkFile* now = after.find(rel);
        if (!now)
            d.deleted << rel;
        else if (now->bytes != f.bytes)
            d.changed << rel;
        else if (written.count(rel))
            d.rewritten << rel;
    }
    for (const auto& [rel, f] : after.files())
        if (!before.find(rel))
            d.created << rel;
    return d;
}

namespace {
QString pileOf(const WalkFile* f)
{
    if (!f)
        return QStringLiteral("-");
    if (f->bytes.isEmpty())
        return QStringLiteral("empty");
    return f->pileNo.isEmpty() ? QStringLiteral("?") : f->pileNo;
}
}

std::string WalkDiff::text(const WalkSnapshot& before, const WalkSnapshot& after) const
{
    if (empty())
        return "no file touched";
    QStringList parts;
    for (const QString& rel : changed)
        parts
            << QStringLiteral("changed %1 (pile %2 -> %3)").arg(rel, pileOf(before.find(rel)), pileOf(after.find(rel)));
    for (const QString& rel : created)
        parts << QStringLiteral("created %1 (pile %2)").arg(rel, pileOf(after.find(rel)));
    for (const QString& rel : deleted)
        parts << QStringLiteral("deleted %1 (pile %2)").arg(rel, pileOf(before.find(rel)));
    for (const QString& rel : rewritten)
        parts << QStringLiteral("rewrote %1 (pile %2, same bytes)").arg(rel, pileOf(after.find(rel)));
    return parts.join(QStringLiteral("; ")).toStdString();
}

}
