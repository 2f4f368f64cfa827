#pragma once
// The document's file commands under test: a document with an application object, a prompt
// that answers the questions and choosers and remembers where each chooser started, a view
// that counts its updates, and the modal dialogs answered as they come up.
#include "Fixtures.h"
#include "XoqApp.h"
#include "XoqDoc.h"
#include "Profile.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace xoqtest {

struct RecordingPrompt : xoq::ScriptedPrompt {
    struct Chooser {
        QString kind;  // "open", "many" or "save"
        QString start;
        QString filter;
        QString ext;  // the default extension
    };
    std::vector<Chooser> choosers;

    QString chooseOpenFile(const QString& c, const QString& d, const QString& f, const QString& e) override
    {
        choosers.push_back({QStringLiteral("open"), d, f, e});
        return ScriptedPrompt::chooseOpenFile(c, d, f, e);
    }
    QStringList chooseOpenFiles(const QString& c, const QString& d, const QString& f, const QString& e) override
    {
        choosers.push_back({QStringLiteral("many"), d, f, e});
        return ScriptedPrompt::chooseOpenFiles(c, d, f, e);
    }
    QString chooseSaveFile(const QString& c, const QString& p, const QString& f, const QString& e) override
    {
        choosers.push_back({QStringLiteral("save"), p, f, e});
        return ScriptedPrompt::chooseSaveFile(c, p, f, e);
    }
};

struct CountingView : xoq::CDocView {
    int updates = 0;
    void OnInitialUpdate() override {}
    void OnUpdate(xoq::CDocView*, intptr_t) override { ++updates; }
    xoq::CCmdTarget* CommandTarget() override { return nullptr; }
};

struct CmdFixture : ::testing::Test {
    QTemporaryDir dir;
    xoq::CXoqApp app;
    RecordingPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    std::unique_ptr<xoq::CXoqDoc> doc;
    CountingView view;
    std::vector<QString> dialogs;  // class names of the dialogs that came up, in order
    std::vector<QPointer<QTimer>> waiting;

    CmdFixture()
    {
        app.m_strExeFolder = dir.path() + "/";
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        // The profile outlives a test; the start folders begin empty in each.
        xoq::WriteProfileString("K4Qev", "DefaultDir", QString());
        xoq::WriteProfileString("K4Prj", "DefaultDir", QString());
        doc = std::make_unique<xoq::CXoqDoc>();
        doc->AddView(&view);
    }
    ~CmdFixture() override
    {
        for (const QPointer<QTimer>& t : waiting)
            delete t.data();
        doc->RemoveView(&view);
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QString folder(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(name);
        EXPECT_TRUE(writeBytes(p, bytes)) << qPrintable(p);
        return p;
    }
    QString pile(const QString& name, const PileBytes& p = {}) const { return write(name, pileFile(p)); }
    static QString msg(int n) { return xoq::CXoqDoc::Msg(n); }
    QStringList shown() const { return scripted.texts(); }
    bool asked(const QString& text) const
    {
        for (const auto& s : scripted.shown)
            if (s.question && s.text == text)
                return true;
        return false;
    }
    // The refusal of a write into a folder that is not there.
    static QString noFolder(const QString& file)
    {
        const QString folder = QFileInfo(file).path();
        return xoq::shownName(file) + QStringLiteral("\nThe folder ") + xoq::shownName(folder) + QStringLiteral(" does not exist.");
    }
    // The question before a file is replaced: its path on a line of its own; Enter keeps it.
    static QString replaceQuestion(const QString& file) { return file + u'\n' + msg(279); }
    bool askedToReplace(const QString& file) const
    {
        for (const auto& s : scripted.shown)
            if (s.question && s.text == replaceQuestion(file))
                return s.defaultAnswer == xoq::Prompt::Answer::No;
        return false;
    }
    bool told(const QString& text) const
    {
        for (const auto& s : scripted.shown)
            if (!s.question && s.text == text)
                return true;
        return false;
    }
    void answer(std::initializer_list<xoq::Prompt::Answer> a) { scripted.answers.assign(a.begin(), a.end()); }
    void choose(std::initializer_list<QString> f) { scripted.files.assign(f.begin(), f.end()); }
    void run(xoq::CommandId id) { EXPECT_TRUE(doc->OnCmdMsg(id, nullptr)) << id; }
    bool enabled(xoq::CommandId id)
    {
        xoq::CCmdUI ui(id);
        EXPECT_TRUE(doc->OnCmdMsg(id, &ui)) << "no update handler for " << id;
        return ui.m_bEnabled;
    }

    // The next modal dialog is handed to act once it is up; a dialog that act leaves open
    // is cancelled so the command never waits.
    void whenDialogShows(std::function<void(QDialog*)> act)
    {
        auto* timer = new QTimer;
        waiting.push_back(timer);
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            timer->stop();
            timer->deleteLater();
            dialogs.push_back(QString::fromLatin1(d->metaObject()->className()));
            act(d);
            if (d->isVisible())
                d->reject();
        });
        timer->start(0);
    }
    // The project-information dialog confirmed with a project name.
    void confirmProjectInfo(const QString& name)
    {
        whenDialogShows([name](QDialog* d) {
            if (auto* edit = xoq::findControlAs<QLineEdit>(d, 1041))
                edit->setText(name);
            d->accept();
        });
    }
    void cancelNextDialog()
    {
        whenDialogShows([](QDialog* d) { d->reject(); });
    }

    // A project read from its file, with entry 0 as the current pile.
    void openProject(const QString& prj)
    {
        ASSERT_TRUE(doc->OnOpenDocument(prj));
        doc->m_pProjectInfo = &doc->m_Project.m_Info;
        doc->OpenProjectFile(0);
    }
    // The current pile as if just sampled: read from a file, then made new.
    void acquire(const char* pileNo)
    {
        PileBytes p;
        p.pileNo = pileNo;
        const QString src = write(QStringLiteral("sampled.bin.QEV"), pileFile(p));
        ASSERT_TRUE(doc->LoadObject(src, doc->m_PileFile, true));
        QFile::remove(src);
        doc->BindPile(xoq::CXoqDoc::PileBinding::Acquired, QString(), 1);
    }
    static QString entryName(const xoq::CDlxFile& p, int i)
    {
        return xoq::CQevPileInfo::FieldText(p.m_arrEntries[size_t(i)].m_szFileName);
    }
    static QStringList entryNames(const xoq::CDlxFile& p)
    {
        QStringList names;
        for (int i = 0; i < p.m_nEntries; ++i)
            names << entryName(p, i);
        return names;
    }
    // The entries of a project file as stored (a fresh read, not the document's copy).
    static QStringList storedEntries(const QString& prj)
    {
        const QByteArray b = readBytes(prj);
        QStringList names;
        if (b.size() < 1892)
            return {QStringLiteral("<short>")};
        const int n = int(int16_t(uint8_t(b[1362]) | (uint8_t(b[1363]) << 8)));
        for (int i = 0; i < n && 1892 + 202 * (i + 1) <= b.size(); ++i)
            names << QString::fromLatin1(b.mid(1892 + 202 * i + 100, 100).constData());
        return names;
    }
};

}
