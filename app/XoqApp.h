#pragma once
// The application object: start-up in its fixed order (program folder, profile, language
// files, document and main window, file association, the "##" command line with its
// hand-over file, the named file or a new document), and the values other parts read.
#include "CmdTarget.h"
#include "Profile.h"
#include "UploadParams.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace xoq {

class CMainFrame;
class CXoqDoc;
class QtPrompt;

class CXoqApp : public CCmdTarget {
public:
    CXoqApp();
    ~CXoqApp() override;
    CXoqApp(const CXoqApp&) = delete;
    CXoqApp& operator=(const CXoqApp&) = delete;

    // The start-up; false ends the program. args are the program's arguments, args[0] the
    // program itself.
    bool InitInstance(const QStringList& args);
    // Writes the framework's profile entries and destroys the main window and the document.
    int ExitInstance();

    // Records flag (0 Chinese, 1 English) in the registry and, when that succeeded, makes it
    // the active language.
    void SetLanguage(int32_t flag);
    void ReadLanguageFlag();
    void UpdateLanguageIniPath();
    void OnAppAbout();

    // The command line's file and the hand-over file after "##" (empty when there is none).
    static void SplitCommandLineFile(const QString& arg, QString* file, QString* handOver);
    // The first argument that is not an option ("-..."), or empty.
    static QString CommandLineFileArgument(const QStringList& args);

    // A file beside the program: m_strExeFolder + name.
    QString ProgramFile(const QString& name) const { return m_strExeFolder + name; }
    // The framework's opening of a file into the document (the command line).
    bool OpenDocumentFile(const QString& path);
    void AddToRecentFileList(const QString& path);
    const CRecentFileList& RecentFileList() const { return m_RecentFiles; }

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    CXoqDoc* Document() const { return m_pDoc.get(); }

    // The program folder with its trailing separator.
    QString m_strExeFolder;
    int32_t m_nLanguageFlag = 1;  // 0 Chinese, 1 English
    QString m_strLanguageIni;     // the active language file
    QString m_strCommandLineFile;
    CUploadParams m_UploadParams;

private:
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    QString LanguageFilePath(int32_t flag) const;

    CRecentFileList m_RecentFiles{4};
    std::unique_ptr<CXoqDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pMainWnd;  // declared after the document, so deleted before it
    std::unique_ptr<QtPrompt> m_pPrompt;
};

// The one application object, or nullptr before it exists.
CXoqApp* AfxGetApp();
CMainFrame* AfxGetMainFrame();
// The active language file of the application, or of the English table when there is none.
QString ActiveLanguageIni();
// The title of a file dialog, by what it does, in the interface's language.
enum class FileDialogKind { Open, Save };
QString FileDialogTitle(FileDialogKind kind);
// The folder the pile-file dialogs open in (Open File, Add Files, Save File As, and the first
// save of a pile with no folder to go to): the last folder of pile files while it is there,
// else the home folder. Always a folder that exists, named in full: handed an empty or stale
// one, the dialog would open wherever a file dialog was last, or in the working folder.
QString PileChooserFolder();
// What the pile-file and the project dialogs add to a name typed without an extension.
inline const QString kPileFileExtension = QStringLiteral("QEV");
inline const QString kProjectExtension = QStringLiteral("DLX");

// Writes the desktop's association of files ending in extension (".qev") with the program:
// a MIME type named after typeName with the description, and a desktop entry whose command
// is the quoted program path followed by the file placeholder. False on the first failure.
bool RegisterFileType(const QString& extension, const QString& typeName, const QString& description);
// Has the desktop read the registered types again.
void UpdateMimeDatabase();

}
