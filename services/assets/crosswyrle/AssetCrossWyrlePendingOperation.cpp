/*
 * Turns a pending operation into JSON and back, with the same keys in both directions, so that a
 * stored send can be resumed.
 */
#include "services/assets/crosswyrle/AssetCrossWyrlePendingOperation.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

AssetCrossWyrlePendingOperation AssetCrossWyrlePendingOperation::fromJson(const json::Reader &r)
{
    // Only transferId may be missing, as it is until a prepare reply is accepted. Without any of
    // the other ids the send could not be repeated.
    return {
        .targetWyrleId = r.required<QString>("targetWyrleId"),
        .targetThreadId = r.required<QString>("targetThreadId"),
        .roleId = r.required<QString>("roleId"),
        .operationId = r.required<QUuid>("operationId"),
        .clientMessageId = r.required<QUuid>("clientMessageId"),
        .traceId = r.required<QUuid>("traceId"),
        .transferId = r.optional<QString>("transferId"),
    };
}

QJsonObject AssetCrossWyrlePendingOperation::toJson() const
{
    json::Writer w;
    w.always("targetWyrleId", targetWyrleId);
    w.always("targetThreadId", targetThreadId);
    w.always("roleId", roleId);
    w.always("operationId", operationId);
    w.always("clientMessageId", clientMessageId);
    w.always("traceId", traceId);
    // An absent id writes no key, which fromJson reads back as an empty optional.
    w.whenPresent("transferId", transferId);
    return w.object();
}

} // namespace quorell
