// The main window's layout from one start to the next: its geometry, the
// toolbar's place and visibility, the status bar's visibility and the
// splitter between the panes, kept in $XDG_CONFIG_HOME/pellix/window.ini.
#pragma once

#include <QObject>

class QMainWindow;
class QSplitter;

namespace pellix {

class WindowMemory final : public QObject {
public:
    // Saves whenever `window` is hidden (closed, or minimised on some
    // desktops); both must outlive this object.
    WindowMemory(QMainWindow& window, QSplitter& splitter);

    // Puts back what the last window left. False when no splitter position
    // was kept (the first start): the caller chooses one.
    bool restore();
    void save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
    QSplitter& m_splitter;
};

} // namespace pellix
