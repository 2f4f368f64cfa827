#pragma once
// The one way code below the user interface tells the user something or asks a question.
// The application installs the Qt implementation; tests install ScriptedPrompt.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace xoq {

class Prompt {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompt() = default;
    virtual void message(const QString& text, Icon icon = Icon::None) = 0;
    // defaultAnswer is what Enter gives (see defaultAnswerOf); Esc gives No on a Yes/No
    // question, else Cancel where there is one.
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question,
                       std::optional<Answer> defaultAnswer = std::nullopt) = 0;
    // A question about something that may end while it shows: it goes away unanswered
    // (nullopt) as soon as stillAsked() turns false, and is not shown when it already is.
    // Without a box to take away, that is looked at before asking.
    virtual std::optional<Answer> askWhile(const QString& text, Buttons buttons, Icon icon,
                                           std::optional<Answer> defaultAnswer,
                                           const std::function<bool()>& stillAsked);
    // File and folder choosers: an empty result means the user cancelled. Filters are in the
    // "Text (*.a)|*.a|Other|*.b||" form the language tables use. A typed name is taken as
    // typedFilePath takes it before the dialog checks it: '\\' ends a folder as '/' does,
    // "." and ".." steps are resolved, and a name without an extension gets defaultExtension
    // (without the dot). So its overwrite question names the file that will be written, and
    // the result is that file's clean path.
    virtual QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter,
                                   const QString& defaultExtension = QString()) = 0;
    virtual QStringList chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter,
                                        const QString& defaultExtension = QString()) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter,
                                   const QString& defaultExtension = QString()) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& dir) = 0;

    // The answer Enter gives: the asked one when the box has that button, else its first.
    static Answer defaultAnswerOf(Buttons buttons, std::optional<Answer> asked);
    // The answer Esc gives.
    static Answer escapeAnswerOf(Buttons buttons);
};

// The installed service; until one is installed, a silent one that answers No, Cancel or
// nothing and writes messages to standard error.
Prompt& prompt();
// Installs p (not owned; nullptr restores the silent one). Returns the previous one.
Prompt* setPrompt(Prompt* p);

// A name as a message shows it: a long one by its two ends (24 characters each), so that the
// box keeps its size and the words after the name stay in sight.
QString shownName(const QString& name);

// "Pile file (*.QEV)|*.QEV|All|*.*||" to the ";;"-separated form of Qt's file dialogs.
QString toQtFilter(const QString& filter);

// Records every text and hands out answers in the order they were scripted; an exhausted
// script answers Cancel (or No for Yes/No questions) and chooses nothing.
class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        QString text;
        bool question;
        Answer defaultAnswer = Answer::Ok;  // what Enter would have given
        bool withdrawn = false;             // went away unanswered (askWhile)
    };
    std::vector<Shown> shown;
    std::deque<Answer> answers;
    // For the choosers, in order; a chooser of many splits on '\n'. A file chooser gives
    // each name back as the file dialog gives a typed one (typedFilePath with its default
    // extension); the folder chooser gives it as it is.
    std::deque<QString> files;
    std::vector<QString> captions;
    std::vector<QString> folders;  // the start folder each folder chooser was given

    // Runs while a question of askWhile shows, before it is answered: what happens meanwhile.
    std::function<void()> whileAsking;

    void message(const QString& text, Icon) override;
    Answer ask(const QString& text, Buttons buttons, Icon, std::optional<Answer> defaultAnswer) override;
    std::optional<Answer> askWhile(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer,
                                   const std::function<bool()>& stillAsked) override;
    QString chooseOpenFile(const QString& caption, const QString&, const QString&, const QString& ext) override;
    QStringList chooseOpenFiles(const QString& caption, const QString&, const QString&, const QString& ext) override;
    QString chooseSaveFile(const QString& caption, const QString&, const QString&, const QString& ext) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;

    QStringList texts() const;
    void clear() { shown.clear(); captions.clear(); folders.clear(); }
};

// Installs a prompt for the lifetime of the guard.
class PromptGuard {
public:
    explicit PromptGuard(Prompt* p) : m_prev(setPrompt(p)) {}
    ~PromptGuard() { setPrompt(m_prev); }
    PromptGuard(const PromptGuard&) = delete;
    PromptGuard& operator=(const PromptGuard&) = delete;

private:
    Prompt* m_prev;
};

}
