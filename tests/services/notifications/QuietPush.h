#pragma once

#include "base/notify/NotificationBus.h"
#include "platform/push/DesktopPushMessaging.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/api/client/SignedOutAPIClient.h"

namespace quorell::test {

// What the push service's registration and presence reports take, for tests
// of its other jobs: nobody signed in, the app not active, no messaging
// token, a bus nobody posts presence changes on, and a client that reaches
// no backend.
struct QuietPush
{
    explicit QuietPush(Clock &clock)
        : api(clock)
    {
    }

    // The service's dependencies: the given ones, and these for the rest.
    PushNotificationService::Dependencies dependencies(Clock &clock, UserDefaults &defaults,
        AccessibilityAnnouncer &announcer, AnalyticsService &analytics, NotificationCenter &notificationCenter,
        RemotePushChannel &remotePush, ApplicationActivity &activity)
    {
        return {
            .clock = clock,
            .defaults = defaults,
            .announcer = announcer,
            .analytics = analytics,
            .notificationCenter = notificationCenter,
            .remotePush = remotePush,
            .api = api.client(),
            .signedInUserID = [] { return std::optional<QString>(); },
            .hostName = QStringLiteral("Studio"),
            .devSlot = std::nullopt,
            .messaging = messaging,
            .pushKey = {},
            .isSignedIn = [] { return false; },
            .applicationIsActive = [] { return false; },
            .changeFeedIsEligible = [] { return false; },
            .presenceThreadId = [] { return std::optional<QString>(); },
            .notifications = bus,
            .activity = activity,
        };
    }

    NotificationBus bus;
    DesktopPushMessaging messaging;
    SignedOutAPIClient api;
};

} // namespace quorell::test
