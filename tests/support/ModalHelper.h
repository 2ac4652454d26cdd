// Acting on a modal dialog from inside its own event loop. While a driver
// lives, a zero timer looks for the active modal widget and hands it, once,
// to the action. A driver that goes out of scope before a dialog appeared
// never acts, so a test that expects no dialog leaves nothing behind.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dialogtest {

class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> action) : m_action(std::move(action))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                m_timer.stop();
                ++m_seen;
                m_action(w);
            }
        });
        m_timer.start();
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // How many dialogs the driver acted on (0 or 1).
    int seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_action;
    QTimer m_timer;
    int m_seen = 0;
};

// Closes whatever modal dialog opens, counting them; for calls that should
// show none.
class ModalRejecter {
public:
    ModalRejecter()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++m_seen;
                w->close();
            }
        });
        m_timer.start();
    }
    int seen() const { return m_seen; }

private:
    QTimer m_timer;
    int m_seen = 0;
};

// Shows a prompt the way DoModal does, but without entering its loop; its
// messages go to `rep`.
template <class Dlg, class Rep>
void open(Dlg& dlg, Rep& rep)
{
    dlg.setReporter(&rep);
    dlg.OnInitDialog();
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

} // namespace dialogtest
