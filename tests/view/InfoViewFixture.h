#pragma once
// The information area on a document of its own, shown offscreen, with the English language
// table and a scripted prompt; piles are built in memory.
#include "InfoControls.h"
#include "InfoView.h"
#include "PileFixture.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "processing/PileAnalyze.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

struct InfoFixture : ::testing::Test {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    std::unique_ptr<xoq::CXoqDoc> doc = std::make_unique<xoq::CXoqDoc>();
    std::unique_ptr<xoq::CInfoView> view = std::make_unique<xoq::CInfoView>();

    void SetUp() override
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        doc->m_Settings.m_bAutoIdentify = 0;
        doc->m_Settings.m_bAllChannels = 1;
        doc->AddView(view.get());
        view->resize(900, 220);
        view->show();
        view->OnInitialUpdate();
    }
    void TearDown() override { view.reset(); }

    // The pile goes into the document as a pile read from a file or acquired.
    void load(const xoq::CQevFile& pile, int state = xoq::PileOnDisk)
    {
        doc->m_PileFile = pile;
        doc->m_nPileState = state;
        doc->m_nCurChannel = 0;
        doc->m_bPileModified = 0;
        doc->UpdateAllViews(nullptr);
    }
    void loadWaves(int waves = 3) { load(makePile(waves, 1024)); }

    xoq::CQevPileInfo& header() { return doc->m_PileFile.m_Header; }
    template <typename T>
    T* ctl(int id)
    {
        T* w = xoq::findControlAs<T>(view->Form(), id);
        EXPECT_TRUE(w) << id;
        return w;
    }
    QLineEdit* edit(int id) { return ctl<QLineEdit>(id); }
    QComboBox* combo(int id) { return ctl<QComboBox>(id); }
    QString text(int id)
    {
        QWidget* w = xoq::findControl(view->Form(), id);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* d = qobject_cast<QDateEdit*>(w))
            return d->text();
        ADD_FAILURE() << "no text control " << id;
        return {};
    }
    bool enabled(int id) { return xoq::findControl(view->Form(), id)->isEnabled(); }

    // The field's focus is lost the way a Tab away from it loses it.
    void leave(int id)
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(xoq::findControl(view->Form(), id), &e);
    }
    // New text for a field that acts when it loses the focus, then the focus goes.
    void enterText(int id, const QString& t)
    {
        edit(id)->setText(t);
        leave(id);
    }
    // Enter pressed while the control has the focus.
    void pressEnter(int id)
    {
        QWidget* w = xoq::findControl(view->Form(), id);
        w->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The user picks an item of a list.
    void choose(int id, int index)
    {
        QComboBox* c = combo(id);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    int undoCount() const { return doc->m_pUndo->Count(); }
    QStringList shown() const { return scripted.texts(); }

    // The processed waves a separate engine makes of a copy of the pile before the edit with
    // the header values the edit should have stored.
    // findIntegratedHeads: the integration finds the heads, as when it has just been turned on.
    static std::vector<xoq::CPileData> reference(xoq::CQevFile copy, const std::function<void(xoq::CQevPileInfo&)>& set,
                                                 int allWaves = 1, bool findIntegratedHeads = false)
    {
        set(copy.m_Header);
        xoq::CPileAnalyze engine;
        engine.m_pPile = &copy;
        engine.m_pHeader = &copy.m_Header;
        engine.m_nCurWave = 0;
        engine.m_bAllWaves = allWaves;
        engine.m_bAutoIdentify = 0;
        const xoq::IntegratedHeadSearch search(engine, findIntegratedHeads);
        engine.ReprocessAll();
        return copy.m_arrProcessed;
    }
    void expectProcessed(const std::vector<xoq::CPileData>& expected)
    {
        const auto& got = doc->m_PileFile.m_arrProcessed;
        ASSERT_EQ(got.size(), expected.size());
        for (size_t w = 0; w < got.size(); ++w) {
            ASSERT_EQ(got[w].m_arrSamples.size(), expected[w].m_arrSamples.size());
            for (size_t i = 0; i < got[w].m_arrSamples.size(); ++i)
                ASSERT_FLOAT_EQ(got[w].m_arrSamples[i], expected[w].m_arrSamples[i]) << "wave " << w << " sample " << i;
        }
    }
    // True when wave w's processed samples differ from its raw samples somewhere.
    bool processedDiffersFromRaw(size_t w) const
    {
        const auto& p = doc->m_PileFile.m_arrProcessed[w].m_arrSamples;
        const auto& r = doc->m_PileFile.m_arrRaw[w].m_arrSamples;
        for (size_t i = 0; i < p.size() && i < r.size(); ++i)
            if (std::fabs(p[i] - r[i]) > 1e-3f)
                return true;
        return false;
    }
};

}
