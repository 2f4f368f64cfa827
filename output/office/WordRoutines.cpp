/*
 * Bundles calls on IWordApp into whole report steps. The writing steps place the selection before
 * they type, because typing works on whatever is selected, and the header steps go back to the
 * main document so that later calls meet the body. The app comes from a factory held in one
 * function-local static. Template lookup turns the legacy name into a file name before it tries
 * the folders.
 */
#include "WordRoutines.h"

#include "platform/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xoq::office {

namespace {
std::function<std::unique_ptr<IWordApp>()>& factory()
{
    static std::function<std::unique_ptr<IWordApp>()> f;
    return f;
}
}

std::unique_ptr<IWordApp> CreateWordApp() { return factory() ? factory()() : CreatePackageWordApp(); }

void SetWordAppFactory(std::function<std::unique_ptr<IWordApp>()> f) { factory() = std::move(f); }

void WriteWordBookmark(IWordApp& word, const QString& bookmark, const QString& text)
{
    word.GoToBookmark(bookmark);
    word.TypeText(text);
}

void WriteWordCell(IWordApp& word, int table, int row, int column, const QString& text)
{
    word.SelectCell(table, row, column);
    word.SetCellVerticalAlignment(table, row, column, IWordApp::kAlignVerticalCenter);
    word.TypeText(text);
}

void WriteWordPageHeader(IWordApp& word, const QString& text)
{
    word.SeekView(IWordApp::kSeekCurrentPageHeader);
    QString padded = text;
    // Text of 50 characters gets 6 blanks; text of 56 or more goes in whole, uncut.
    if (padded.size() < 56)
        padded += QString(56 - padded.size(), u' ');
    word.TypeText(padded);
    word.SeekView(IWordApp::kSeekMainDocument);
}

QString ReadWordPageTotal(IWordApp& word)
{
    word.SeekView(IWordApp::kSeekCurrentPageHeader);
    word.WholeStory();
    const QString t = word.SelectionText();
    word.SeekView(IWordApp::kSeekMainDocument);
    // The last one: the text typed before the template's "共 N 页" may hold the character too.
    const qsizetype p = t.lastIndexOf(u'共');
    // In "共 12 页" the character stands at 0, so the two from 2 on are "12"; "共 3 页" gives "3" and
    // a blank.
    return t.mid(p + 2, 2);
}

QString OfficeTemplateName(const QString& legacyName)
{
    // Any folder in the name is dropped: "forms\Qev.xlt" becomes "Qev.xltx".
    const QFileInfo info(QString(legacyName).replace(u'\\', u'/'));
    const QString suffix = info.suffix().toLower();
    QString ext = info.suffix();
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("dot"))
        ext = QStringLiteral("dotx");
    else if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlt"))
        ext = QStringLiteral("xltx");
    return info.completeBaseName() + u'.' + ext;
}

QString OfficeTemplatePath(const QString& programFolder, const QString& legacyName)
{
    const QString name = OfficeTemplateName(legacyName);
    const QString tools = programFolder + QStringLiteral("/Tools/") + name;
    // A file already in Tools is left as it is, so a template changed there stays in use.
    if (!QFileInfo::exists(tools)) {
        QFile builtIn(QStringLiteral(":/templates/") + name);
        if (builtIn.open(QIODevice::ReadOnly) && QDir().mkpath(programFolder + QStringLiteral("/Tools")))
            writeFileAtomically(tools, builtIn.readAll());
    }
    // Asked again because the copy may not have succeeded; the fallback path below is returned
    // without a check that it exists.
    if (QFileInfo::exists(tools))
        return tools;
    return programFolder + u'/' + name;
}

}
