#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/notify/NotificationBus.h"
#include "platform/net/HTTPTransport.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"

namespace quorell::test {

// What the push service's presence reports take, for tests of its other
// jobs: nobody signed in, the app not active, a bus nobody posts presence
// changes on, and a client that reaches no backend.
struct QuietPresence
{
    explicit QuietPresence(const Clock &clock)
        : api({
              .transport = transport,
              .clock = clock,
              .serverClock = serverClock,
              .info = info,
              .installationId = installationId,
              .currentFirebaseUserID = [] { return std::optional<QString>(); },
              .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
              .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
              .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
          })
    {
    }

    // The service's dependencies: the given ones, and this for presence.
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
            .api = api,
            .signedInUserID = [] { return std::optional<QString>(); },
            .isSignedIn = [] { return false; },
            .applicationIsActive = [] { return false; },
            .changeFeedIsEligible = [] { return false; },
            .presenceThreadId = [] { return std::optional<QString>(); },
            .notifications = bus,
            .activity = activity,
        };
    }

    NotificationBus bus;
    net::HTTPTransport transport;
    ServerClock serverClock;
    FakeInfoDictionary info;
    FakeUserDefaults defaults;
    InstallationId installationId{defaults};
    APIClient api;
};

} // namespace quorell::test
