#pragma once

#include "base/notify/NotificationBus.h"
#include "platform/push/DesktopPushMessaging.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/api/client/SignedOutAPIClient.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"

#include <memory>

namespace quorell::test {

// What the push service's registration, presence reports and notification
// answers take, for tests of its other jobs: nobody signed in, the app not
// active, no messaging token, a bus nobody posts presence changes on, an app
// state nothing opens in, and a client that reaches no backend.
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
            .signedIn = signedInAs.account(),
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
            .appState = *appState,
            .followUps = {},
        };
    }

    // Nobody, unless a test signs someone in.
    std::optional<QString> signedInUser;
    SignedInAs signedInAs{signedInUser};
    NotificationBus bus;
    DesktopPushMessaging messaging;
    SignedOutAPIClient api;
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    FakeUserDefaults appStateDefaults;
    std::unique_ptr<AppState> appState = makeQuietAppState(journeys, bus, appStateDefaults);
};

} // namespace quorell::test
