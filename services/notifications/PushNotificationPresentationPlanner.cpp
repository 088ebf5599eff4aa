/*
 * Decides from a notification's payload and the thread on screen how it is shown and what gets
 * refreshed, and leaves the acting to its caller. plan() picks a branch by type. An unknown type,
 * or a message, turn or approval request lacking what it needs, gets the default-built Plan.
 */
#include "services/notifications/PushNotificationPresentationPlanner.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace quorell::PushNotificationPresentationPlanner {

namespace {

// A payload id can be present but empty, and an empty one is no use for an answer, so it counts as
// missing.
bool isPresentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Only a request the backend marked safe, in the category with the buttons,
// with both ids, is answered from the app's own banner.
std::optional<InAppNotificationPayload> plannedBanner(const Inputs &in)
{
    // All four must hold: a marked request with an empty action token gets no banner. The test
    // also permits dereferencing both ids below.
    if (in.categoryIdentifier != QLatin1StringView("QUORELL_REQUEST_ACTION") || !in.actionSafe
        || !isPresentText(in.requestId) || !isPresentText(in.actionTokenId))
        return std::nullopt;
    return InAppNotificationPayload{
        .id = QUuid::createUuid(),
        .title = in.title.isEmpty() ? QStringLiteral("Review request") : in.title,
        .body = in.body,
        .threadId = in.threadId,
        .actionMetadata = {.requestId = *in.requestId, .actionTokenId = *in.actionTokenId, .threadId = in.threadId},
    };
}

} // namespace

// An empty optional compares unequal to any text, so an absent type needs no test of its own.
bool isApprovalRequestType(const std::optional<QString> &type)
{
    return type == QLatin1StringView("permission_request") || type == QLatin1StringView("tool_request");
}

bool isMessageType(const QString &type)
{
    static const QStringList types{QStringLiteral("human_message"), QStringLiteral("key_message"),
        QStringLiteral("key_question")};
    return types.contains(type);
}

bool isTurnType(const QString &type)
{
    static const QStringList types{QStringLiteral("agent_completion"), QStringLiteral("turn_approval"),
        QStringLiteral("turn_approval_reminder"), QStringLiteral("turn_failed")};
    return types.contains(type);
}

Plan plan(const Inputs &in)
{
    const Plan fallback;
    if (!in.type)
        return fallback;
    const QString &type = *in.type;
    // Without the first test, a payload with no thread would match when no thread is on screen, as
    // two empty optionals are equal.
    const bool onScreen = in.threadId && in.presenceThreadId == in.threadId;

    // The thread id may be absent here: the metadata refresh is then skipped and the list is still
    // refreshed.
    if (type == QLatin1StringView("thread_updated"))
        return Plan{.presentation = Presentation::none,
            .refreshThreadMetadataId = in.threadId,
            .shouldRefreshThreadList = true,
            .refreshThreadListWyrleId = in.wyrleId};

    // A message for the thread on screen reloads it quietly; for any other thread it gets banner
    // and sound, and no messages are reloaded.
    if (isMessageType(type) && in.threadId)
        return Plan{.presentation = onScreen ? Presentation::none : Presentation::systemBannerSound,
            .reloadMessagesThreadId = onScreen ? in.threadId : std::nullopt,
            .refreshActivityBadge = true,
            .shouldRefreshThreadList = true,
            .refreshThreadListWyrleId = in.wyrleId};

    if (isApprovalRequestType(type)) {
        std::optional<InAppNotificationPayload> banner = plannedBanner(in);
        if (!banner)
            return fallback;
        // The app shows its own banner for this one, so badgeOnly keeps the system from showing a
        // second.
        return Plan{.presentation = Presentation::badgeOnly,
            .inAppNotification = std::move(banner),
            .refreshActivityBadge = true};
    }

    if (isTurnType(type) && in.threadId) {
        if (onScreen)
            return Plan{.presentation = Presentation::none,
                .reconcileThreadId = in.threadId,
                .reloadMessagesThreadId = in.threadId,
                .refreshThreadMetadataId = in.threadId,
                .shouldRefreshThreadList = true,
                .refreshThreadListWyrleId = in.wyrleId};
        // Off screen, a completion changes just the badge, while an approval, its reminder or a
        // failure gets banner and sound.
        return Plan{.presentation = type == QLatin1StringView("agent_completion") ? Presentation::badgeOnly
                                                                                  : Presentation::systemBannerSound,
            .reconcileThreadId = in.threadId,
            .refreshThreadMetadataId = in.threadId,
            .refreshActivityBadge = true,
            .shouldRefreshThreadList = true,
            .refreshThreadListWyrleId = in.wyrleId};
    }
    return fallback;
}

} // namespace quorell::PushNotificationPresentationPlanner
