#pragma once

#include "platform/defaults/UserDefaults.h"

#include <QtCore/QTimer>

#include <chrono>
#include <memory>

class QSettings;

namespace quorell {

class SettingsFileWriter;

// User defaults kept by QSettings. The folder that holds the settings file is
// made private to the user (0700) because the values include drafts and
// other personal state.
//
// The file is written writeDelay after the first change since it was last
// written, with every change made meanwhile, on a thread of its own
// (SettingsFileWriter), and whatever is left when the store goes: a start
// sets dozens of keys over its first seconds, and each write of the file
// waits for the disk twice (its lock, then the file). A value set to what
// the file already spells is no change to write. The delay is short: the
// store holds drafts, and a session that ends by a signal loses what was set
// within it.
class SettingsUserDefaults final : public UserDefaults
{
public:
    static constexpr std::chrono::milliseconds defaultWriteDelay{1000};

    // The user's store in the native per-user location (organization
    // "Quorell", application "Quorell").
    explicit SettingsUserDefaults(QObject *parent = nullptr);
    // A store in the given INI file.
    explicit SettingsUserDefaults(const QString &filePath, std::chrono::milliseconds writeDelay = defaultWriteDelay,
        QObject *parent = nullptr);
    ~SettingsUserDefaults() override;

    bool contains(const QString &key) const override;
    // Writes pending changes to disk now, on the calling thread.
    void sync();

protected:
    QVariant read(const QString &key) const override;
    void write(const QString &key, const QVariant &value) override;
    void erase(const QString &key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SettingsUserDefaults(std::unique_ptr<QSettings> settings, std::chrono::milliseconds writeDelay, QObject *parent);
    void changed();

    std::unique_ptr<QSettings> m_settings;
    // Goes first: a write under way ends before the store writes what is left.
    std::unique_ptr<SettingsFileWriter> m_writer;
    QTimer m_write;
};

} // namespace quorell
