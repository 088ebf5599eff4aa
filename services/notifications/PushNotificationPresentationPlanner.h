#pragma once

#include "models/notifications/InAppNotificationPayload.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// How a notification that arrives while the app runs is shown, and which
// follow-up work it starts. Pure: no state, no service, no failure.
namespace PushNotificationPresentationPlanner {

enum class Presentation { none, systemBannerSound, badgeOnly };

// An absent id asks for nothing.
struct Plan
{
    Presentation presentation = Presentation::systemBannerSound;
    // Reconcile this thread's streaming and turn state with the server.
    std::optional<QString> reconcileThreadId{};
    // Reload the messages of this thread, which is on screen.
    std::optional<QString> reloadMessagesThreadId{};
    // Fetch this thread's record again.
    std::optional<QString> refreshThreadMetadataId{};
    std::optional<InAppNotificationPayload> inAppNotification{};
    bool refreshActivityBadge = false;
    bool shouldRefreshThreadList = false;
    // No wyrle: the caller finds it from the thread.
    std::optional<QString> refreshThreadListWyrleId{};

    friend bool operator==(const Plan &, const Plan &) = default;
};

// What the notification's payload and content say; each payload value is
// kept only when it is text.
struct Inputs
{
    std::optional<QString> type{};
    std::optional<QString> threadId{};
    std::optional<QString> wyrleId{};
    std::optional<QString> requestId{};
    std::optional<QString> actionTokenId{};
    bool actionSafe = false;
    QString title{};
    QString body{};
    QString categoryIdentifier{};
    // The thread the user is looking at.
    std::optional<QString> presenceThreadId{};
};

// "permission_request" or "tool_request", exactly.
bool isApprovalRequestType(const std::optional<QString> &type);
// "human_message", "key_message" or "key_question": someone waits for the user.
bool isMessageType(const QString &type);
// "agent_completion", "turn_approval", "turn_approval_reminder" or
// "turn_failed": about an agent's turn.
bool isTurnType(const QString &type);

// The only varying value is a banner's new random id.
Plan plan(const Inputs &inputs);

} // namespace PushNotificationPresentationPlanner

} // namespace quorell
