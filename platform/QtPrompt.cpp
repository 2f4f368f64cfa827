#include "QtPrompt.h"

#include "DefaultExtension.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace xoq {
namespace {

const QString kTitle = QStringLiteral("xoq");

QMessageBox::Icon toIcon(Prompt::Icon i)
{
    switch (i) {
    case Prompt::Icon::Information: return QMessageBox::Information;
    case Prompt::Icon::Warning: return QMessageBox::Warning;
    case Prompt::Icon::Error: return QMessageBox::Critical;
    case Prompt::Icon::Question: return QMessageBox::Question;
    case Prompt::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toButton(Prompt::Answer a)
{
    switch (a) {
    case Prompt::Answer::Ok: return QMessageBox::Ok;
    case Prompt::Answer::Cancel: return QMessageBox::Cancel;
    case Prompt::Answer::Yes: return QMessageBox::Yes;
    case Prompt::Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons toButtons(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Buttons::Ok: return QMessageBox::Ok;
    case Prompt::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompt::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompt::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Prompt::Answer toAnswer(int button, Prompt::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return Prompt::Answer::Ok;
    case QMessageBox::Yes: return Prompt::Answer::Yes;
    case QMessageBox::No: return Prompt::Answer::No;
    case QMessageBox::Cancel: return Prompt::Answer::Cancel;
    default: return Prompt::escapeAnswerOf(buttons);
    }
}

// The result a question that went away unanswered closes with; no button has it.
constexpr int kWithdrawn = -2;
// How often an open question looks whether it is still asked.
constexpr int kStillAskedPollMs = 100;

// The window that is active when this is made, and its focus widget, are active and focused
// again when it ends: a window manager may leave the keyboard on no window when a dialog
// closes, the more so when the question over it closes with it. Nothing is activated when
// no window of the program was active.
class FocusReturn {
public:
    FocusReturn() : m_window(QApplication::activeWindow())
    {
        if (m_window)
            m_focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_window->focusWidget();
    }
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    // The window closes with what it asked: the focus goes back with the window before it.
    void release() { m_window.clear(); }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

// The longest name and path the file system takes, in bytes of the local encoding; the
// path's count holds its closing zero.
constexpr qsizetype kNameMaxBytes = 255;
constexpr qsizetype kPathMaxBytes = 4096;

// The longest name the existing folder takes, or -1 when it does not say.
qsizetype nameMaxOf(const QString& folder)
{
#ifdef Q_OS_UNIX
    return ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

// What of the clean path the file system cannot take: its first step longer than a name may
// be, or the whole path when it is longer than a path may be; empty when it fits.
QString tooLongPart(const QString& path)
{
    QString folder = path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    bool folderExists = true;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        qsizetype max = kNameMaxBytes;
        folderExists = folderExists && QFileInfo(folder).isDir();
        if (const qsizetype there = folderExists ? nameMaxOf(folder) : -1; there > 0)
            max = std::min(max, there);
        if (QFile::encodeName(step).size() > max)
            return step;
        folder = folder.endsWith(u'/') ? folder + step : folder + u'/' + step;
    }
    return QFile::encodeName(path).size() >= kPathMaxBytes ? path : QString();
}

// Qt's own dialog rather than the desktop's. Typed names are taken as typedFilePath takes
// them in the name field before the dialog checks it: a '\\' ends a folder as elsewhere in the
// program, and a name without an extension gets the default one. The replace question is
// asked about that name: the file checked, asked about and given back is one.
class ExtensionFileDialog final : public QFileDialog {
public:
    ExtensionFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& ext)
        : QFileDialog(parent, title, start, filter), m_ext(ext)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        takeTypedNames(edit);
        if (acceptMode() == AcceptSave && fileMode() == AnyFile) {
            if (!fitsTheFileSystem()) {
                // To be shortened as it was typed.
                if (edit)
                    setNames(edit, typed);
                return;
            }
            if (!mayReplace())
                return;
        }
        QFileDialog::accept();
    }

    // What is given back: Qt joins a typed name to the folder as it stands, steps and all.
    QStringList chosenFiles() const
    {
        QStringList files = selectedFiles();
        // By the typed names' rule: clean, a folder keeping its closing '/' so that no file is
        // written in its place.
        for (QString& file : files)
            file = typedFilePath(file, QString());
        return files;
    }

private:
    void takeTypedNames(QLineEdit* edit)
    {
        if (!edit || edit->text().isEmpty())
            return;
        // Qt reads the field only now, and keeps a '\\' in a name.
        bool changed = edit->text().contains(u'\\');
        if (changed)
            setNames(edit, QString(edit->text()).replace(u'\\', u'/'));
        const QString here = directory().absolutePath();
        QStringList names;
        for (const QString& file : selectedFiles()) {
            // A folder is opened, not named.
            const QString named = QFileInfo(file).isDir() ? file : typedFilePath(file, m_ext);
            changed = changed || named != file;
            const QFileInfo info(named);
            names << (info.absolutePath() == here ? info.fileName() : named);
        }
        if (changed)
            setNames(edit, names.size() == 1 ? names.first() : u'"' + names.join(QStringLiteral("\" \"")) + u'"');
    }

    // The field alone names the files then: rows the typing had picked out in the list, stale
    // ones included, would otherwise come first.
    void setNames(QLineEdit* edit, const QString& text)
    {
        if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
            list->selectionModel()->clearSelection();
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }

    // Qt's own accept turns a name too long for the folder down without a word.
    bool fitsTheFileSystem()
    {
        const QStringList files = chosenFiles();
        const QString tooLong = files.isEmpty() ? QString() : tooLongPart(files.first());
        if (tooLong.isEmpty())
            return true;
        FocusReturn back;
        QMessageBox::warning(this, windowTitle(), shownName(tooLong) + QStringLiteral("\nThe file name is too long."),
                             QMessageBox::Ok);
        return false;
    }

    // The question Qt would ask, with No for Enter; after No the dialog is active again.
    bool mayReplace()
    {
        const QStringList files = selectedFiles();
        const QFileInfo info(files.isEmpty() ? QString() : files.first());
        if (files.isEmpty() || !info.exists() || info.isDir())
            return true;
        FocusReturn back;
        const bool yes = QMessageBox::warning(this, windowTitle(),
                                              QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                                  .arg(info.fileName()),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        if (yes)
            back.release();
        return yes;
    }

    const QString m_ext;
};

QStringList runFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                          const QString& ext, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    FocusReturn back;
    ExtensionFileDialog dlg(parent, title, start, toQtFilter(filter), ext);
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.chosenFiles();
}

}

void QtPrompt::message(const QString& text, Icon icon)
{
    ask(text, Buttons::Ok, icon == Icon::None ? Icon::Warning : icon, Answer::Ok);
}

Prompt::Answer QtPrompt::ask(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer)
{
    return *askWhile(text, buttons, icon, defaultAnswer, {});
}

std::optional<Prompt::Answer> QtPrompt::askWhile(const QString& text, Buttons buttons, Icon icon,
                                                 std::optional<Answer> defaultAnswer,
                                                 const std::function<bool()>& stillAsked)
{
    if (stillAsked && !stillAsked())
        return std::nullopt;
    FocusReturn back;
    QMessageBox box(toIcon(icon), kTitle, text, toButtons(buttons), m_parent);
    box.setDefaultButton(toButton(defaultAnswerOf(buttons, defaultAnswer)));
    box.setEscapeButton(toButton(escapeAnswerOf(buttons)));
    QTimer poll;
    if (stillAsked) {
        QObject::connect(&poll, &QTimer::timeout, &box, [&box, &stillAsked] {
            if (!stillAsked())
                box.done(kWithdrawn);
        });
        poll.start(kStillAskedPollMs);
    }
    const int result = box.exec();
    if (result == kWithdrawn)
        return std::nullopt;
    return toAnswer(result, buttons);
}

QString QtPrompt::chooseOpenFile(const QString& caption, const QString& dir, const QString& filter, const QString& ext)
{
    const QStringList files = runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Open") : caption, dir, filter,
                                            ext, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    return files.isEmpty() ? QString() : files.first();
}

QStringList QtPrompt::chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter,
                                      const QString& ext)
{
    return runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Open") : caption, dir, filter, ext,
                         QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString QtPrompt::chooseSaveFile(const QString& caption, const QString& path, const QString& filter, const QString& ext)
{
    const QStringList files = runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Save As") : caption, path,
                                            filter, ext, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    return files.isEmpty() ? QString() : files.first();
}

QString QtPrompt::chooseFolder(const QString& caption, const QString& dir)
{
    FocusReturn back;
    // Without a caption Qt's own says what the dialog does.
    return QFileDialog::getExistingDirectory(m_parent, caption, dir);
}

}
