#pragma once
// Answers a modal dialog or a popup menu from inside the event loop that its exec runs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

// The answer armed by whenModal, for as long as it lives. Its end fails the running test
// when no window came to be answered, and disarms it, so that it answers no later window
// (with references to what its scope held).
class [[nodiscard]] ModalAnswer {
public:
    struct State {
        QPointer<QTimer> timer;
        bool answered = false;
    };
    ModalAnswer(std::shared_ptr<State> state, const char* file, int line)
        : m_state(std::move(state)), m_file(file), m_line(line)
    {
    }
    ModalAnswer(ModalAnswer&& other) noexcept
        : m_state(std::move(other.m_state)), m_file(other.m_file), m_line(other.m_line)
    {
    }
    ModalAnswer& operator=(ModalAnswer&& other) noexcept
    {
        if (this != &other) {
            end();
            m_state = std::move(other.m_state);
            m_file = other.m_file;
            m_line = other.m_line;
        }
        return *this;
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    ~ModalAnswer() { end(); }

    bool answered() const { return m_state && m_state->answered; }

private:
    void end()
    {
        if (!m_state)
            return;
        if (!m_state->answered) {
            // After a fatal failure the test gave up before the window was due.
            if (!::testing::Test::HasFatalFailure())
                ADD_FAILURE_AT(m_file, m_line)
                    << "the modal window this answer waited for never opened";
            delete m_state->timer.data();
        }
        m_state.reset();
    }

    std::shared_ptr<State> m_state;
    const char* m_file;  // where it was armed
    int m_line;
};

// Runs fn on the first modal dialog (or popup menu, with popup) that opens while the answer
// it gives back lives. What fn leaves open is closed after it: a failed assertion returns
// from fn early, and the exec it came from must still end, so that the test fails by that
// assertion instead of waiting for ever.
inline ModalAnswer whenModal(std::function<void(QWidget*)> fn, bool popup = false,
    const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    auto state = std::make_shared<ModalAnswer::State>();
    auto* timer = new QTimer;
    state->timer = timer;
    timer->setInterval(5);
    // Armed inside another window's answer, that window is no news: it is still the active
    // one while its answer waits, until the next one opens over it.
    const QPointer<QWidget> before = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, fn, popup, state, before] {
        QWidget* w = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!w || w == before)
            return;
        timer->stop();
        timer->deleteLater();
        state->answered = true;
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
    return ModalAnswer(std::move(state), file, line);
}

}
