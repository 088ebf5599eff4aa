#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

class UserDefaults;

// The id of this installation that write requests carry in
// "X-Installation-Id", kept in the user defaults under
// "quorell.installationId". One per process, made by the composition root:
// read the first time a write needs it and then held, even if the stored
// value changes.
class InstallationId
{
public:
    explicit InstallationId(UserDefaults &defaults)
        : m_defaults(defaults)
    {
    }

    QString value();

private:
    UserDefaults &m_defaults;
    std::optional<QString> m_value;
};

// The stored id (an empty text included), or a new upper-case UUID that is
// stored first.
QString readOrCreateInstallationId(UserDefaults &defaults);
// The same under another key.
QString readOrCreateInstallationId(UserDefaults &defaults, const QString &key);

} // namespace quorell
