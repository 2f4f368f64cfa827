/*
 * Chooses the language version, writes its tables out from the program's resources, and looks up
 * texts in a table file. LoadLangString builds a snapshot for a single message, while a caller
 * with many lookups keeps one LangTableSnapshot and queries it repeatedly.
 */
#include "LangTable.h"

#include "Helpers.h"
#include "ProfileFile.h"

#include <QFile>
#include <QLocale>

namespace xoq {

int uiLanguageId()
{
    const QString forced = qEnvironmentVariable("XOQ_UI_LANGUAGE");
    if (forced == u"2052")
        return 2052;
    if (forced == u"1033")
        return 1033;
    // Another value of the variable, or none, falls through to the system locale.
    return QLocale::system().language() == QLocale::Chinese ? 2052 : 1033;
}

bool ExtractIniResource(uint16_t id, const QString& path)
{
    QString name;
    if (id == kChineseIniResource)
        name = QStringLiteral("Language_Ch.ini");
    else if (id == kEnglishIniResource)
        name = QStringLiteral("Language_Eng.ini");
    else
        return false;
    QFile resource(QStringLiteral(":/lang/%1/%2").arg(uiLanguageId()).arg(name));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    // The target is opened only after the resource has been read, because Truncate empties it: a
    // missing resource leaves an existing file untouched.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true; // the start-up goes on with whatever file is there
    out.write(bytes);
    out.close();
    return true;
}

QString LoadLangString(int n, const QString& iniPath) { return LangTableSnapshot(iniPath).message(n); }

QString LangTableSnapshot::message(int n) const
{
    QString value = m_file.getString(QStringLiteral("MSG"), QStringLiteral("MSG_%1").arg(n), QString(), kLangBufferSize);
    if (value.isEmpty())
        return QString();
    // The length cut comes before this replacement, so a token split by the cut stays as plain
    // characters.
    value.replace(kLangLineBreak, QStringLiteral("\n"));
    return value;
}

QString LangTableSnapshot::dialogText(const QString& key) const
{
    return m_file.getString(QStringLiteral("String"), key, QString(), kLangBufferSize);
}

bool IsFileOpenable(const QString& path)
{
    return FileExists(path);
}

bool IsVistaOrLater()
{
    return true;
}

}
