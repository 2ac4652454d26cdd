// Settings that last from one start to the next, each in its own file under
// the user's XDG configuration folder ($XDG_CONFIG_HOME/pellix/NAME.ini),
// readable by the user alone.
#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace pellix::ui {

// The settings file NAME; the folder is read from the environment at each
// call, so a test that points XDG_CONFIG_HOME elsewhere is obeyed.
std::unique_ptr<QSettings> OpenUserSettings(const QString& name);

// Writes `settings` out and leaves its folder 0700 and its file 0600.
void KeepSettingsPrivate(QSettings& settings);

} // namespace pellix::ui
