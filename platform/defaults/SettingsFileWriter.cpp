/*
 * Runs QSettings syncs on a worker thread: write() queues a call to an object living there, and
 * the destructor quits and joins the thread.
 */
#include "platform/defaults/SettingsFileWriter.h"

#include "platform/logging/PlatformLogging.h"

#include <QtCore/QSettings>

#include <utility>

namespace quorell {

SettingsFileWriter::SettingsFileWriter(QString filePath)
    : m_filePath(std::move(filePath))
{
    m_thread.setObjectName(QStringLiteral("settings-writer"));
    m_onThread.moveToThread(&m_thread);
    // Direct, so the reset runs on the ending thread itself: the QSettings is destroyed where it
    // was made, before wait() returns.
    QObject::connect(
        &m_thread, &QThread::finished, &m_onThread, [this] { m_settings.reset(); }, Qt::DirectConnection);
}

SettingsFileWriter::~SettingsFileWriter()
{
    m_thread.quit();
    m_thread.wait();
}

void SettingsFileWriter::write()
{
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(&m_onThread, [this] {
        if (!m_settings)
            m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            qCWarning(lcDefaults).noquote() << "The settings file could not be written:" << m_filePath;
    });
}

} // namespace quorell
