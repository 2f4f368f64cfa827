// The opening handlers of a dialog run once, the preparing one first, however the dialog opens.
#include "InitDialog.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// Logs each handler call in order, so one comparison with kOnce catches a repeated call, a missing
// one and a swapped order.
class Recording : public CInitDialog {
public:
    QStringList steps;

protected:
    void OnPrepareDialog() override { steps << "prepare"; }
    void OnInitDialog() override { steps << "init"; }
};

const QStringList kOnce{"prepare", "init"};

TEST(InitDialog, ShownTwiceRunsThePreparingAndTheOpeningHandlersOnce)
{
    Recording dlg;
    dlg.show();
    EXPECT_EQ(dlg.steps, kOnce);
    dlg.hide();
    dlg.show();
    EXPECT_EQ(dlg.steps, kOnce);
}

TEST(InitDialog, ARunFromTheCallerAndThenAModalRunDoNotRepeatThem)
{
    Recording dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.steps, kOnce);
    // Queued before exec because exec blocks; the timer fires inside its event loop and accepts
    // the dialog, which would otherwise wait for a user.
    QTimer::singleShot(0, &dlg, &QDialog::accept);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.steps, kOnce);
}

}
