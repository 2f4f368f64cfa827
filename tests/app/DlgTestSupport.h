#pragma once
// Helpers for the dialog tests: a small language file, typing, clicking and leaving a field.
#include "CtrlId.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QStringList>

namespace dlgtest {

// Writes a language file as the tables are stored: UTF-16LE with a byte-order mark and CR LF
// line ends. Holds the messages the dialogs show and one caption per dialog, so a test can
// tell that the dialog took its texts from the table.
inline QString writeLanguageFile()
{
    const QStringList lines = {
        QStringLiteral("[String]"),
        QStringLiteral("IDD130_Title=Project Information (table)"),
        QStringLiteral("IDD139_Title=Option (table)"),
        QStringLiteral("IDD139_1087=Non-PIT Mode (table)"),
        QStringLiteral("IDD154_Title=Statistical Information (table)"),
        QStringLiteral("IDD154_1390=Detected Piles (table)"),
        QStringLiteral(""),
        QStringLiteral("[MSG]"),
        QStringLiteral("MSG_0=Bored filling piles"),
        QStringLiteral("MSG_1=Manual digging piles "),
        QStringLiteral("MSG_2=Precast concrete piles"),
        QStringLiteral("MSG_3=Prestressed pipe pile"),
        QStringLiteral("MSG_4=Immersed tube piles"),
        QStringLiteral("MSG_5=Rammed expanded piles"),
        QStringLiteral("MSG_6=CFG piles"),
        QStringLiteral("MSG_53=Are you sure to restore?"),
        QStringLiteral("MSG_54=Please input the project name!"),
        QStringLiteral("MSG_55=Project File (*.DLX)|*.DLX||"),
        QStringLiteral("MSG_56=%s can't be opened!"),
        QStringLiteral("MSG_124=Other"),
        QStringLiteral("MSG_296=Please enter a number!"),
        QStringLiteral("MSG_297=Please enter an integer between %d and %d!"),
    };
    const QString path = xoqtest::testHome() + QStringLiteral("/Language_Test.ini");
    const QString text = lines.join(QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

template <typename T>
T* control(QWidget* dlg, int id)
{
    T* w = xoq::findControlAs<T>(dlg, id);
    if (!w)
        qFatal("no control %d", id);
    return w;
}

// Types text into a line edit key by key, as a user does (so the edit reports the change);
// the first key replaces the selected old text.
inline void typeInto(QLineEdit* edit, const QString& text, bool replace = true)
{
    if (replace)
        edit->selectAll();
    else
        edit->end(false);
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &key);
    }
}

// Empties the edit with a key, as a user does.
inline void clearByKey(QLineEdit* edit)
{
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &del);
}

// The field loses the focus to another control of the dialog.
inline void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

inline void press(QWidget* dlg, int id) { control<QAbstractButton>(dlg, id)->click(); }

}
