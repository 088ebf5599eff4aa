/*
 * Turns the hand-off request into a JSON body, and the backend's answer from JSON and back through
 * the field table included here.
 */
#include "api/assets/AssetHandoffRecords.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/AssetHandoffRecordsFields.h"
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

// Built on the first call and shared after that, so the returned reference stays valid. A status
// outside the set still parses; only a lookup in this set tells it apart.
const QSet<QString> &SendToAgentResponse::knownTurnStatuses()
{
    static const QSet<QString> statuses{QStringLiteral("running"), QStringLiteral("held"), QStringLiteral("cancelling"),
        QStringLiteral("cancelled"), QStringLiteral("completed"), QStringLiteral("failed")};
    return statuses;
}

SendToAgentResponse SendToAgentResponse::fromJson(const json::Reader &r)
{
    return json::readFields<SendToAgentResponse>(r);
}

QJsonObject SendToAgentResponse::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell::AssetsAPI
