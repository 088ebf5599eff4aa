/*
 * Builds a change feed client whose collaborators are fields of the fixture, so a test sets one
 * field to script an answer and reads another to see what the client did. The dependency callbacks
 * read those fields when called, so changes made after SetUp take effect. A refresh is recorded in
 * refreshCalls, then either answered at once or left open until answer() finishes it and pumps
 * events. A separate log catcher swaps Qt's process-wide message handler for as long as it lives.
 */
#pragma once

#include "api/changefeed/ChangesAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "services/changefeed/ChangeFeedClient.h"
#include "tests/support/Async.h"
#include "tests/support/FakeAppWindows.h"
#include "tests/support/FakeNetworkPathMonitor.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/qlogging.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell::test {

// The lines written to "quorell.sync" while it lives, each as "info: text"
// or "error: text" (error lines go out as warnings).
class SyncLogLines
{
public:
    // The handler is process-wide, so two of these must end in the reverse order of their making.
    // Clearing here drops lines left by an earlier instance, since the list outlives each one.
    SyncLogLines()
        : m_previous(qInstallMessageHandler(capture))
    {
        lines().clear();
    }
    // A copy would put the previous handler back a second time when it ends.
    SyncLogLines(const SyncLogLines &) = delete;
    SyncLogLines &operator=(const SyncLogLines &) = delete;
    ~SyncLogLines() { qInstallMessageHandler(m_previous); }

    // Static because a Qt message handler is a plain function with no object to reach.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Messages of other categories are dropped, not passed on to the previous handler.
        if (qstrcmp(context.category, "quorell.sync") != 0)
            return;
        // Whatever is not an info message counts as error, debug lines included.
        const QString level = type == QtInfoMsg ? QStringLiteral("info") : QStringLiteral("error");
        lines().append(level + QStringLiteral(": ") + message);
    }

    QtMessageHandler m_previous;
};

// One call of the refresh dependency: finish result to answer it.
struct RefreshCall
{
    SyncScope scope;
    // Copies share one completion: the copy in refreshCalls and the one the refresh waits on
    // finish together.
    SharedCompletion<RefreshOutcome> result;
    CancellationToken token;
};

// A client over scripted collaborators and a FakeClock. Refreshes answer at
// once with outcomeFor(scope) unless holdRefreshes is set; then each waits
// for the test to finish its call.
class ChangeFeedClientTest : public ::testing::Test
{
protected:
    ChangeFeedClient::Dependencies scripted()
    {
        ChangeFeedClient::Dependencies d;
        d.fetchChanges = [this](qint64 after, QString epoch, qint64 limit, QString account, CancellationToken token) {
            return fetchChanges(after, epoch, limit, account, token);
        };
        d.bootstrap = [this](CancellationToken token) { return bootstrap(token); };
        d.latestBootstrapFeed = [this] { return latestFeed; };
        d.refresh = [this](SyncScope scope, CancellationToken token) { return refresh(std::move(scope), token); };
        d.currentAccount = [this] { return signedIn; };
        // An account with nothing saved gives none, not a default cursor.
        d.loadCursor = [this](const QString &account) -> std::optional<ChangeFeedStoredCursor> {
            const auto saved = savedCursors.constFind(account);
            return saved == savedCursors.cend() ? std::nullopt : std::optional(*saved);
        };
        // savedCursors keeps the last cursor per account for later loads, while saves keeps each
        // save in order.
        d.saveCursor = [this](const QString &account, const ChangeFeedStoredCursor &cursor) {
            savedCursors.insert(account, cursor);
            saves.append({account, cursor});
        };
        d.now = [this] { return clock.monotonicNow(); };
        d.sleep = [this](std::chrono::milliseconds duration, CancellationToken token) {
            return sleepQuietly(clock, duration, token);
        };
        d.isAttached = [this](const QString &turnId, const QString &threadId) {
            return attachedTurns.contains({turnId, threadId});
        };
        d.hasSession = [this](const QString &threadId) { return sessions.contains(threadId); };
        d.isWaiting = [this](const QString &turnId) { return waitingTurns.contains(turnId); };
        d.hasWaitingTurn = [this](const QString &threadId) { return threadsWithWaitingTurn.contains(threadId); };
        d.defaultWyrleId = [this] { return defaultWyrle; };
        d.isWorkspaceReady = [this] { return workspaceReady; };
        d.retainedScopes = [this] { return retained; };
        d.eligibilityChanged = [this](bool eligible) { eligibilityReports.append(eligible); };
        return d;
    }

    ChangeFeedClient::Monitors monitors()
    {
        return {.windows = windows,
            .session = session,
            .networkPath = networkPath,
            .observeAccount = [this](const QObject *, std::function<void()> onChange) {
                // The callback is kept for publishAccount. The connection returned is empty, so
                // disconnecting it would not take the callback off the list.
                accountObservers.append(std::move(onChange));
                return QMetaObject::Connection();
            }};
    }

    void SetUp() override { client = std::make_unique<ChangeFeedClient>(scripted(), monitors()); }

