/*
 * Writes fan-out requests, reads and writes their replies, and offers helpers for judging the
 * status. Reading accepts a status outside the known sets, so code that acts on one has to compare
 * it itself.
 */
#include "api/assets/AssetFanoutRecords.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/AssetFanoutRecordsFields.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

QJsonObject FanoutRequest::toJson() const
{
    json::Writer w;
    w.always("target_thread_id", targetThreadId);
    w.always("role_ids", roleIds);
    w.whenPresent("instruction", instruction);
    w.always("client_message_id", clientMessageId);
    return w.object();
}

const QSet<QString> &FanoutChild::knownStatuses()
{
    // Built once, on the first call, and shared by reference after that. This set differs from the
    // fan-out's: "pending" and "cancelling" are for children only, "preparing" and "partial" for
    // the whole.
    static const QSet<QString> statuses{QStringLiteral("pending"), QStringLiteral("running"),
        QStringLiteral("cancelling"), QStringLiteral("completed"), QStringLiteral("failed"),
        QStringLiteral("cancelled")};
    return statuses;
}

FanoutChild FanoutChild::fromJson(const json::Reader &r)
{
    return json::readFields<FanoutChild>(r);
}
QJsonObject FanoutChild::toJson() const
{
    return json::writeFields(*this);
}

const QSet<QString> &FanoutResponse::knownStatuses()
{
    static const QSet<QString> statuses{QStringLiteral("preparing"), QStringLiteral("running"),
        QStringLiteral("partial"), QStringLiteral("completed"), QStringLiteral("failed"), QStringLiteral("cancelled")};
    return statuses;
}

QList<FanoutChild> FanoutResponse::unstartedChildren() const
{
    QList<FanoutChild> unstarted;
    for (const FanoutChild &child : children) {
        // Only a missing turn id counts as not begun; an empty text would count as present. A
        // cancelled child with turn "t1" is therefore left out.
        if (child.status == QLatin1StringView("cancelled") && !child.turnId)
            unstarted.append(child);
    }
    return unstarted;
}

FanoutResponse FanoutResponse::fromJson(const json::Reader &r)
{
    return json::readFields<FanoutResponse>(r);
}
QJsonObject FanoutResponse::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell::AssetsAPI
