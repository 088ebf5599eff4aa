#pragma once

#include "models/chat/ProviderRecoveryAction.h"
#include "models/workspace/Members.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

// A thread whose latest agent reply the user has not read. Decoded only;
// absent or null keys give the defaults, times stay the server's text.
struct ActivityAgentReply
{
    QString threadId{};
    std::optional<QString> title{};
    std::optional<QString> wyrleId{};
    std::optional<QString> agentId{};
    std::optional<QString> agentName{};
    std::optional<QString> lastMessageAt{};
    std::optional<QString> lastReplyExcerpt{};
    std::optional<QString> lastReplyMessageId{};
    bool lastReplyIsError = false;
    std::optional<QString> lastReplyErrorCode{};
    std::optional<QString> lastReplyFailedProvider{};
    // Read leniently: anything but a list of objects is none, refused
    // actions are skipped.
    QList<ProviderRecoveryAction> lastReplyRecoveryActions{};
    std::optional<QString> lastReplyTurnId{};
    std::optional<QString> lastReplyAgentRunId{};
    std::optional<QString> lastReplyInvokerUserId{};
    std::optional<QString> lastReplyRoleId{};
    std::optional<QString> lastReplySourceMessageId{};

    static ActivityAgentReply fromJson(const json::Reader &r);
    friend bool operator==(const ActivityAgentReply &, const ActivityAgentReply &) = default;
};

// Coded both ways; writing always gives all five keys.
struct ActivityBudgetAlert
{
    QString provider = QStringLiteral("unknown");
    qint64 thresholdPercentage = 0;
    double usageAtAlert = 0;
    double budgetAmount = 0;
    QString alertSentAt{};

    // provider + "-" + alertSentAt.
    QString id() const;

    static auto jsonFields(); // ActivityResponseFields.h
    static ActivityBudgetAlert fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ActivityBudgetAlert &, const ActivityBudgetAlert &) = default;
};

// What waits for the user across all wyrles. Decoded only; a mistyped value
// fails the whole summary (recovery actions aside). The fingerprints are
// opaque and only compared.
struct ActivityResponse
{
    QList<ActivityAgentReply> unreadAgentReplies{};
    QList<ActivityBudgetAlert> recentBudgetAlerts{};
    QList<ActivityWyrleInvite> pendingWyrleInvites{};
    std::optional<QString> pendingWyrleInvitesFingerprint{};
    std::optional<QString> pendingMemoryProposalsFingerprint{};
    std::optional<QString> pendingSlackDraftsFingerprint{};
    std::optional<QString> pendingSharedProposalsFingerprint{};
    std::optional<QString> pendingPersonRequestsFingerprint{};

    static ActivityResponse fromJson(const json::Reader &r);
    friend bool operator==(const ActivityResponse &, const ActivityResponse &) = default;
};

} // namespace quorell
