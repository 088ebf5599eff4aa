#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The ids one copy of an asset into another wyrle keeps from its first
// attempt to its last, so that the backend recognises a repeat: the prepare
// request's idempotency key, the id of the message it creates in the target
// thread and the trace id of finalize, with the destination they were made
// for and, once a prepare reply was accepted, the backend's transfer id. The
// instruction is not part of it.
//
// JSON: the field names as keys, the UUIDs upper case (read in either case),
// "transferId" only when present.
struct AssetCrossWyrlePendingOperation
{
    QString targetWyrleId{};
    QString targetThreadId{};
    QString roleId{};
    QUuid operationId{};
    QUuid clientMessageId{};
    QUuid traceId{};
    std::optional<QString> transferId{};

    static AssetCrossWyrlePendingOperation fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const AssetCrossWyrlePendingOperation &) const = default;
};

} // namespace quorell
