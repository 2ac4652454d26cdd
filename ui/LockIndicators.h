// The CAP, NUM and SCRL panes of the status bar. Lock states are read from
// the X server (XKB) when the session runs on X11; elsewhere they cannot be
// read and the panes are hidden rather than showing a guess.
#pragma once

#include <QObject>

#include <optional>

class QLabel;
class QStatusBar;

namespace pellix::ui {

struct LockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// nullopt when the platform does not tell.
std::optional<LockStates> ReadLockStates();

class LockIndicators final : public QObject {
    Q_OBJECT
public:
    explicit LockIndicators(QStatusBar* bar);
    ~LockIndicators() override;
    void refresh();
    bool available() const { return m_available; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_scroll;
    bool m_available = false;
};

} // namespace pellix::ui
