/*
 * Runs a real banner store against fake surroundings: the factory in account builds one store for
 * the session it is given, and the store's loads and answers are parked in HeldReplies until a
 * test releases them by index. What the store asks for lands in lists, so a test shows a banner,
 * acts on it, pumps the events, checks the lists and then releases a reply. The lists and counters
 * belong to the fixture and go on adding up when signInAs changes the session.
 */
#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Thread.h"
#include "platform/runloop/RunLoopObservers.h"
#include "base/ref/OptionalRef.h"
#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"
#include "services/appstate/AppState.h"
#include "services/attention/InAppNotificationStore.h"
#include "services/journeys/Journeys.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"

#include <utility>

namespace quorell::test {

template <typename T>
using HeldBannerCalls = HeldReplies<T>;

// The banner and its action metadata carry the same thread id, or both none. The banner id is
// fresh on every call while request and token are fixed, so two banners for one thread still
// differ by id.
inline InAppNotificationPayload requestBanner(std::optional<QString> threadId)
{
    return InAppNotificationPayload{.id = QUuid::createUuid(),
        .title = QStringLiteral("Review request"),
        .body = QStringLiteral("Run the migration?"),
        .threadId = threadId,
        .actionMetadata = {.requestId = QStringLiteral("request/1"),
            .actionTokenId = QStringLiteral("token-1"),
            .threadId = threadId}};
}

inline Thread bannerThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    thread.title = QStringLiteral("Migration");
    return thread;
}

inline QList<std::optional<QString>> bannerThreadIds(const QList<InAppNotificationPayload> &payloads)
{
    QList<std::optional<QString>> ids;
    for (const InAppNotificationPayload &payload : payloads)
        ids.append(payload.threadId);
    return ids;
}

// The signed-in session's banner store over an app state, recorded
// analytics and collaborators whose replies the test releases; "user-a" is
// signed in, signInAs changes it.
class InAppNotificationStoreFixture : public AnalyticsTest
{
protected:
    using Request = NotificationsAPI::NotificationActionRequest;
    using Reply = NotificationsAPI::NotificationActionResponse;

    // The body runs once the members exist, which the factory in account needs because it hands
    // them to the store.
    InAppNotificationStoreFixture() { signInAs(QStringLiteral("user-a")); }

    // Shows the banner and returns it.
    InAppNotificationPayload shown(std::optional<QString> threadId)
    {
        const InAppNotificationPayload payload = requestBanner(std::move(threadId));
        store->show(payload);
        return payload;
    }

    // As a sign-in does: the session before ends, and its banners with it,
    // then the user's own begins with a store of its own.
    void signInAs(const std::optional<QString> &uid)
    {
        // Ending the session first holds for the same uid too, so signing in "user-a" twice gives
        // two sessions. With nullopt it stops here and store refers to nothing.
        account.signOut();
        if (uid)
            account.signIn(*uid);
    }

    // The number of changed() signals from now on.
    const int &countChanges()
    {
        // Counts the current session's store; the store of a later signInAs is not connected. The
        // result refers to the live counter, so a test calls this once and reads the newer values
        // through it.
        QObject::connect(store.pointer(), &InAppNotificationStore::changed, [this] { ++changeCount; });
        return changeCount;
    }

    QString lastResult(const char *key) const
    {
        return client.last(QStringLiteral("action_result"))[QString::fromUtf8(key)].toPlainText();
    }

    struct Sent
    {
        QString requestId;
        Request request;
        QString accountId;
    };
    using Pair = std::pair<QString, QString>;

    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    FakeUserDefaults defaults;
    // Declared after journeys, notifications and defaults, since it is built from them. The draft
    // sources stay empty and observe drops its callback.
    AppState appState{{
        .journeys = journeys,
        .notifications = notifications,
        .drafts = {.serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {}},
        .defaults = defaults,
    }};
    HeldBannerCalls<Thread> threads;
    HeldBannerCalls<Reply> replies;
    // Thread id first, then account id, as in cleared.
    QList<Pair> fetches;
    QList<Sent> sent;
    QList<Pair> cleared;
    int badgeRefreshes = 0;
    int changeCount = 0;
    // The signed-in session's, as the root exposes it; none while signed out.
    OptionalRef<InAppNotificationStore> store;
    // Declared last so that it is destroyed first: the session's store must go before appState,
    // the lists and the store reference that its dependencies and callbacks use.
    CurrentAccount account{[this](AccountSession &session) {
        session.expose(store,
            session.make<InAppNotificationStore>(InAppNotificationStore::Dependencies{
                .clock = clock,
                .appState = appState,
                .analytics = service(),
                .session = session,
                .fetchThread =
                    [this](QString threadId, QString accountId) {
                        // One entry and one held reply per call, so entry 0 here belongs to
                        // threads.succeed(0, ...). The same goes for sent and replies.
                        fetches.append({threadId, accountId});
                        return threads.next();
                    },
                .performRequestAction =
                    [this](QString requestId, Request request, QString accountId) {
                        sent.append({requestId, request, accountId});
                        return replies.next();
                    },
                .deviceId = [] { return QStringLiteral("studio-mac"); },
                .clearDeliveredNotifications =
                    [this](QString threadId, QString accountId) {
                        cleared.append({threadId, accountId});
                    },
                .refreshActivityBadge = [this]() -> QCoro::Task<void> {
                    // Finishes without waiting, so a test has nothing to release for it.
                    ++badgeRefreshes;
                    co_return;
                },
            }));
    }};
};

} // namespace quorell::test
