#include "services/attention/PushDeviceId.h"

#include "api/client/InstallationId.h"

namespace quorell {

QString appendingDevSlot(const QString &base, std::optional<int> devSlot)
{
    return devSlot ? base + QStringLiteral(".dev") + QString::number(*devSlot) : base;
}

QString pushDeviceIdKey()
{
    return QStringLiteral("quorell.pushDeviceId");
}

QString pushDeviceId(const QString &hostName, std::optional<int> devSlot, UserDefaults &defaults)
{
    // One id for every request of this installation, so the backend sees one device.
    const QString base = hostName.isEmpty() ? readOrCreateInstallationId(defaults, pushDeviceIdKey()) : hostName;
    return appendingDevSlot(base, devSlot);
}

} // namespace quorell
