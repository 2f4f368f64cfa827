#include "FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cstdio>

namespace xoq {

namespace {
std::function<void(const QString&)>& committedHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void committed(const QString& path)
{
    if (committedHook())
        committedHook()(path);
}

std::function<void(const QString&)>& readHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
}

void setCommittedHook(std::function<void(const QString& path)> hook)
{
    committedHook() = std::move(hook);
}

void setReadHook(std::function<void(const QString& path)> hook)
{
    readHook() = std::move(hook);
}

FileStatus loadWithArchive(const QString& path, const std::function<void(Archive&)>& body, FileContent* read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileStatus::CannotOpen, file.errorString()};
    ContentDigest digest;
    try {
        Archive ar(&file, Archive::Load);
        if (read)
            ar.setDigest(&digest);
        body(ar);
    } catch (const ArchiveError& e) {
        return {FileStatus::Failed, QString::fromStdString(e.what())};
    }
    if (read) {
        // What the reader left unread belongs to the bytes all the same, read through the
        // same opening: a file another program replaces meanwhile is a file of its own.
        if (!digest.addRest(file))
            return {FileStatus::Failed, file.errorString()};
        *read = digest.result();
    }
    file.close();
    if (readHook())
        readHook()(path);
    return {};
}

FileStatus storeWithArchive(const QString& path, const std::function<void(Archive&)>& body, FileContent* written)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {FileStatus::CannotOpen, file.errorString()};
    ContentDigest digest;
    try {
        Archive ar(&file, Archive::Store);
        if (written)
            ar.setDigest(&digest);
        body(ar);
        ar.flush();
    } catch (const ArchiveError& e) {
        file.cancelWriting();
        return {FileStatus::Failed, QString::fromStdString(e.what())};
    }
    // A short write (disk full, size limit) only shows in flush(); commit() alone would
    // put the cut file in place of the old one.
    if (!file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return {FileStatus::Failed, why};
    }
    if (!file.commit())
        return {FileStatus::Failed, file.errorString()};
    if (written)
        *written = digest.result();
    committed(path);
    return {};
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    committed(path);
    return true;
}

CStagedFile::CStagedFile(const QString& target) : m_target(target) {}

CStagedFile::~CStagedFile()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool CStagedFile::Create()
{
    if (m_target.isEmpty() || !m_path.isEmpty())
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = m_target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() % 0x1000000, 6, 16,
                                                                   QLatin1Char('0'));
        // A new file of its own (never one that is there already), made with the mode the
        // umask leaves, not the private one of a temporary file.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.error() == QFileDevice::OpenError && QFileInfo::exists(path))
                continue;
            return false;
        }
        if (QFileInfo::exists(m_target))
            file.setPermissions(QFile::permissions(m_target));
        file.close();
        m_path = path;
        return true;
    }
    return false;
}

bool CStagedFile::Commit()
{
    if (m_path.isEmpty() || QFileInfo(m_path).size() <= 0)
        return false;
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_path.clear();
    return true;
}

}
