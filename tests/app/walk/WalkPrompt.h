#pragma once
// The walk's prompt: each step hands it the answers and the chooser picks it generated; every
// question gets one of its own buttons, every chooser a file or Cancel, and everything shown
// is recorded, so that the checks can tell what the user consented to in the step.
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace xoqtest {

// A generated answer; a question without that button takes its nearest one (Cancel on a
// Yes/No question is Esc, which gives No; Yes on Ok/Cancel is Ok, No is Cancel).
enum class WalkAnswer { Yes, No, Cancel };
const char* walkAnswerName(WalkAnswer a);

class WalkPrompt : public xoq::Prompt {
public:
    struct Question {
        QString text;
        Buttons buttons;
        Answer defaultAnswer; // what Enter gives
        Answer answer;
        bool scripted; // from the step's answers, else the default (the answers ran out)
        bool withdrawn; // went away unanswered (askWhile)
    };
    struct Chooser {
        QString kind; // "open", "many", "save" or "folder"
        QString start;
        QStringList result; // empty: cancelled
    };

    // Where the world lives: paths below it are shown relative.
    QString root;
    // Runs while a question of askWhile shows, before it is answered.
    std::function<void()> whileAsking;

    // A new step: its answers and picks (absolute paths as typed; empty for Cancel), and the
    // records of the last step cleared.
    void beginStep(const std::vector<WalkAnswer>& answers, const QStringList& picks);

    std::vector<Question> questions;
    std::vector<Chooser> choosers;
    QStringList messages;
    QStringList dialogs; // the class names of the modal dialogs that came up
    // Everything shown in the step, in order, one readable line each.
    QStringList transcript;
    void note(const QString& line) { transcript << line; }
    QString shorten(const QString& text) const;

    void message(const QString& text, Icon) override;
    Answer ask(const QString& text, Buttons buttons, Icon, std::optional<Answer> defaultAnswer) override;
    std::optional<Answer> askWhile(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer,
        const std::function<bool()>& stillAsked) override;
    QString chooseOpenFile(
        const QString& caption, const QString& dir, const QString& filter, const QString& ext) override;
    QStringList chooseOpenFiles(
        const QString& caption, const QString& dir, const QString& filter, const QString& ext) override;
    QString chooseSaveFile(
        const QString& caption, const QString& path, const QString& filter, const QString& ext) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;

    static const char* answerName(Answer a);
    static const char* buttonsName(Buttons b);
    static Answer map(WalkAnswer a, Buttons b);

private:
    QStringList take(const QString& kind, const QString& start, const QString& ext, bool many);
    std::deque<WalkAnswer> m_answers;
    std::deque<QString> m_picks;
};

}
