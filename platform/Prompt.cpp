/*
 * Holds the installed prompt and the rules its implementations share. Callers reach the current
 * one through prompt(), and setPrompt swaps it, falling back to a silent one. The static helpers
 * settle what Enter and Esc mean for a set of buttons, and shownName and toQtFilter shape text for
 * display. ScriptedPrompt plays queued answers and files back from the front and records what was
 * shown.
 */
#include "Prompt.h"

#include "DefaultExtension.h"

#include <cstdio>

namespace xoq {
namespace {

// Never waits for a user: questions get the declining answer at once and choosers report a cancel.
// A box with only Ok also answers Cancel here.
class SilentPrompt : public Prompt {
public:
    void message(const QString& text, Icon) override { std::fprintf(stderr, "xoq: %s\n", qPrintable(text)); }
    Answer ask(const QString& text, Buttons buttons, Icon, std::optional<Answer>) override
    {
        std::fprintf(stderr, "xoq: %s\n", qPrintable(text));
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

SilentPrompt g_silent;
// Never null: it starts at the silent prompt and setPrompt puts that in place of nullptr, so
// prompt() can dereference it unchecked.
Prompt* g_prompt = &g_silent;

}

Prompt& prompt() { return *g_prompt; }

std::optional<Prompt::Answer> Prompt::askWhile(const QString& text, Buttons buttons, Icon icon,
                                               std::optional<Answer> defaultAnswer,
                                               const std::function<bool()>& stillAsked)
{
    // An empty function means the question cannot lapse, so it is asked.
    if (stillAsked && !stillAsked())
        return std::nullopt;
    return ask(text, buttons, icon, defaultAnswer);
}

// An asked answer without a button in the box is passed over: Cancel asked for on a Yes/No box
// gives Yes, the first button.
Prompt::Answer Prompt::defaultAnswerOf(Buttons buttons, std::optional<Answer> asked)
{
    const auto has = [buttons](Answer a) {
        switch (buttons) {
        case Buttons::Ok: return a == Answer::Ok;
        case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
        case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
        case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
        }
        return false;
    };
    if (asked && has(*asked))
        return *asked;
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

// A box with only Ok has nothing to decline with, so Esc gives Ok there.
Prompt::Answer Prompt::escapeAnswerOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: break;
    }
    return Answer::Cancel;
}

Prompt* setPrompt(Prompt* p)
{
    Prompt* prev = g_prompt;
    g_prompt = p ? p : &g_silent;
    // The silent prompt is reported as nullptr, which setPrompt takes to mean the silent one.
    // PromptGuard can thus hand the result straight back.
    return prev == &g_silent ? nullptr : prev;
}

QString shownName(const QString& name)
{
    constexpr qsizetype kEnd = 24;
    // 49 characters are as long as the shortened form, 24 + 1 + 24, so cutting starts at 50.
    if (name.size() <= 2 * kEnd + 1)
        return name;
    qsizetype head = kEnd, tail = kEnd;
    // Never half a character.
    if (name[head - 1].isHighSurrogate())
        --head;
    if (name[name.size() - tail].isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}

// Takes the parts in pairs of name and pattern: "Pile file (*.QEV)|*.QEV|All|*.*||" gives "Pile
// file (*.QEV);;All (*.*)". The closing "||" leaves an empty name, which ends the list, and a name
// without a pattern is ignored.
QString toQtFilter(const QString& filter)
{
    QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        if (name.isEmpty())
            break;
        QString pattern = parts[i + 1];
        // Several patterns are separated by ';' in the tables but by blanks in Qt's filters.
        pattern.replace(u';', u' ');
        // Qt takes the pattern from the name's trailing parentheses, so put the real one there.
        QString shown = name;
        if (shown.endsWith(u')') && shown.contains(u'('))
            shown.truncate(shown.lastIndexOf(u'('));
        out << shown.trimmed() + QStringLiteral(" (") + pattern + u')';
    }
    return out.join(QStringLiteral(";;"));
}

void ScriptedPrompt::message(const QString& text, Icon) { shown.push_back({text, false, Answer::Ok}); }

Prompt::Answer ScriptedPrompt::ask(const QString& text, Buttons buttons, Icon, std::optional<Answer> defaultAnswer)
{
    // Recorded before an answer is taken, so a question that meets an exhausted script still shows
    // up in the list. The scripted answer is not checked against the buttons.
    shown.push_back({text, true, defaultAnswerOf(buttons, defaultAnswer)});
    if (answers.empty())
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<Prompt::Answer> ScriptedPrompt::askWhile(const QString& text, Buttons buttons, Icon icon,
                                                       std::optional<Answer> defaultAnswer,
                                                       const std::function<bool()>& stillAsked)
{
    // A question that has lapsed beforehand leaves no record, since no box would have shown.
    if (stillAsked && !stillAsked())
        return std::nullopt;
    if (whileAsking)
        whileAsking();
    // Asked again because whileAsking may have ended the matter. The question is then recorded as
    // withdrawn and the next scripted answer stays in the queue.
    if (stillAsked && !stillAsked()) {
        shown.push_back({text, true, defaultAnswerOf(buttons, defaultAnswer), true});
        return std::nullopt;
    }
    return ask(text, buttons, icon, defaultAnswer);
}

static QString takeFile(std::deque<QString>& files)
{
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompt::chooseOpenFile(const QString& caption, const QString&, const QString&, const QString& ext)
{
    captions.push_back(caption);
    return typedFilePath(takeFile(files), ext);
}

QStringList ScriptedPrompt::chooseOpenFiles(const QString& caption, const QString&, const QString&, const QString& ext)
{
    captions.push_back(caption);
    const QString f = takeFile(files);
    // An empty entry is used up and means cancelled; split would turn it into a list with one
    // empty name.
    if (f.isEmpty())
        return {};
    QStringList chosen = f.split(u'\n');
    for (QString& c : chosen)
        c = typedFilePath(c, ext);
    return chosen;
}

QString ScriptedPrompt::chooseSaveFile(const QString& caption, const QString&, const QString&, const QString& ext)
{
    captions.push_back(caption);
    return typedFilePath(takeFile(files), ext);
}

QString ScriptedPrompt::chooseFolder(const QString& caption, const QString& dir)
{
    captions.push_back(caption);
    folders.push_back(dir);
    return takeFile(files);
}

// Messages and questions in the order shown, withdrawn questions included.
QStringList ScriptedPrompt::texts() const
{
    QStringList t;
    for (const Shown& s : shown)
        t << s.text;
    return t;
}

}
