/*
 * Decodes the server's activity summary into value records and codes budget alerts both ways. The
 * summary's fromJson reads its three lists through the reader, which brings in the reply and alert
 * decoders below. Replies are put together key by key, while alerts go through one shared field
 * description. Recovery actions are taken from the raw JSON instead of the typed reader, so a
 * malformed list there costs only the actions.
 */
#include "models/activity/ActivityResponse.h"

#include "base/json/DescribedRecord.h"
#include "models/activity/ActivityResponseFields.h"
#include "base/json/Reader.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace quorell {

namespace {

// Takes the raw value because a typed read would report a mismatch as a failure of the reply
// holding it.
QList<ProviderRecoveryAction> lenientRecoveryActions(const QJsonValue &value)
{
    const QJsonArray list = value.toArray();
    // One stray entry empties the whole list: [{...}, 3] gives no actions, not one. all_of holds
    // for an empty list, and toArray() turns a non-array into one, so the isArray() test below is
    // what tells the two apart.
    const bool allObjects =
        std::all_of(list.begin(), list.end(), [](const QJsonValue &entry) { return entry.isObject(); });
    if (!value.isArray() || !allObjects)
        return {};
    return ProviderRecoveryAction::listFrom(value);
}

} // namespace

ActivityAgentReply ActivityAgentReply::fromJson(const json::Reader &r)
{
    return ActivityAgentReply{
        .threadId = r.valueOr<QString>("thread_id", QString()),
        .title = r.optional<QString>("title"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .agentId = r.optional<QString>("agent_id"),
        .agentName = r.optional<QString>("agent_name"),
        .lastMessageAt = r.optional<QString>("last_message_at"),
        .lastReplyExcerpt = r.optional<QString>("last_reply_excerpt"),
        .lastReplyMessageId = r.optional<QString>("last_reply_message_id"),
        .lastReplyIsError = r.valueOr<bool>("last_reply_is_error", false),
        .lastReplyErrorCode = r.optional<QString>("last_reply_error_code"),
        .lastReplyFailedProvider = r.optional<QString>("last_reply_failed_provider"),
        .lastReplyRecoveryActions =
            lenientRecoveryActions(r.object().value(QStringLiteral("last_reply_recovery_actions"))),
        .lastReplyTurnId = r.optional<QString>("last_reply_turn_id"),
        .lastReplyAgentRunId = r.optional<QString>("last_reply_agent_run_id"),
        .lastReplyInvokerUserId = r.optional<QString>("last_reply_invoker_user_id"),
        .lastReplyRoleId = r.optional<QString>("last_reply_role_id"),
        .lastReplySourceMessageId = r.optional<QString>("last_reply_source_message_id"),
    };
}

// Built from two fields only, so alerts with the same provider and sent time share an id even when
// their thresholds differ. With both keys absent the defaults give "unknown-".
QString ActivityBudgetAlert::id() const
{
    return provider + QLatin1Char('-') + alertSentAt;
}

// Reads through jsonFields(), the same description toJson() writes from, so a field added there is
// covered in both directions.
ActivityBudgetAlert ActivityBudgetAlert::fromJson(const json::Reader &r)
{
    return json::readFields<ActivityBudgetAlert>(r);
}

QJsonObject ActivityBudgetAlert::toJson() const
{
    return json::writeFields(*this);
}

ActivityResponse ActivityResponse::fromJson(const json::Reader &r)
{
    return ActivityResponse{
        .unreadAgentReplies = r.valueOr<QList<ActivityAgentReply>>("unread_agent_replies", {}),
        .recentBudgetAlerts = r.valueOr<QList<ActivityBudgetAlert>>("recent_budget_alerts", {}),
        .pendingWyrleInvites = r.valueOr<QList<ActivityWyrleInvite>>("pending_wyrle_invites", {}),
        .pendingWyrleInvitesFingerprint = r.optional<QString>("pending_wyrle_invites_fingerprint"),
        .pendingMemoryProposalsFingerprint = r.optional<QString>("pending_memory_proposals_fingerprint"),
        .pendingSlackDraftsFingerprint = r.optional<QString>("pending_slack_drafts_fingerprint"),
        .pendingSharedProposalsFingerprint = r.optional<QString>("pending_shared_proposals_fingerprint"),
        .pendingPersonRequestsFingerprint = r.optional<QString>("pending_person_requests_fingerprint"),
    };
}

} // namespace quorell
