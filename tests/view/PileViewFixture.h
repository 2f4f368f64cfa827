#pragma once
// The pile list on a document of its own, shown offscreen, over a project in a temporary
// folder whose entries are set up in memory; a scripted prompt answers the questions.
#include "PileFixture.h"
#include "ListPoints.h"
#include "PileView.h"
#include "XoqViewFixture.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "records/DlxFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

// From the build: a compiler launcher may make __FILE__ relative to the build folder.
inline QString sampleFolder() { return QStringLiteral(XOQ_SAMPLE_DIR); }

struct PileViewFixture : ::testing::Test {
    QTemporaryDir dir;
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    std::unique_ptr<xoq::CXoqDoc> doc = std::make_unique<xoq::CXoqDoc>();
    std::unique_ptr<xoq::CPileView> view = std::make_unique<xoq::CPileView>();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                    QStringLiteral("xoq"));
        s.remove(QStringLiteral("ColumnWidths"));
        s.sync();
        doc->AddView(view.get());
        view->resize(320, 420);
    }
    void TearDown() override { view.reset(); }

    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    // One entry per name; a file with the name's own bytes is written for each, or a copy of
    // a sample pile with realPiles. valid: the entries' flags (all valid when empty).
    void makeProject(const QStringList& names, const std::vector<int>& valid = {}, bool realPiles = false)
    {
        xoq::CDlxFile& p = doc->m_Project;
        p.m_arrEntries.clear();
        const QStringList samples = QDir(sampleFolder()).entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
        for (int i = 0; i < names.size(); ++i) {
            if (realPiles) {
                ASSERT_FALSE(samples.isEmpty());
                ASSERT_TRUE(QFile::copy(QDir(sampleFolder()).filePath(samples[i % samples.size()]), path(names[i])));
            } else {
                QFile f(path(names[i]));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(names[i].toUtf8());
            }
            xoq::CQevFileInfo e;
            xoq::CQevPileInfo::SetField(e.m_szFileName, names[i]);
            e.m_nValid = int16_t(valid.empty() ? 1 : valid[size_t(i)]);
            p.m_arrEntries.push_back(e);
        }
        const auto n = int16_t(names.size());
        p.m_nEntries = n;
        p.m_Info.m_nEntryCount = n;
        p.m_Info.m_nTotalPiles = n;
        doc->m_strProjectDir = dir.path();
        doc->m_strProjectPath = path(QStringLiteral("Test.DLX"));
        doc->m_nProjectState = xoq::ProjectOnDisk;
        doc->m_pProjectInfo = &p.m_Info;
        doc->m_bNothingShown = 0;
        showEntry(0);
        if (!view->isVisible()) {
            view->show();
            view->OnInitialUpdate();
        }
        doc->UpdateAllViews(nullptr);
        settle();
    }

    // The pile shown is entry i's: the document finds the entry by the file.
    void showEntry(int i)
    {
        const QString file = path(xoq::CQevPileInfo::FieldText(doc->m_Project.m_arrEntries[size_t(i)].m_szFileName));
        doc->BindPile(xoq::CXoqDoc::PileBinding::FileWritten, file, doc->m_bPileModified);
        ASSERT_EQ(doc->m_nCurProjectIndex, i);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < view->GetItemCount(); ++r)
            out << view->GetItemText(r, c);
        return out;
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i)
            out << xoq::CQevPileInfo::FieldText(doc->m_Project.m_arrEntries[size_t(i)].m_szFileName);
        return out;
    }
    std::vector<int> flags() const
    {
        std::vector<int> out;
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i)
            out.push_back(doc->m_Project.m_arrEntries[size_t(i)].m_nValid);
        return out;
    }
    void select(std::initializer_list<int> rows)
    {
        view->GetListCtrl().clearSelection();
        for (int r : rows)
            view->SetItemSelected(r, true);
    }

    QWidget* viewport() const { return view->GetListCtrl().viewport(); }
    QPoint cellCentre(int row, int column) const { return xoqtest::listCellCentre(*view, row, column); }
    QPoint checkBoxCentre(int row) const { return xoqtest::listCheckBoxCentre(*view, row); }

    // Edits the row's pile file cell with text (Return), the way a click on the selected
    // row starts it.
    void rename(int row, const QString& text)
    {
        select({row});
        ASSERT_TRUE(view->EditLabel(row, cellCentre(row, 1)));
        xoq::CLVEdit* edit = view->GetEditControl();
        ASSERT_TRUE(edit);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }

    // Answers the remove dialog: the radio (1313 or 1314), then OK (1) or Cancel (2).
    static ModalAnswer answerRemoveDialog(int radio, int button)
    {
        return whenModal([radio, button](QWidget* dlg) {
            if (auto* r = xoq::findControlAs<QAbstractButton>(dlg, radio))
                r->click();
            if (auto* b = xoq::findControlAs<QAbstractButton>(dlg, button))
                b->click();
        });
    }
};

}
