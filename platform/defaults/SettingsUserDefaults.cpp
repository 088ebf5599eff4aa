#include "platform/defaults/SettingsUserDefaults.h"

#include "platform/defaults/SettingsFileWriter.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/logging/PlatformLogging.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

namespace quorell {

SettingsUserDefaults::SettingsUserDefaults(QObject *parent)
    : SettingsUserDefaults(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                               QStringLiteral("Quorell"), QStringLiteral("Quorell")),
        defaultWriteDelay, parent)
{
}

SettingsUserDefaults::SettingsUserDefaults(const QString &filePath, std::chrono::milliseconds writeDelay,
    QObject *parent)
    : SettingsUserDefaults(std::make_unique<QSettings>(filePath, QSettings::IniFormat), writeDelay, parent)
{
}

SettingsUserDefaults::SettingsUserDefaults(std::unique_ptr<QSettings> settings, std::chrono::milliseconds writeDelay,
    QObject *parent)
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
    m_writer = std::make_unique<SettingsFileWriter>(m_settings->fileName());
    m_write.setSingleShot(true);
    m_write.setTimerType(Qt::CoarseTimer);
    m_write.setInterval(writeDelay);
    connect(&m_write, &QTimer::timeout, this, [this] { m_writer->write(); });
    // QSettings writes its file at the next pass of the event loop after a
    // change, through this event to itself; the write waits for m_write.
    m_settings->installEventFilter(this);
}

// QSettings writes what is still pending as it goes, after the writer.
SettingsUserDefaults::~SettingsUserDefaults() = default;

bool SettingsUserDefaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void SettingsUserDefaults::sync()
{
    m_write.stop();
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
    if (sameValue(read(key), value))
        return;
    m_settings->setValue(key, value);
    changed();
}

void SettingsUserDefaults::erase(const QString &key)
{
    m_settings->remove(key);
    changed();
}

bool SettingsUserDefaults::eventFilter(QObject *watched, QEvent *event)
{
    return watched == m_settings.get() && event->type() == QEvent::UpdateRequest;
}

void SettingsUserDefaults::changed()
{
    if (!m_write.isActive())
        m_write.start();
}

} // namespace quorell
