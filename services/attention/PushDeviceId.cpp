#include "services/attention/PushDeviceId.h"

#include "base/text/UUID.h"

namespace quorell {

QString appendingDevSlot(const QString &base, std::optional<int> devSlot)
{
    return devSlot ? base + QStringLiteral(".dev") + QString::number(*devSlot) : base;
}

QString pushDeviceId(const QString &hostName, std::optional<int> devSlot)
{
    const QString base = hostName.isEmpty() ? text::newUuid(text::LetterCase::upper) : hostName;
    return appendingDevSlot(base, devSlot);
}

} // namespace quorell
