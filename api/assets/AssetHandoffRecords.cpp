#include "api/assets/AssetHandoffRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

QJsonObject SendToAgentRequest::toJson() const
{
    json::Writer w;
    w.always("target_thread_id", targetThreadId);
    w.always("role_id", roleId);
    w.whenPresent("instruction", instruction);
    w.always("client_message_id", clientMessageId);
    return w.object();
}

const QSet<QString> &SendToAgentResponse::knownTurnStatuses()
{
    static const QSet<QString> statuses{QStringLiteral("running"),   QStringLiteral("held"),
                                        QStringLiteral("cancelling"), QStringLiteral("cancelled"),
                                        QStringLiteral("completed"), QStringLiteral("failed")};
    return statuses;
}

SendToAgentResponse SendToAgentResponse::fromJson(const json::Reader &r)
{
    return SendToAgentResponse{
        .sourceAssetId = r.required<QString>("source_asset_id"),
        .briefAssetId = r.required<QString>("brief_asset_id"),
        .sourceStatus = r.required<QString>("source_status"),
        .sourceReviewed = r.required<bool>("source_reviewed"),
        .targetThreadId = r.required<QString>("target_thread_id"),
        .roleId = r.required<QString>("role_id"),
        .turnId = r.required<QString>("turn_id"),
        .turnStatus = r.required<QString>("turn_status"),
    };
}

QJsonObject SendToAgentResponse::toJson() const
{
    json::Writer w;
    w.always("source_asset_id", sourceAssetId);
    w.always("brief_asset_id", briefAssetId);
    w.always("source_status", sourceStatus);
    w.always("source_reviewed", sourceReviewed);
    w.always("target_thread_id", targetThreadId);
    w.always("role_id", roleId);
    w.always("turn_id", turnId);
    w.always("turn_status", turnStatus);
    return w.object();
}

} // namespace quorell::AssetsAPI
