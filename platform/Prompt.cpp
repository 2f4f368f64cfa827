#include "Prompt.h"

#include <cstdio>

namespace xoq {
namespace {

class SilentPrompt : public Prompt {
public:
    void message(const QString& text, Icon) override { std::fprintf(stderr, "xoq: %s\n", qPrintable(text)); }
    Answer ask(const QString& text, Buttons buttons, Icon) override
    {
        std::fprintf(stderr, "xoq: %s\n", qPrintable(text));
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

SilentPrompt g_silent;
Prompt* g_prompt = &g_silent;

}

Prompt& prompt() { return *g_prompt; }

Prompt* setPrompt(Prompt* p)
{
    Prompt* prev = g_prompt;
    g_prompt = p ? p : &g_silent;
    return prev == &g_silent ? nullptr : prev;
}

QString toQtFilter(const QString& filter)
{
    QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        if (name.isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        // Qt takes the pattern from the name's trailing parentheses, so put the real one there.
        QString shown = name;
        if (shown.endsWith(u')') && shown.contains(u'('))
            shown.truncate(shown.lastIndexOf(u'('));
        out << shown.trimmed() + QStringLiteral(" (") + pattern + u')';
    }
    return out.join(QStringLiteral(";;"));
}

void ScriptedPrompt::message(const QString& text, Icon) { shown.push_back({text, false}); }

Prompt::Answer ScriptedPrompt::ask(const QString& text, Buttons buttons, Icon)
{
    shown.push_back({text, true});
    if (answers.empty())
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

static QString takeFile(std::deque<QString>& files)
{
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompt::chooseOpenFile(const QString& caption, const QString&, const QString&)
{
    captions.push_back(caption);
    return takeFile(files);
}

QStringList ScriptedPrompt::chooseOpenFiles(const QString& caption, const QString&, const QString&)
{
    captions.push_back(caption);
    const QString f = takeFile(files);
    return f.isEmpty() ? QStringList() : f.split(u'\n');
}

QString ScriptedPrompt::chooseSaveFile(const QString& caption, const QString&, const QString&)
{
    captions.push_back(caption);
    return takeFile(files);
}

QString ScriptedPrompt::chooseFolder(const QString& caption, const QString& dir)
{
    captions.push_back(caption);
    folders.push_back(dir);
    return takeFile(files);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList t;
    for (const Shown& s : shown)
        t << s.text;
    return t;
}

}
