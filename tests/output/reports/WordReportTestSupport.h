#pragma once
// What the Word report tests share: a word processor that hands every call to a recorder the
// test keeps (the report owns and destroys the one it starts), the size of a picture read
// from its file when it is added, and the parts and texts of a written package read back.
#include "RecordingWordApp.h"
#include "output/office/WordRoutines.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QtEndian>
#include <memory>
#include <vector>

namespace xoqtest {

// The recorder with the picture files' sizes and existence at the moment they are added.
struct ReportRecorder : RecordingWordApp {
    std::vector<QSize> pictureSizes;  // from the bitmap's information header; (-1, -1) unreadable
    int docsStarted = 0;
    void AddDocument(const QString& templatePath) override
    {
        ++docsStarted;
        RecordingWordApp::AddDocument(templatePath);
    }
    void AddPicture(const QString& file) override
    {
        QSize size(-1, -1);
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.read(26);
            if (b.size() == 26 && b.startsWith("BM"))
                size = QSize(qFromLittleEndian<qint32>(b.constData() + 18), qFromLittleEndian<qint32>(b.constData() + 22));
        }
        pictureSizes.push_back(size);
        RecordingWordApp::AddPicture(file);
    }
};

class ForwardingWordApp : public xoq::office::IWordApp {
public:
    explicit ForwardingWordApp(xoq::office::IWordApp& to) : m(to) {}
    void AddDocument(const QString& t) override { m.AddDocument(t); }
    int TablesCount() override { return m.TablesCount(); }
    void SelectCell(int t, int r, int c) override { m.SelectCell(t, r, c); }
    void SetCellVerticalAlignment(int t, int r, int c, int a) override { m.SetCellVerticalAlignment(t, r, c, a); }
    void SeekView(int v) override { m.SeekView(v); }
    void GoToBookmark(const QString& n) override { m.GoToBookmark(n); }
    void TypeText(const QString& t) override { m.TypeText(t); }
    void InsertRows(int n) override { m.InsertRows(n); }
    void InsertBreak(int t) override { m.InsertBreak(t); }
    void WholeStory() override { m.WholeStory(); }
    QString SelectionText() override { return m.SelectionText(); }
    void AddPicture(const QString& f) override { m.AddPicture(f); }
    void SaveAs(const QString& p) override { m.SaveAs(p); }
    bool SetVisible(bool v) override { return m.SetVisible(v); }

private:
    xoq::office::IWordApp& m;
};

// Installs a factory for the lifetime of the guard: the recorder, or nothing (the word
// processor cannot be started) when recorder is null.
class WordFactoryGuard {
public:
    explicit WordFactoryGuard(xoq::office::IWordApp* recorder)
    {
        xoq::office::SetWordAppFactory([recorder]() -> std::unique_ptr<xoq::office::IWordApp> {
            if (!recorder)
                return nullptr;
            return std::make_unique<ForwardingWordApp>(*recorder);
        });
    }
    ~WordFactoryGuard() { xoq::office::SetWordAppFactory({}); }
    WordFactoryGuard(const WordFactoryGuard&) = delete;
    WordFactoryGuard& operator=(const WordFactoryGuard&) = delete;
};

// One part of a zip package as text; empty when it is not there.
inline QString packagePart(const QString& package, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, part});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The names of a package's parts.
inline QStringList packageParts(const QString& package)
{
    QProcess p;
    p.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), package});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Index of the first call equal to text at or after from; -1 when none.
inline qsizetype callIndex(const QStringList& calls, const QString& text, qsizetype from = 0)
{
    for (qsizetype i = from; i < calls.size(); ++i)
        if (calls[i] == text)
            return i;
    return -1;
}

// Rows of each table of a WordprocessingML body, in document order.
inline std::vector<int> tableRows(const QString& xml)
{
    std::vector<int> rows;
    std::vector<size_t> open;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("w:tbl")) {
            open.push_back(rows.size());
            rows.push_back(0);
        } else if (r.isEndElement() && r.qualifiedName() == QLatin1String("w:tbl")) {
            open.pop_back();
        } else if (r.isStartElement() && r.qualifiedName() == QLatin1String("w:tr") && !open.empty()) {
            ++rows[open.back()];
        }
    }
    return rows;
}

// The text of a WordprocessingML part: the w:t contents, paragraphs on lines of their own.
inline QString partText(const QString& xml)
{
    QString out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("w:t"))
            out += r.readElementText();
        else if (r.isEndElement() && r.qualifiedName() == QLatin1String("w:p"))
            out += u'\n';
    }
    return out;
}

inline int count(const QString& text, const QString& what) { return int(text.count(what)); }

// The files of a project folder other than its piles and the project file: what a report
// left behind.
inline QStringList filesBesidePiles(const QString& folder)
{
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (!f.endsWith(QLatin1String(".QEV")) && !f.endsWith(QLatin1String(".DLX")))
            out << f;
    return out;
}

// Every picture the body refers to is a part of the package.
inline void expectPicturesReferenced(const QString& docx, int pictures)
{
    const QString body = packagePart(docx, QStringLiteral("word/document.xml"));
    const QString rels = packagePart(docx, QStringLiteral("word/_rels/document.xml.rels"));
    const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]+)\""));
    QStringList ids;
    for (auto it = embed.globalMatch(body); it.hasNext();)
        ids << it.next().captured(1);
    EXPECT_EQ(ids.size(), pictures);
    const QStringList parts = packageParts(docx);
    for (const QString& id : ids) {
        const QRegularExpression rel(QStringLiteral("<Relationship [^>]*Id=\"%1\"[^>]*Target=\"([^\"]+)\"").arg(id));
        QRegularExpressionMatch m = rel.match(rels);
        if (!m.hasMatch()) {
            const QRegularExpression relTargetFirst(QStringLiteral("<Relationship [^>]*Target=\"([^\"]+)\"[^>]*Id=\"%1\"").arg(id));
            m = relTargetFirst.match(rels);
        }
        ASSERT_TRUE(m.hasMatch()) << qPrintable(id);
        EXPECT_TRUE(parts.contains(QStringLiteral("word/") + m.captured(1))) << qPrintable(m.captured(1));
    }
}

}
