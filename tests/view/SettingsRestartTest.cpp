// The display options across a restart, in the program's window on a copy of the bundled
// sample project: what Options and the waveform view show while no settings file exists is
// what a command writes into the file, so the program shows the same after starting anew.
#include "WindowFixture.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <map>

using namespace xoq;
using xoqtest::XoqViewWindow;

namespace {

// Every control of the Options dialog with what it shows, read from the dialog the command
// opens; the dialog is then cancelled.
std::map<int, QString> optionsShown(CMainFrame* frame)
{
    std::map<int, QString> shown;
    auto answered = xoqtest::whenModal([&shown](QWidget* dlg) {
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            const int id = ctrlId(w);
            if (id < 0 || id == 65535)
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                shown[id] = b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                shown[id] = e->text();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                shown[id] = c->currentText();
        }
        findControlAs<QAbstractButton>(dlg, 2)->click();
    });
    EXPECT_TRUE(frame->ExecuteCommand(ID_OPTIONS));
    return shown;
}

// The display values the waveform view draws with.
std::vector<int> drawnWith(CXoqView* view)
{
    view->UpdateDrawer();
    const CDrawQevWave& d = view->m_Drawer;
    return {d.m_nFillMode, d.m_bReverse, d.m_nXAxisKind, d.m_bFlawAsLength, d.m_bNormalized,
            d.m_bXGrid,    d.m_bYGrid,   d.m_bYLabels,   d.m_nDecimals};
}

}

TEST_F(XoqViewWindow, TheDisplayOptionsOfAFreshProgramFolderSurviveTheFirstWriteOfTheSettings)
{
    const QString settings = xoqtest::testHome() + QStringLiteral("/qevpar.ini");
    ASSERT_FALSE(QFile::exists(settings));
    ASSERT_EQ(doc->m_Settings.m_bFirstUse, 1);
    const std::map<int, QString> options = optionsShown(frame);
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.at(1300), QStringLiteral("on")) << "defect positions as lengths";
    const std::vector<int> drawn = drawnWith(view);

    // Print Setup, confirmed, writes the whole record.
    auto answered = xoqtest::whenModal([](QWidget* dlg) { findControlAs<QAbstractButton>(dlg, 1)->click(); });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT_SETUP));
    ASSERT_TRUE(QFile::exists(settings));

    // The program starts anew on the same folder and reads the file.
    StartProgram();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(doc->m_Settings.m_bFirstUse, 0);
    EXPECT_EQ(optionsShown(frame), options);
    EXPECT_EQ(drawnWith(view), drawn);
    QFile::remove(settings);
}
