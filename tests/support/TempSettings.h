#pragma once

#include "platform/defaults/SettingsUserDefaults.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// A settings file in a temporary folder, for tests of SettingsUserDefaults
// that must not touch the user's own settings.
class TempSettings
{
public:
    QString filePath() const { return m_dir.filePath(QStringLiteral("settings.conf")); }
    // A new store over the file; several stores may be opened in turn.
    std::unique_ptr<SettingsUserDefaults> open() const { return std::make_unique<SettingsUserDefaults>(filePath()); }

private:
    QTemporaryDir m_dir;
};

} // namespace quorell::test
