#pragma once

#include "platform/defaults/UserDefaults.h"

#include <memory>

class QSettings;

namespace quorell {

// User defaults kept by QSettings. The folder that holds the settings file is
// made private to the user (0700) because the values include drafts and
// other personal state.
class SettingsUserDefaults final : public UserDefaults
{
public:
    // The user's store in the native per-user location (organization
    // "Quorell", application "Quorell").
    explicit SettingsUserDefaults(QObject *parent = nullptr);
    // A store in the given INI file.
    explicit SettingsUserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~SettingsUserDefaults() override;

    bool contains(const QString &key) const override;
    // Writes pending changes to disk now; they are also written at the next
    // event-loop pass and on destruction.
    void sync();

protected:
    QVariant read(const QString &key) const override;
    void write(const QString &key, const QVariant &value) override;
    void erase(const QString &key) override;

private:
    explicit SettingsUserDefaults(std::unique_ptr<QSettings> settings, QObject *parent);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace quorell
