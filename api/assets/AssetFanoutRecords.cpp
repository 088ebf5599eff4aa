#include "api/assets/AssetFanoutRecords.h"

#include "base/json/Reader.h"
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
    static const QSet<QString> statuses{QStringLiteral("pending"),   QStringLiteral("running"),
                                        QStringLiteral("cancelling"), QStringLiteral("completed"),
                                        QStringLiteral("failed"),    QStringLiteral("cancelled")};
    return statuses;
}

FanoutChild FanoutChild::fromJson(const json::Reader &r)
{
    return FanoutChild{
        .roleId = r.required<QString>("role_id"),
        .threadId = r.optional<QString>("thread_id"),
        .turnId = r.optional<QString>("turn_id"),
        .status = r.required<QString>("status"),
        .error = r.optional<QString>("error"),
    };
}

QJsonObject FanoutChild::toJson() const
{
    json::Writer w;
    w.always("role_id", roleId);
    w.whenPresent("thread_id", threadId);
    w.whenPresent("turn_id", turnId);
    w.always("status", status);
    w.whenPresent("error", error);
    return w.object();
}

const QSet<QString> &FanoutResponse::knownStatuses()
{
    static const QSet<QString> statuses{QStringLiteral("preparing"), QStringLiteral("running"),
                                        QStringLiteral("partial"),   QStringLiteral("completed"),
                                        QStringLiteral("failed"),    QStringLiteral("cancelled")};
    return statuses;
}

QList<FanoutChild> FanoutResponse::unstartedChildren() const
{
    QList<FanoutChild> unstarted;
    for (const FanoutChild &child : children) {
        if (child.status == QLatin1StringView("cancelled") && !child.turnId)
            unstarted.append(child);
    }
    return unstarted;
}

FanoutResponse FanoutResponse::fromJson(const json::Reader &r)
{
    return FanoutResponse{
        .fanoutId = r.required<QString>("fanout_id"),
        .sourceAssetId = r.required<QString>("source_asset_id"),
        .briefAssetId = r.optional<QString>("brief_asset_id"),
        .sourceStatus = r.required<QString>("source_status"),
        .sourceReviewed = r.required<bool>("source_reviewed"),
        .targetThreadId = r.required<QString>("target_thread_id"),
        .status = r.required<QString>("status"),
        .children = r.required<QList<FanoutChild>>("children"),
    };
}

QJsonObject FanoutResponse::toJson() const
{
    json::Writer w;
    w.always("fanout_id", fanoutId);
    w.always("source_asset_id", sourceAssetId);
    w.whenPresent("brief_asset_id", briefAssetId);
    w.always("source_status", sourceStatus);
    w.always("source_reviewed", sourceReviewed);
    w.always("target_thread_id", targetThreadId);
    w.always("status", status);
    w.always("children", children);
    return w.object();
}

} // namespace quorell::AssetsAPI
