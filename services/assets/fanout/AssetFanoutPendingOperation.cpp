/*
 * Converts a pending fan-out send to and from the JSON in which it is stored.
 */
#include "services/assets/fanout/AssetFanoutPendingOperation.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

AssetFanoutPendingOperation AssetFanoutPendingOperation::fromJson(const json::Reader &r)
{
    // There are no defaults for absent fields: an operation with a missing key could not repeat
    // its send faithfully.
    return AssetFanoutPendingOperation{
        .targetThreadId = r.required<QString>("targetThreadId"),
        .roleIds = r.required<QStringList>("roleIds"),
        .operationId = r.required<QUuid>("operationId"),
        .clientMessageId = r.required<QUuid>("clientMessageId"),
        .traceId = r.required<QUuid>("traceId"),
    };
}

QJsonObject AssetFanoutPendingOperation::toJson() const
{
    json::Writer w;
    // The names must match those read in fromJson(), or a stored send can't be restored after a
    // relaunch.
    w.always("targetThreadId", targetThreadId);
    w.always("roleIds", roleIds);
    w.always("operationId", operationId);
    w.always("clientMessageId", clientMessageId);
    w.always("traceId", traceId);
    return w.object();
}

} // namespace quorell
