#pragma once

#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "tests/services/appstate/AppStateLinkDoubles.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

namespace quorell::test {

// One call of the scripted key operation; the test finishes `result`.
struct ScriptedKeyCall
{
    KeyVerificationAction action = KeyVerificationAction::verify;
    QString sessionId{};
    CancellationToken token{};
    SharedCompletion<KeyVerificationStatus> result{};
};

inline QCoro::Task<KeyVerificationStatus> scriptedKeyResult(SharedCompletion<KeyVerificationStatus> result)
{
    co_return co_await result.wait();
}

inline QCoro::Task<void> scriptedKeySessionReset(int &resets)
{
    ++resets;
    co_return;
}

// An app state over recorded journeys, a real notification bus, drafts the
// test sets, key operations it finishes, and sign-out steps it records.
// Make the state with makeState() after changing `dependencies`.
class AppStateFixture : public ::testing::Test
{
protected:
    // What a test left queued (a sign-out's clearing of the staged token)
    // ends while the doubles it works on still live, not in the next test;
    // the state goes first, so its own work ends cancelled.
    void TearDown() override
    {
        state.reset();
        pumpEvents();
    }

    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    FakeUserDefaults defaults;

    QSet<QString> serverDraftThreadIds;
    QList<QString> returnedDraftThreadIds;
    std::function<void()> draftsChanged;

    // Each key action waits until the test finishes its call's result; a
    // cancelled token does not end it, as the real flow's answer may still come.
    QList<ScriptedKeyCall> keyCalls;
    int keySessionResets = 0;

    QStringList signOutSteps;
    QTemporaryDir temporaryFolder;

    AppState::Dependencies dependencies{
        .journeys = journeys,
        .notifications = notifications,
        .drafts =
            {
                .serverDraftThreadIds = [this] { return serverDraftThreadIds; },
                .returnedDraftThreadIds = [this] { return returnedDraftThreadIds; },
                .observe = [this](const QObject *,
                               std::function<void()> onChange) { draftsChanged = std::move(onChange); },
            },
        .defaults = defaults,
        .keyVerificationOperation =
            [this](KeyVerificationAction action, QString sessionId, CancellationToken token) {
                keyCalls.append({action, sessionId, token, {}});
                return scriptedKeyResult(keyCalls.last().result);
            },
        .keyVerificationSessionReset = [this] { return scriptedKeySessionReset(keySessionResets); },
        .signOut =
            {
                .resetLastVisits = [this] { signOutSteps.append(QStringLiteral("lastVisits")); },
                .clearContentCaches = [this] { signOutSteps.append(QStringLiteral("contentCaches")); },
                .removeAssetThumbnails = [this] { signOutSteps.append(QStringLiteral("assetThumbnails")); },
                .temporaryFolder = temporaryFolder.path(),
            },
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
