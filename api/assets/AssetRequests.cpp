#include "api/assets/AssetRequests.h"

#include "base/json/Reader.h"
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

QList<QPair<QString, QString>> AssetListFilter::queryItems() const
{
    QList<QPair<QString, QString>> items;
    if (type)
        items.append({QStringLiteral("type"), type->rawValue});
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
    return AssetReconciliationFailure{
        .assetId = r.required<QString>("asset_id"),
        .errorCode = r.required<QString>("error_code"),
        .isRetryable = r.required<bool>("is_retryable"),
    };
}

QJsonObject AssetReconciliationFailure::toJson() const
{
    json::Writer w;
    w.always("asset_id", assetId);
    w.always("error_code", errorCode);
    w.always("is_retryable", isRetryable);
    return w.object();
}

AssetReconciliationResult AssetReconciliationResult::fromJson(const json::Reader &r)
{
    return AssetReconciliationResult{
        .scanned = r.required<qint64>("scanned"),
        .reconciled = r.required<qint64>("reconciled"),
        .failed = r.required<qint64>("failed"),
        .remaining = r.required<qint64>("remaining"),
        .terminalFailed = r.valueOr<qint64>("terminal_failed", 0),
        .failures = r.valueOr<QList<AssetReconciliationFailure>>("failures", {}),
    };
}

QJsonObject AssetReconciliationResult::toJson() const
{
    json::Writer w;
    w.always("scanned", scanned);
    w.always("reconciled", reconciled);
    w.always("failed", failed);
    w.always("remaining", remaining);
    w.always("terminal_failed", terminalFailed);
    w.always("failures", failures);
    return w.object();
}

} // namespace quorell
