#pragma once

#include <QtCore/QString>
#include <QtCore/QThread>

#include <memory>

class QSettings;

namespace quorell {

// Writes a settings file on a thread of its own: a write waits for the disk
// twice (the file's lock, then the file), which the main thread must not.
// The thread's own QSettings over the same file writes every change made
// through the others of the process, which share one copy of the file's
// keys. Started at the first write; going, it waits for a write under way.
class SettingsFileWriter
{
public:
    explicit SettingsFileWriter(QString filePath);
    ~SettingsFileWriter();
    SettingsFileWriter(const SettingsFileWriter &) = delete;
    SettingsFileWriter &operator=(const SettingsFileWriter &) = delete;

    // Asks for the file to be written; returns at once.
    void write();

private:
    const QString m_filePath;
    QThread m_thread;
    // Lives on the thread; the calls it is given run there.
    QObject m_onThread;
    // Made, used and dropped on the thread.
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quorell
