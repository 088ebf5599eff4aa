#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace quorell {

namespace json {
class Reader;
}

// The identities of one fan-out send, kept until the send is known to be
// complete, so that sending again (after a lost answer, agents that didn't
// start, or a relaunch) repeats the same request instead of starting the
// agents twice. The thread and agents are the ones the send was made for,
// lower-case canonical UUID text in the order chosen.
//
// JSON: "targetThreadId", "roleIds", "operationId", "clientMessageId",
// "traceId", all required; the UUIDs upper case when written, read in either
// case.
struct AssetFanoutPendingOperation
{
    QString targetThreadId{};
    QStringList roleIds{};
    // The send's idempotency key.
    QUuid operationId{};
    // Sent in the request body.
    QUuid clientMessageId{};
    // Sent as the request's trace header.
    QUuid traceId{};

    static AssetFanoutPendingOperation fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const AssetFanoutPendingOperation &) const = default;
};

} // namespace quorell
