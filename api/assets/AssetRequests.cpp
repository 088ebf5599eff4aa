/*
 * Writes the JSON body of an asset creation, turns a list filter into query items, and reads and
 * writes the reconciliation records through their field descriptions.
 */
#include "api/assets/AssetRequests.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/AssetRequestsFields.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

namespace quorell {

QJsonObject CreateAssetRequest::toJson() const
{
    json::Writer w;
    w.always("title", title);
    w.always("type", assetType);
    w.whenPresent("thread_id", threadId);
    w.always("custody", custody);
    w.whenPresent("description", description);
    return w.object();
}

// A criterion that is absent, or a flag that is false, adds no item rather than an empty or false
// one. With an empty threadId, approvedOnly set and nothing else, the list is just
// approved_only=true. Items keep the order of the checks below.
QList<QPair<QString, QString>> AssetListFilter::queryItems() const
{
    QList<QPair<QString, QString>> items;
    if (type)
        items.append({QStringLiteral("type"), type->rawValue});
    // An unknown status is dropped like an absent one, so it adds no status criterion to the
    // query.
    if (status && *status != AssetStatus::unknown)
        items.append({QStringLiteral("status"), json::rawValue(*status)});
    if (createdByAgentId && !createdByAgentId->isEmpty())
        items.append({QStringLiteral("created_by_agent_id"), *createdByAgentId});
    if (threadId && !threadId->isEmpty())
        items.append({QStringLiteral("thread_id"), *threadId});
    if (approvedOnly)
        items.append({QStringLiteral("approved_only"), QStringLiteral("true")});
    if (includeArchived)
        items.append({QStringLiteral("include_archived"), QStringLiteral("true")});
    if (updatedAfter)
        items.append({QStringLiteral("updated_after"), iso8601::format(*updatedAfter)});
    return items;
}

AssetReconciliationFailure AssetReconciliationFailure::fromJson(const json::Reader &r)
{
    return json::readFields<AssetReconciliationFailure>(r);
}

QJsonObject AssetReconciliationFailure::toJson() const
{
    return json::writeFields(*this);
}

AssetReconciliationResult AssetReconciliationResult::fromJson(const json::Reader &r)
{
    return json::readFields<AssetReconciliationResult>(r);
}

QJsonObject AssetReconciliationResult::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
