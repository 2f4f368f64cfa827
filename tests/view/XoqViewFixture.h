#pragma once
// The waveform view on a document of its own, shown offscreen, with an application object for
// the language table and a scripted prompt; piles are built in memory.
#include "render/Fonts.h"
#include "ModalAnswer.h"
#include "PileFixture.h"
#include "XoqView.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

struct ViewFixture : ::testing::Test {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    std::unique_ptr<xoq::CXoqDoc> doc = std::make_unique<xoq::CXoqDoc>();
    std::unique_ptr<xoq::CXoqView> view = std::make_unique<xoq::CXoqView>();

    // Three bands of 120 pixels and no scroll bar: the waveform rectangle is (10, 10, 810, 370)
    // and 1024 samples at ratio 1 give 1.28 samples per pixel.
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        xoq::SetDisplayDpiY(96);
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        doc->m_Settings.m_bNormalized = 0;
        doc->m_Settings.m_bAutoIdentify = 0;
        doc->AddView(view.get());
        view->resize(kWidth, kHeight);
    }
    void TearDown() override
    {
        view.reset();
        xoq::SetDisplayDpiY(0);
    }

    // The pile goes into the document as a pile just read from a file.
    void load(const xoq::CQevFile& pile, int state = xoq::PileOnDisk)
    {
        doc->m_PileFile = pile;
        doc->m_nPileState = state;
        doc->m_bNothingShown = 0;
        doc->m_bPileJustOpened = 1;
        if (!view->isVisible()) {
            view->show();
            view->OnInitialUpdate();
        }
        doc->UpdateAllViews(nullptr);
        settle();
    }
    void loadWaves(int waves = 3, int samples = 1024) { load(makePile(waves, samples)); }
    // A project of n entries in memory ("E0.QEV", ...), the pile shown that of entry shown. No
    // file is there: the entry that names the pile's file is its entry.
    void listShownPile(int n, int shown)
    {
        const QString folder = QStringLiteral("/no-such-project-folder");
        doc->m_nProjectState = xoq::ProjectOnDisk;
        doc->m_strProjectDir = folder;
        doc->m_Project.m_arrEntries.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            xoq::CQevPileInfo::SetField(doc->m_Project.m_arrEntries[size_t(i)].m_szFileName, QStringLiteral("E%1.QEV").arg(i));
        doc->m_Project.m_nEntries = int16_t(n);
        doc->m_Project.m_Info.m_nEntryCount = int16_t(n);
        doc->m_Project.m_Info.m_nTotalPiles = int16_t(n);
        doc->BindPile(xoq::CXoqDoc::PileBinding::FileWritten, folder + QStringLiteral("/E%1.QEV").arg(shown),
                      doc->m_bPileModified);
        ASSERT_EQ(doc->m_nCurProjectIndex, shown);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    xoq::CPileData& wave(int i) { return doc->m_PileFile.m_arrProcessed[size_t(i)]; }
    int undoCount() const { return doc->m_pUndo->Count(); }
    QStringList shown() const { return scripted.texts(); }

    // Band centre of channel i.
    int bandY(int i) const { return view->m_rcWave.top + i * view->m_nRowHeight + view->m_nRowHeight / 2; }

    void click(int x, int y) { QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void press(int x, int y) { QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void move(int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      view->m_bButtonDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &e);
    }
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent e(type, k, mods, QString(), repeat);
        QApplication::sendEvent(view.get(), &e);
    }
    void tap(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        key(QEvent::KeyPress, k, mods);
        key(QEvent::KeyRelease, k, mods);
    }
    // A key held down for repeats auto-repeated events, as X11 delivers them: each repeat is an
    // auto-repeat release followed by an auto-repeat press; then the real release.
    void hold(int k, int repeats, Qt::KeyboardModifiers mods = Qt::NoModifier, bool finalRelease = true)
    {
        key(QEvent::KeyPress, k, mods);
        for (int i = 0; i < repeats; ++i) {
            key(QEvent::KeyRelease, k, mods, true);
            key(QEvent::KeyPress, k, mods, true);
        }
        if (finalRelease)
            key(QEvent::KeyRelease, k, mods);
    }
    QImage grab()
    {
        view->update();
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

}
