#pragma once
// The program's window started offscreen on a copy of the bundled sample project. Its panes
// are the shell's plain views unless a test registers the view classes first.
#include "Fixtures.h"
#include "Profile.h"
#include "TestEnv.h"
#include "MainFrame.h"
#include "XoqApp.h"
#include "XoqDoc.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

inline void clearProfileGroup(const QString& group)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                QStringLiteral("xoq"));
    s.remove(group);
}

struct WindowFixture : ::testing::Test {
    QTemporaryDir dir;
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    std::unique_ptr<xoq::CXoqApp> app;
    xoq::CMainFrame* frame = nullptr;
    xoq::CXoqDoc* doc = nullptr;

    QString project() const { return dir.path() + QStringLiteral("/Sample.DLX"); }

    void SetUp() override
    {
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        for (const QString& f : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), dir.path() + u'/' + f)) << qPrintable(f);
        // Each test starts as a first run: no splitter sizes, no recent files, no settings.
        clearProfileGroup(QStringLiteral("SplitterWnd"));
        QFile::remove(testHome() + QStringLiteral("/MruFile.ini"));
        QFile::remove(testHome() + QStringLiteral("/qevpar.ini"));
        Start({QStringLiteral("xoq"), project()});
    }
    void Start(const QStringList& args)
    {
        app = std::make_unique<xoq::CXoqApp>();
        ASSERT_TRUE(app->InitInstance(args));
        frame = app->MainFrame();
        doc = app->Document();
        settle();
    }
    void Restart()
    {
        app.reset();
        Start({QStringLiteral("xoq"), project()});
    }
    void TearDown() override { app.reset(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    bool enabled(xoq::CommandId id) const { return frame->Router().IsEnabled(id); }
    int checked(xoq::CommandId id) const { return frame->Router().CheckState(id); }
};

// The window not started yet: each test starts it with its own command line.
struct StartupWindow : WindowFixture {
    void SetUp() override
    {
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        for (const QString& f : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), dir.path() + u'/' + f));
        clearProfileGroup(QStringLiteral("SplitterWnd"));
    }
};

inline void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &ev);
}

}
