#pragma once

#include "services/appstate/AppState.h"
#include "services/encryption/KeyVerificationStatus.h"

#include <memory>

namespace quorell::test {

// An app state for screens that only read it: no drafts kept elsewhere, and
// the account key verified; links holds what its links may load.
inline std::unique_ptr<AppState> makeQuietAppState(Journeys &journeys, NotificationBus &notifications,
    UserDefaults &defaults, AppStateLinkDependencies links)
{
    auto state = std::make_unique<AppState>(AppState::Dependencies{
        .journeys = journeys,
        .notifications = notifications,
        .drafts = {.serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {}},
        .defaults = defaults,
        .links = std::move(links),
    });
    state->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
    return state;
}

// The same whose links load nothing; signedInUser says who is signed in
// (none: no one).
inline std::unique_ptr<AppState> makeQuietAppState(Journeys &journeys, NotificationBus &notifications,
    UserDefaults &defaults, AppState::CurrentUserReader signedInUser = {})
{
    // Named and then filled, so the link hooks it leaves out stay empty.
    AppStateLinkDependencies links;
    links.currentFirebaseUserID = std::move(signedInUser);
    return makeQuietAppState(journeys, notifications, defaults, std::move(links));
}

} // namespace quorell::test
