/*
 * Builds an app state and an API client over fakes, for use as peers of the push service. Members
 * are initialised in the order they are declared and the later ones take references to earlier
 * ones, so that order has to be kept when a member is added or moved.
 */
#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/notify/NotificationBus.h"
#include "platform/net/HTTPTransport.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"

#include <memory>

namespace quorell::test {

// The push service's peers for cases that answer no notification: an app
// state nothing opens in, and an API client through which nothing goes out,
// nobody being signed in.
struct QuietPushNotificationPeers
{
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    // Both the app state and the installation id are built over these defaults, so they share one
    // store.
    FakeUserDefaults defaults;
    std::unique_ptr<AppState> appState = makeQuietAppState(journeys, notifications, defaults);

    net::HTTPTransport transport;
    FakeClock clock;
    ServerClock serverClock;
    FakeInfoDictionary info;
    InstallationId installationId{defaults};
    // The callbacks ignore their arguments: whichever user is asked about, there is no id token
    // and the user key is empty.
    APIClient api{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [] { return std::optional<QString>(); },
        .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
};

} // namespace quorell::test
