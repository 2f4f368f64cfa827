// The program: the application object, the Qt application and the message loop.
#include "acquisition/BoardProbe.h"
#include "acquisition/UploadStart.h"
#include "app/XoqApp.h"
#include "output/OutputCommands.h"
#include "view/RegisterViews.h"

#include <QApplication>

// The one application object, built before the framework starts.
xoq::CXoqApp theApp;

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xoq"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    xoq::RegisterViews();
    // Save File hands a pile to the result upload when the program was started with a
    // hand-over file.
    xoq::RegisterUpload();
    // New Pile looks for the acquisition board through the acquisition layer.
    xoq::RegisterBoardProbe();
    // The exports and the summary workbook of the document's commands.
    xoq::RegisterOutputCommands();
    if (!theApp.InitInstance(QApplication::arguments()))
        return 1;
    const int rc = QApplication::exec();
    theApp.ExitInstance();
    return rc;
}
