#include "ui/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pellix::ui {

std::unique_ptr<QSettings> OpenUserSettings(const QString& name)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pellix");
    return std::make_unique<QSettings>(folder + QLatin1Char('/') + name + QStringLiteral(".ini"), QSettings::IniFormat);
}

void KeepSettingsPrivate(QSettings& settings)
{
    settings.sync();
    const QFileInfo file(settings.fileName());
    QFile::setPermissions(file.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace pellix::ui
