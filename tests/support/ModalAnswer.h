#pragma once
// Answers a modal dialog or a popup menu from inside the event loop that its exec runs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace xoqtest {

// Runs fn on the first modal dialog (or popup menu, with popup) that opens. What fn leaves
// open is closed after it: a failed assertion returns from fn early, and the exec it came
// from must still end, so that the test fails by that assertion instead of waiting for ever.
inline void whenModal(std::function<void(QWidget*)> fn, bool popup = false)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, popup] {
        QWidget* w = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        const QPointer<QWidget> shown(w);
        fn(w);
        if (!shown || !shown->isVisible())
            return;
        if (auto* d = qobject_cast<QDialog*>(shown.data()))
            d->reject();
        else
            shown->close();
    });
    timer->start();
}

}
