#pragma once
// Driving the processing dialogs and their siblings in tests: the real language tables written
// into the test home, the template language, and the controls found by their ids.
#include "CtrlId.h"
#include "LangTable.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdlib>
#include <initializer_list>
#include <gtest/gtest.h>

namespace xoqtest {

// Sets XOQ_UI_LANGUAGE for a scope ("1033", "2052").
class UiLanguage {
public:
    explicit UiLanguage(const char* id)
        : m_had(qEnvironmentVariableIsSet("XOQ_UI_LANGUAGE"))
        , m_old(qgetenv("XOQ_UI_LANGUAGE"))
    {
        qputenv("XOQ_UI_LANGUAGE", id);
    }
    ~UiLanguage()
    {
        if (m_had)
            qputenv("XOQ_UI_LANGUAGE", m_old);
        else
            qunsetenv("XOQ_UI_LANGUAGE");
    }

private:
    bool m_had;
    QByteArray m_old;
};

// The program's English and Chinese tables, as start-up writes them on an English system.
inline QString englishTable()
{
    static const QString path = [] {
        UiLanguage lang("1033");
        const QString p = testHome() + "/Language_Eng.ini";
        EXPECT_TRUE(xoq::ExtractIniResource(xoq::kEnglishIniResource, p));
        return p;
    }();
    return path;
}

inline QString chineseTable()
{
    static const QString path = [] {
        UiLanguage lang("1033");
        const QString p = testHome() + "/Language_Ch.ini";
        EXPECT_TRUE(xoq::ExtractIniResource(xoq::kChineseIniResource, p));
        return p;
    }();
    return path;
}

inline QLineEdit* edit(QWidget* dlg, int id)
{
    auto* e = xoq::findControlAs<QLineEdit>(dlg, id);
    EXPECT_NE(e, nullptr) << "edit " << id;
    return e;
}

inline QAbstractButton* button(QWidget* dlg, int id)
{
    auto* b = xoq::findControlAs<QAbstractButton>(dlg, id);
    EXPECT_NE(b, nullptr) << "button " << id;
    return b;
}

inline QRadioButton* radio(QWidget* dlg, int id) { return xoq::findControlAs<QRadioButton>(dlg, id); }

// The first of ids whose radio button is checked, or -1.
inline int checkedRadio(QWidget* dlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (radio(dlg, id)->isChecked())
            return id;
    return -1;
}

// Closed by OK.
inline bool accepted(const QDialog& dlg) { return !dlg.isVisible() && dlg.result() == QDialog::Accepted; }

inline void type(QWidget* dlg, int id, const QString& text)
{
    if (QLineEdit* e = edit(dlg, id))
        e->setText(text);
}

inline void press(QWidget* dlg, int id)
{
    if (QAbstractButton* b = button(dlg, id))
        b->click();
}

// A click in the middle of a column heading.
inline void clickHeading(QHeaderView* header, int column)
{
    QWidget* vp = header->viewport();
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QApplication::sendEvent(vp, &release);
}

// A double click on a row of a list, as the mouse makes it.
inline void doubleClickRow(QTreeWidget* list, int row)
{
    QWidget* vp = list->viewport();
    const QPointF at = list->visualItemRect(list->topLevelItem(row)).center();
    const QPointF global = vp->mapToGlobal(at);
    QMouseEvent press1(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release1(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release2(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press1);
    QApplication::sendEvent(vp, &release1);
    QApplication::sendEvent(vp, &dbl);
    QApplication::sendEvent(vp, &release2);
}

}
