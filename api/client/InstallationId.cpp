/*
 * Gives the installation one lasting id: the object holds what the free functions read from the
 * defaults, or create and store there when the key is absent.
 */
#include "api/client/InstallationId.h"

#include "base/text/UUID.h"
#include "platform/defaults/UserDefaults.h"

namespace quorell {

namespace {
const QString kInstallationIdKey = QStringLiteral("quorell.installationId");
}

QString InstallationId::value()
{
    // No lock guards m_value, so callers must not let first calls overlap on several threads.
    if (!m_value)
        m_value = readOrCreateInstallationId(m_defaults);
    return *m_value;
}

QString readOrCreateInstallationId(UserDefaults &defaults)
{
    return readOrCreateInstallationId(defaults, kInstallationIdKey);
}

QString readOrCreateInstallationId(UserDefaults &defaults, const QString &key)
{
    if (std::optional<QString> stored = defaults.string(key))
        return *stored;
    const QString created = text::newUuid(text::LetterCase::upper);
    defaults.setString(key, created);
    return created;
}

} // namespace quorell
