/*
 * Answers the program's questions and file choosers from two queues, so that no dialog waits for a
 * user. beginStep loads both queues and empties the records of the step before. After that the
 * order of the program's own calls decides which question meets which answer and which chooser
 * meets which pick. The chooser overrides all go through take, and askWhile hands over to ask
 * unless its question is withdrawn.
 */
#include "WalkPrompt.h"

#include "platform/DefaultExtension.h"

namespace xoqtest {

using xoq::Prompt;

const char* walkAnswerName(WalkAnswer a)
{
    switch (a) {
    case WalkAnswer::Yes:
        return "Yes";
    case WalkAnswer::No:
        return "No";
    case WalkAnswer::Cancel:
        return "Cancel";
    }
    return "?";
}

const char* WalkPrompt::answerName(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return "Ok";
    case Answer::Cancel:
        return "Cancel";
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    }
    return "?";
}

const char* WalkPrompt::buttonsName(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return "Ok";
    case Buttons::OkCancel:
        return "OkCancel";
    case Buttons::YesNo:
        return "YesNo";
    case Buttons::YesNoCancel:
        return "YesNoCancel";
    }
    return "?";
}

// A question with only Ok gives Ok whatever the answer, yet ask still uses that answer up.
// YesNoCancel breaks out to the last return, the one case where all three answers stay distinct.
Prompt::Answer WalkPrompt::map(WalkAnswer a, Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return a == WalkAnswer::Yes ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
        return a == WalkAnswer::Yes ? Answer::Yes : Answer::No;
    case Buttons::YesNoCancel:
        break;
    }
    return a == WalkAnswer::Yes ? Answer::Yes : a == WalkAnswer::No ? Answer::No : Answer::Cancel;
}

// Assigning replaces the queues, so answers or picks left unused by one step never reach the next.
// root and whileAsking stay as set.
void WalkPrompt::beginStep(const std::vector<WalkAnswer>& answers, const QStringList& picks)
{
    m_answers.assign(answers.begin(), answers.end());
    m_picks.assign(picks.begin(), picks.end());
    questions.clear();
    choosers.clear();
    messages.clear();
    dialogs.clear();
    transcript.clear();
}

QString WalkPrompt::shorten(const QString& text) const
{
    QString t = text;
    // The slash is part of the match: with root "/t/w", "/t/w/A/x" becomes "A/x", while "/t/w2/x"
    // stays whole.
    if (!root.isEmpty())
        t.replace(root + u'/', QString());
    t.replace(u'\n', QStringLiteral(" / "));
    return t;
}

void WalkPrompt::message(const QString& text, Icon)
{
    messages << text;
    transcript << QStringLiteral("told \"%1\"").arg(shorten(text));
}

Prompt::Answer WalkPrompt::ask(const QString& text, Buttons buttons, Icon, std::optional<Answer> asked)
{
    Question q;
    q.text = text;
    q.buttons = buttons;
    q.defaultAnswer = defaultAnswerOf(buttons, asked);
    q.scripted = !m_answers.empty();
    q.withdrawn = false;
    if (q.scripted) {
        q.answer = map(m_answers.front(), buttons);
        m_answers.pop_front();
    } else {
        q.answer = q.defaultAnswer;
    }
    questions.push_back(q);
    // One arg call with all the values fills the places in a single pass, so a "%1" inside the
    // question's text is not taken for a place.
    transcript << QStringLiteral("asked \"%1\" [%2, Enter %3] -> %4%5")
                      .arg(shorten(text), buttonsName(buttons), answerName(q.defaultAnswer), answerName(q.answer),
                          q.scripted ? QString() : QStringLiteral(" (Enter)"));
    return q.answer;
}

std::optional<Prompt::Answer> WalkPrompt::askWhile(const QString& text, Buttons buttons, Icon icon,
    std::optional<Answer> asked, const std::function<bool()>& stillAsked)
{
    if (stillAsked && !stillAsked())
        return std::nullopt;
    if (whileAsking)
        whileAsking();
    // Asked again because whileAsking may have changed what the question depends on.
    if (stillAsked && !stillAsked()) {
        // The Cancel only fills the field: the caller gets nullopt, and no queued answer is used
        // up.
        Question q {text, buttons, defaultAnswerOf(buttons, asked), Answer::Cancel, false, true};
        questions.push_back(q);
        transcript << QStringLiteral("asked \"%1\", withdrawn").arg(shorten(text));
        return std::nullopt;
    }
    return ask(text, buttons, icon, asked);
}

QStringList WalkPrompt::take(const QString& kind, const QString& start, const QString& ext, bool many)
{
    QString pick;
    if (!m_picks.empty()) {
        pick = m_picks.front();
        m_picks.pop_front();
    }
    QStringList result;
    // An empty pick and an exhausted queue both end as Cancel. With many, a pick "a\nb" gives two
    // files.
    if (!pick.isEmpty()) {
        // The real dialog gives a typed name back cleaned and with the default extension.
        const QStringList typed = many ? pick.split(u'\n') : QStringList {pick};
        for (const QString& t : typed)
            result << (kind == u"folder" ? t : xoq::typedFilePath(t, ext));
    }
    choosers.push_back({kind, start, result});
    transcript << QStringLiteral("chooser %1 from \"%2\" -> %3")
                      .arg(kind, shorten(start),
                          result.isEmpty() ? QStringLiteral("Cancel") : shorten(result.join(u',')));
    return result;
}

QString WalkPrompt::chooseOpenFile(const QString&, const QString& dir, const QString&, const QString& ext)
{
    // value(0) turns the empty list of a cancelled chooser into an empty string instead of reading
    // past its end.
    return take(QStringLiteral("open"), dir, ext, false).value(0);
}

QStringList WalkPrompt::chooseOpenFiles(const QString&, const QString& dir, const QString&, const QString& ext)
{
    return take(QStringLiteral("many"), dir, ext, true);
}

QString WalkPrompt::chooseSaveFile(const QString&, const QString& path, const QString&, const QString& ext)
{
    return take(QStringLiteral("save"), path, ext, false).value(0);
}

QString WalkPrompt::chooseFolder(const QString&, const QString& dir)
{
    return take(QStringLiteral("folder"), dir, QString(), false).value(0);
}

}
