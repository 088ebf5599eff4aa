#pragma once

#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "tests/services/appstate/AppStateLinkDoubles.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell::test {

// An app state over recorded journeys, a real notification bus and drafts
// the test sets. Make the state with makeState() after changing `dependencies`.
class AppStateFixture : public ::testing::Test
{
protected:
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    FakeUserDefaults defaults;

    QSet<QString> serverDraftThreadIds;
    QList<QString> returnedDraftThreadIds;
    std::function<void()> draftsChanged;
    int draftResets = 0;

    AppState::Dependencies dependencies{
        .journeys = journeys,
        .notifications = notifications,
        .drafts =
            {
                .serverDraftThreadIds = [this] { return serverDraftThreadIds; },
                .returnedDraftThreadIds = [this] { return returnedDraftThreadIds; },
                .observe = [this](const QObject *, std::function<void()> onChange) { draftsChanged = std::move(onChange); },
                .resetAll = [this] { ++draftResets; },
            },
        .defaults = defaults,
    };
    std::unique_ptr<AppState> state;

    AppState &makeState()
    {
        state = std::make_unique<AppState>(dependencies);
        return *state;
    }

    // Links, hand-offs and invitations.
    AppStateLinkDoubles links{dependencies};
};

} // namespace quorell::test