    // Signs in (or out, with none) and publishes the account id.
    void publishAccount(std::optional<QString> account)
    {
        // Set before the observers run, so one that asks currentAccount gets the new id.
        signedIn = std::move(account);
        for (const std::function<void()> &observer : std::as_const(accountObservers))
            observer();
    }

    // Lets started tasks run up to their next wait.
    static void settle() { pumpEvents(); }

    // The calls still waiting for an answer, oldest first.
    QList<RefreshCall> heldCalls() const
    {
        QList<RefreshCall> held;
        for (const RefreshCall &call : refreshCalls) {
            // A finished call stays in refreshCalls, so the open ones have to be picked out.
            if (!call.result.isFinished())
                held.append(call);
        }
        return held;
    }

    QList<SyncScope> refreshedScopes() const
    {
        QList<SyncScope> scopes;
        for (const RefreshCall &call : refreshCalls)
            scopes.append(call.scope);
        return scopes;
    }

    // Finishes the oldest held call of scope.
    void answer(const SyncScope &scope, RefreshOutcome outcome)
    {
        for (RefreshCall &call : refreshCalls) {
            if (call.scope == scope && !call.result.isFinished()) {
                call.result.finish(outcome);
                // Events pumped here may start refreshes that append to refreshCalls and move its
                // elements, so call must not be touched afterwards and the loop ends.
                settle();
                return;
            }
        }
        // Records a failure and lets the test go on, so a wrong scope does not pass unnoticed.
        ADD_FAILURE() << "no held refresh of " << logLabel(scope).data();
    }

    FakeClock clock;
    FakeAppWindows windows;
    FakeSessionEvents session;
    FakeNetworkPathMonitor networkPath;
    // Whoever follows the signed-in account id.
    QList<std::function<void()>> accountObservers;
    std::optional<QString> signedIn = QStringLiteral("user-a");
    QHash<QString, ChangeFeedStoredCursor> savedCursors;
    QList<std::pair<QString, ChangeFeedStoredCursor>> saves;
    bool workspaceReady = true;
    std::optional<QString> defaultWyrle;
    QSet<std::pair<QString, QString>> attachedTurns;
    QSet<QString> sessions;
    QSet<QString> waitingTurns;
    QSet<QString> threadsWithWaitingTurn;
    QSet<SyncScope> retained;
    std::optional<WorkspaceChangeFeed> latestFeed;
    QList<bool> eligibilityReports;

    bool holdRefreshes = false;
    std::function<RefreshOutcome(const SyncScope &)> outcomeFor = [](const SyncScope &) {
        return RefreshOutcome::applied;
    };
    // Runs inside each refresh call, before it answers.
    std::function<void(const SyncScope &)> onRefresh;
    QList<RefreshCall> refreshCalls;

    // Answer the feed's page requests and bootstraps; without them a page
    // request ends as cancelled and a bootstrap brings no position.
    std::function<QCoro::Task<ChangesAPI::Response>(qint64, QString, qint64, QString, CancellationToken)> onFetch;
    std::function<QCoro::Task<std::optional<WorkspaceChangeFeed>>(CancellationToken)> onBootstrap;

    // Made last, so destroyed first.
    std::unique_ptr<ChangeFeedClient> client;

private:
    static QCoro::Task<void> sleepQuietly(Clock &clock, std::chrono::milliseconds duration, CancellationToken token)
    {
        // A cancelled sleep ends like a finished one, so the client has to look at its token to
        // tell them apart.
        try {
            co_await clock.sleep(duration, token);
        } catch (const Cancelled &) {
        }
    }

    QCoro::Task<RefreshOutcome> refresh(SyncScope scope, CancellationToken token)
    {
        RefreshCall call{.scope = scope, .result = {}, .token = token};
        // Recorded before the hook and the answer, so onRefresh already finds its own call in the
        // list. The local copy is used from here on because the list may grow while this waits.
        refreshCalls.append(call);
        if (onRefresh)
            onRefresh(scope);
        // Read after the hook, which may therefore still switch holding on or off for this very
        // call.
        if (!holdRefreshes)
            call.result.finish(outcomeFor(scope));
        co_return co_await call.result.wait(token);
    }

    QCoro::Task<ChangesAPI::Response> fetchChanges(qint64 after, QString epoch, qint64 limit, QString account,
        CancellationToken token)
    {
        // Thrown inside the coroutine, so it reaches the client when it awaits the task, not when
        // it makes the call.
        if (!onFetch)
            throw Cancelled();
        QCoro::Task<ChangesAPI::Response> fetching = onFetch(after, epoch, limit, account, token);
        co_return co_await std::move(fetching);
    }

    QCoro::Task<std::optional<WorkspaceChangeFeed>> bootstrap(CancellationToken token)
    {
        if (!onBootstrap)
            co_return std::nullopt;
        QCoro::Task<std::optional<WorkspaceChangeFeed>> bootstrapping = onBootstrap(token);
        co_return co_await std::move(bootstrapping);
    }
};

} // namespace quorell::test
