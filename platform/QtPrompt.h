#pragma once
#include "Prompt.h"

class QWidget;

namespace xoq {

// Message boxes and file dialogs with the application title "xoq" as caption.
class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon) override;
    QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;

private:
    QWidget* m_parent;
};

}
