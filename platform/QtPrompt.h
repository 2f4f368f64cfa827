#pragma once
#include "Prompt.h"

class QWidget;

namespace xoq {

// Message boxes with the application title "xoq" as caption, and Qt's own file dialogs (the
// same on every desktop) titled by the caller, or "Open" and "Save As" without one. When one
// closes, the window that was active before is active again, its focus where it was.
class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer) override;
    // The open question looks every 100 ms whether it is still asked.
    std::optional<Answer> askWhile(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer,
                                   const std::function<bool()>& stillAsked) override;
    QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter, const QString& ext) override;
    QStringList chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter,
                                const QString& ext) override;
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter, const QString& ext) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;

private:
    QWidget* m_parent;
};

}
