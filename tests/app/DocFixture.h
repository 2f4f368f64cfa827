/*
 * Gives each test a fresh document whose prompts are answered from a script and whose files lie in
 * a temporary folder, removed with the fixture. Tests write files by relative name, run the
 * document, then read back what was shown.
 */
#pragma once
// A document with an application object around it, a scripted prompt and a folder of its own.
#include "Fixtures.h"
#include "XoqApp.h"
#include "XoqDoc.h"
#include "platform/Prompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

struct DocFixture : ::testing::Test {
    QTemporaryDir dir;
    xoq::CXoqApp app;
    xoq::ScriptedPrompt scripted;
    // Holds the address of scripted, so it must be declared after it; doc comes last and is
    // therefore destroyed first, while app and prompt still exist.
    xoq::PromptGuard guard{&scripted};
    std::unique_ptr<xoq::CXoqDoc> doc = std::make_unique<xoq::CXoqDoc>();

    DocFixture()
    {
        app.m_strExeFolder = dir.path() + "/";
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(name);
        // A failed write is recorded but the path is still returned; ASSERT_TRUE cannot be used in
        // a function returning a value.
        EXPECT_TRUE(writeBytes(p, bytes)) << qPrintable(p);
        return p;
    }
    QString pile(const QString& name, const PileBytes& p = {}) const { return write(name, pileFile(p)); }
    // Complete upload parameters, as start-up reads them from a hand-over file.
    void handOver(const char* authority)
    {
        app.m_UploadParams.m_Username = "user";
        app.m_UploadParams.m_FID = "F-17";
        app.m_UploadParams.m_Port = "9000";
        app.m_UploadParams.m_IP = "127.0.0.1";
        app.m_UploadParams.m_Authority = authority;
    }
    static QString msg(int n) { return xoq::CXoqDoc::Msg(n); }
    QStringList shown() const { return scripted.texts(); }
    bool asked(const QString& text) const
    {
        for (const auto& s : scripted.shown)
            if (s.question && s.text == text)
                return true;
        return false;
    }
};

}
