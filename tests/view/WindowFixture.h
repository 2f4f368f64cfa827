#pragma once
// The program's window on a copy of the bundled sample project (four piles, the first one
// open), with a scripted prompt.
#include "render/Fonts.h"
#include "RegisterViews.h"
#include "TestEnv.h"
#include "XoqView.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

using namespace xoq;

// From the build: a compiler launcher may make __FILE__ relative to the build folder.
inline QString sampleDir() { return QStringLiteral(XOQ_SAMPLE_DIR); }

struct XoqViewWindow : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    std::unique_ptr<CXoqApp> app;
    CMainFrame* frame = nullptr;
    CXoqDoc* doc = nullptr;
    CXoqView* view = nullptr;

    void SetUp() override
    {
        SetDisplayDpiY(96);
        RegisterViews();
        const QDir sample(sampleDir());
        ASSERT_TRUE(sample.exists()) << qPrintable(sample.path());
        for (const QString& f : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), dir.path() + u'/' + f)) << qPrintable(f);
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                    QStringLiteral("xoq"));
        s.remove(QStringLiteral("SplitterWnd"));
        QFile::remove(xoqtest::testHome() + QStringLiteral("/qevpar.ini"));
        StartProgram();
    }
    // The program started on the copied project, its first pile open; a running one ends first.
    void StartProgram()
    {
        app.reset();
        app = std::make_unique<CXoqApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("xoq"), dir.path() + QStringLiteral("/Sample.DLX")}));
        frame = app->MainFrame();
        doc = app->Document();
        view = dynamic_cast<CXoqView*>(frame->WaveView());
        ASSERT_TRUE(view);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        settle();
    }
    void TearDown() override
    {
        app.reset();
        SetDisplayDpiY(0);
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    int bandY(int i) const { return view->m_rcWave.top + i * view->m_nRowHeight + view->m_nRowHeight / 2; }
};

}
