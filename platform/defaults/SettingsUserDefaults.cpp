#include "platform/defaults/SettingsUserDefaults.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/logging/PlatformLogging.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

namespace quorell {

SettingsUserDefaults::SettingsUserDefaults(QObject *parent)
    : SettingsUserDefaults(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                               QStringLiteral("Quorell"), QStringLiteral("Quorell")),
          parent)
{
}

SettingsUserDefaults::SettingsUserDefaults(const QString &filePath, QObject *parent)
    : SettingsUserDefaults(std::make_unique<QSettings>(filePath, QSettings::IniFormat), parent)
{
}

SettingsUserDefaults::SettingsUserDefaults(std::unique_ptr<QSettings> settings, QObject *parent)
    : UserDefaults(parent)
    , m_settings(std::move(settings))
{
    try {
        const QString folder = QFileInfo(m_settings->fileName()).absolutePath();
        ProtectedFiles::ensureFolder(folder, QFileInfo(folder).absolutePath());
    } catch (const ProtectedFileError &error) {
        // QSettings still works (or fails quietly) in a folder we could not
        // tighten; the user is not blocked over it.
        qCWarning(lcDefaults).noquote() << "User defaults folder:" << error.message();
    }
}

SettingsUserDefaults::~SettingsUserDefaults() = default;

bool SettingsUserDefaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void SettingsUserDefaults::sync()
{
    m_settings->sync();
}

QVariant SettingsUserDefaults::read(const QString &key) const
{
    QVariant value = m_settings->value(key);
    // INI files write an empty list as "@Invalid()".
    if (!value.isValid() && m_settings->contains(key))
        return QStringList();
    return value;
}

void SettingsUserDefaults::write(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

void SettingsUserDefaults::erase(const QString &key)
{
    m_settings->remove(key);
}

} // namespace quorell
