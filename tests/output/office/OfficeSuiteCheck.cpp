/*
 * Turns a document into a PDF with the installed office suite and reads the result back with
 * pdfinfo and pdftotext. Each program goes through one blocking helper with a time limit, and the
 * steps run in order, each using the PDF that the first one made. A failure ends the sequence and
 * returns what was gathered so far with the reason in error, so a caller looks at converted first
 * and then at error. Everything is written below a temporary folder that is gone when the function
 * returns.
 */
#include "OfficeSuiteCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace xoqtest {

namespace {

// Runs a program to its end and succeeds only on a normal exit with code 0. error must point to a
// string, while out may be null when the output is of no interest.
bool run(const QString& program, const QStringList& args, int timeoutMs, QByteArray* out, QString* error)
{
    QProcess p;
    // Keeps warnings on the error channel out of the output that the caller parses.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *error = program + QStringLiteral(" did not start");
        return false;
    }
    if (!p.waitForFinished(timeoutMs)) {
        // The second wait collects the killed process, so the QProcess is not destroyed while it
        // still runs.
        p.kill();
        p.waitForFinished(5000);
        *error = program + QStringLiteral(" took longer than the time limit");
        return false;
    }
    // Handed over before the exit code is judged, so a caller may find output even after a
    // failure.
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

}

OfficePdf convertWithOfficeSuite(const QString& document, int timeoutMs)
{
    OfficePdf r;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        r.error = QStringLiteral("the office suite (soffice) is not installed");
        return r;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        r.error = QStringLiteral("no temporary folder");
        return r;
    }
    // The setting takes a URL and not a plain path. With a profile of its own the run does not
    // meet the lock of an office suite that is already open.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    // The suite tries whether it may write to the installation's shared extension cache by
    // making and removing a file there, which root may; a cache of its own keeps it out.
    const QString sharedCache = QUrl::fromLocalFile(work.filePath(QStringLiteral("shared"))).toString();
    const QString outDir = work.filePath(QStringLiteral("pdf"));
    QDir().mkpath(outDir);
    const QStringList args = {QStringLiteral("-env:UserInstallation=") + profile,
                              QStringLiteral("-env:UNO_SHARED_PACKAGES_CACHE=") + sharedCache, QStringLiteral("--headless"),
                              QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), outDir, document};
    if (!run(soffice, args, timeoutMs, nullptr, &r.error))
        return r;
    // The suite replaces only the last suffix: a.b.docx becomes a.b.pdf, which completeBaseName
    // matches and baseName would not.
    const QString pdf = outDir + u'/' + QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
    // An exit code of 0 is not enough as proof of a conversion, so the file itself is looked for.
    if (!QFileInfo::exists(pdf)) {
        r.error = QStringLiteral("the office suite wrote no PDF (it could not read the document)");
        return r;
    }
    // Set before the read-back, so converted can be true while error tells of a failed pdfinfo or
    // pdftotext.
    r.converted = true;
    QByteArray info;
    if (!run(QStringLiteral("pdfinfo"), {pdf}, 30000, &info, &r.error))
        return r;
    // The multiline option lets ^ match at the Pages line, which is not the first one in the
    // output.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(info));
    r.pages = m.hasMatch() ? m.captured(1).toInt() : 0;
    QByteArray text;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, 30000,
             &text, &r.error))
        return r;
    r.text = QString::fromUtf8(text);
    QByteArray boxes;
    // A second run of the same tool, because the plain text above has no positions and this form
    // has a box for each word.
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                           QStringLiteral("-")},
             30000, &boxes, &r.error))
        return r;
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    // Each page tag comes before its words, so the first one raises this to 0.
    int page = -1;
    for (auto it = word.globalMatch(QString::fromUtf8(boxes)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble()), to(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // The ampersand is decoded last: a literal "&lt;" in the document arrives as "&amp;lt;",
        // and decoding &amp; first would turn it into "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        r.words.push_back({page, text, QRectF(from, to)});
    }
    return r;
}

}
