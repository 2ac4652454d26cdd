#include "app/WindowMemory.h"

#include "ui/UserSettings.h"

#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>

namespace pellix {

namespace {

const QString kFile = QStringLiteral("window");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kBars = QStringLiteral("window/state");
const QString kStatusBar = QStringLiteral("window/statusBar");
const QString kSplitter = QStringLiteral("window/splitter");

} // namespace

WindowMemory::WindowMemory(QMainWindow& window, QSplitter& splitter) : m_window(window), m_splitter(splitter)
{
    m_window.installEventFilter(this);
}

bool WindowMemory::restore()
{
    const std::unique_ptr<QSettings> settings = ui::OpenUserSettings(kFile);
    // A damaged or foreign value is refused by Qt and leaves the default.
    m_window.restoreGeometry(settings->value(kGeometry).toByteArray());
    m_window.restoreState(settings->value(kBars).toByteArray());
    m_window.statusBar()->setVisible(settings->value(kStatusBar, true).toBool());
    return m_splitter.restoreState(settings->value(kSplitter).toByteArray());
}

void WindowMemory::save() const
{
    const std::unique_ptr<QSettings> settings = ui::OpenUserSettings(kFile);
    settings->setValue(kGeometry, m_window.saveGeometry());
    settings->setValue(kBars, m_window.saveState());
    // isHidden, not isVisible: the window itself is being hidden.
    settings->setValue(kStatusBar, !m_window.statusBar()->isHidden());
    settings->setValue(kSplitter, m_splitter.saveState());
    ui::KeepSettingsPrivate(*settings);
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Hide)
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace pellix
