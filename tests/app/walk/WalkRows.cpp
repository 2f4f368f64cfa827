#include "WalkRows.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace xoqtest {

using xoq::CXoqDoc;

namespace rows {

// Two paths are one file when they spell one place: the world's folders hold no links, and
// its file system tells letter case apart.
bool sameFile(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

int usedEntries(const CXoqDoc& d)
{
    return int(std::min<size_t>(d.m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(d.m_Project.m_nEntries, 0))));
}

QString entryName(const CXoqDoc& d, int i)
{
    return xoq::CQevPileInfo::FieldText(d.m_Project.m_arrEntries[size_t(i)].m_szFileName);
}

QByteArray otherPileType(const CXoqDoc& d)
{
    const char* f = d.m_PileFile.m_Header.m_szOtherPileType;
    return QByteArray(f, int(strnlen(f, sizeof d.m_PileFile.m_Header.m_szOtherPileType)));
}

std::string str(const QString& s)
{
    return s.toStdString();
}

QString folderOfRel(const QString& rel)
{
    const qsizetype cut = rel.lastIndexOf(u'/');
    return cut < 0 ? QString() : rel.left(cut);
}

QString nameOfRel(const QString& rel)
{
    return rel.mid(rel.lastIndexOf(u'/') + 1);
}

QString joinRel(const QString& dir, const QString& name)
{
    return dir.isEmpty() ? name : dir + u'/' + name;
}

// The file name a stored name gives: its last part, as a name carrying a folder from a
// damaged or foreign project is read.
QString lastPart(const QString& stored)
{
    return stored.mid(std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1);
}

bool sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    return a.compare(b, cs) == 0;
}

Folder folderOf(const WalkSnapshot& disk, const QString& dir)
{
    Folder f;
    if (dir.isEmpty())
        return f;
    for (const auto& [rel, file] : disk.files())
        if (folderOfRel(rel) == dir)
            f.files[nameOfRel(rel)] = {file.bytes.size()};
    return f;
}

// The file each row names in its folder: its own name, else the first of another letter case
// that no other row names exactly (with anyNamesake, any such file), else its name as it
// stands (no file); an empty text for a name that names no file at all.
QStringList resolveRows(const std::vector<WalkRow>& rows, const Folder& f, bool anyNamesake)
{
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = lastPart(rows[i].name);
        if (name.isEmpty() || name == u"." || name == u"..") {
            out << QString();
            continue;
        }
        QString found = name;
        if (!f.has(name))
            for (const auto& [other, file] : f.files) {
                if (!sameName(other, name, Qt::CaseInsensitive))
                    continue;
                bool named = false;
                for (size_t j = 0; j < rows.size() && !anyNamesake && !named; ++j)
                    named = j != i && lastPart(rows[j].name) == other;
                if (!named) {
                    found = other;
                    break;
                }
            }
        out << found;
    }
    return out;
}

// The row whose file name is (a file of the folder or none): the one naming that very file,
// else, with no file there, the row naming it exactly, else one naming it in another letter
// case that has no file of its own either. -1 for none.
int rowOfFile(const std::vector<WalkRow>& rows, const Folder& f, const QString& name)
{
    const QStringList files = resolveRows(rows, f);
    if (f.has(name))
        return int(files.indexOf(name));
    int alike = -1;
    for (qsizetype j = 0; j < files.size(); ++j) {
        const QString stored = lastPart(rows[size_t(j)].name);
        if (stored == name)
            return int(j);
        if (alike < 0 && sameName(stored, name, Qt::CaseInsensitive) && !f.has(files[j]))
            alike = int(j);
    }
    return alike;
}

// A row whose name differs from name in letter case only and that names another file than
// the one of that name (or none): two rows would name one file where projects come from.
// -1 when none, or when a row has the name itself.
int rowNamedLike(const std::vector<WalkRow>& rows, const Folder& f, const QString& name)
{
    for (const WalkRow& r : rows)
        if (lastPart(r.name) == name)
            return -1;
    const QStringList files = resolveRows(rows, f);
    for (size_t j = 0; j < rows.size(); ++j) {
        if (!sameName(lastPart(rows[j].name), name, Qt::CaseInsensitive))
            continue;
        if (files[qsizetype(j)] == name && f.has(name))
            continue;
        return int(j);
    }
    return -1;
}

// A name a row can hold whole: a plain file name of at most 99 bytes in the code page.
bool rowCanHold(const QString& name)
{
    if (name.trimmed().isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (const QChar c : name)
        if (c.unicode() > 0x7f && c != QChar(0x6869))
            return false;
    return walkCodePage(name).size() <= 99;
}

QString extOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A name the program reads as a foreign file or a project wherever it meets it.
bool namesAnotherKind(const QString& name)
{
    const QString ext = extOf(name);
    return ext == u"pte" || ext == u"dlx";
}

std::string rowsText(const std::vector<WalkRow>& rows)
{
    std::string s = "[";
    for (size_t i = 0; i < rows.size(); ++i)
        s += (i ? " " : "") + str(rows[i].name) + (rows[i].valid == 1 ? "+" : rows[i].valid == 0 ? "-" : "?" + std::to_string(rows[i].valid));
    return s + "]";
}


// What the program reads as a pile: a pile file's bytes, whole, or a foreign tagged file.
bool readablePile(const WalkSnapshot& disk, const WalkWorld& world, const QString& rel)
{
    const WalkFile* f = disk.find(rel);
    if (!f || f->bytes.isEmpty() || f->bytes == world.damagedBytes())
        return false;
    return extOf(rel) == u"pte" || !f->pileNo.isEmpty();
}

}

QStringList walkEntryFiles(const QString& folder, const QStringList& stored)
{
    QStringList names;
    for (const QString& n : stored)
        names << n.mid(std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\')) + 1);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList out;
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(folder + u'/' + name);
        if (QFileInfo::exists(path)) {
            out << path;
            continue;
        }
        QString found = path;
        for (const QString& f : files)
            if (f.compare(name, Qt::CaseInsensitive) == 0 && !names.contains(f)) {
                found = QDir::cleanPath(folder + u'/' + f);
                break;
            }
        out << found;
    }
    return out;
}

}
