#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "services/changefeed/ChangeFeedState.h"
#include "services/changefeed/ChangeFeedStoredCursor.h"
#include "services/changefeed/RefreshOutcome.h"
#include "services/changefeed/SyncScope.h"
#include "services/workspace/WorkspaceChangeFeed.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AppWindows;
class ChangeFeedEligibility;
class InfoDictionary;
class NetworkPathMonitor;
class SessionEvents;
class WorkspaceStore;

namespace ChangesAPI {
struct Response;
struct Row;
} // namespace ChangesAPI

// Keeps the cached workspace fresh. It reads the account's change feed
// after a cursor kept per backend and account, turns each change row into
// the sync scopes it makes stale, and refreshes those through the stores and
// services, at most four at a time and with back-off. It polls only while
// the app is eligible (a main window on screen, the machine awake, unlocked
// and in the active session) and for 60 seconds after that ends.
//
// Made once by the composition root and activated when the main window's
// root view appears. Everything outside itself comes in through
// Dependencies and Monitors. Main thread only; stale asynchronous work is
// dropped by the account session, the loop generation and the read token
// (ChangeFeedState), never by locks.
//
// The class is split by job: ChangeFeedClient.cpp (state and the account
// switch), ChangeFeedScopes.cpp (rows to scopes), ChangeFeedScheduler.cpp
// (marks, drains, refreshes, open threads, the cursor's storing),
// ChangeFeedPoll.cpp (one read), ChangeFeedLoop.cpp (activation, the loop,
// eligibility, network, resuming a disabled feed) and ChangeFeedLive.cpp
// (the live collaborators).
class ChangeFeedClient : public QObject
{
    Q_OBJECT

public:
    using StoredCursor = ChangeFeedStoredCursor;

    // The operations the client reaches everything through; all are called
    // on the main thread. Those of collaborators that are not wired yet do
    // nothing by default.
    struct Dependencies
    {
        // One page of the feed after the position (the limit is always 100),
        // bound to account: the request is refused once another user is
        // signed in. May fail.
        std::function<QCoro::Task<ChangesAPI::Response>(qint64 after, QString epoch, qint64 limit, QString account,
            CancellationToken token)>
            fetchChanges;
        // Runs a workspace bootstrap; the feed position it brought, or none
        // when no new position came of it.
        std::function<QCoro::Task<std::optional<WorkspaceChangeFeed>>(CancellationToken token)> bootstrap;
        // The position of the bootstrap the workspace store applied last,
        // without a network call.
        std::function<std::optional<WorkspaceChangeFeed>()> latestBootstrapFeed;
        // Refreshes one scope; never fails, every problem is an outcome.
        std::function<QCoro::Task<RefreshOutcome>(SyncScope scope, CancellationToken token)> refresh;
        // The signed-in identity-service user, or none.
        std::function<std::optional<QString>()> currentAccount;
        // The account's saved position; none when none was saved or it does
        // not read.
        std::function<std::optional<StoredCursor>(const QString &account)> loadCursor;
        std::function<void(const QString &account, const StoredCursor &cursor)> saveCursor;
        // Continuous time, for pending ages, spacing, back-off and cadence.
        std::function<Clock::Instant()> now;
        // Waits on the continuous clock; a fired token ends the wait early
        // and the call still returns normally.
        std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancellationToken token)> sleep;
        // A live turn stream follows that turn of that thread.
        std::function<bool(const QString &turnId, const QString &threadId)> isAttached =
            [](const QString &, const QString &) { return false; };
        // A live streaming session exists for the thread.
        std::function<bool(const QString &threadId)> hasSession = [](const QString &) { return false; };
        // The turn waits for the user.
        std::function<bool(const QString &turnId)> isWaiting;
        // The thread has a turn waiting for the user.
        std::function<bool(const QString &threadId)> hasWaitingTurn;
        std::function<std::optional<QString>()> defaultWyrleId;
        // The workspace store holds a usable workspace; reads wait for it.
        std::function<bool()> isWorkspaceReady;
        // The scopes of the data the app holds; all are marked after a resync
        // and when a disabled feed comes back.
        std::function<QSet<SyncScope>()> retainedScopes;
        // Told every eligibility report.
        std::function<void(bool eligible)> eligibilityChanged = [](bool) {};
    };

    // What activate() installs: the platform's sources (they outlive the
    // client) and the signed-in account's observation.
    struct Monitors
    {
        // For the eligibility monitor.
        AppWindows &windows;
        SessionEvents &session;
        NetworkPathMonitor &networkPath;
        // Calls onChange at every change of the signed-in account id, for as
        // long as context lives.
        std::function<QMetaObject::Connection(const QObject *context, std::function<void()> onChange)> observeAccount;
    };

    // An open thread screen's reload of its thread and timeline.
    using Reload = std::function<QCoro::Task<RefreshOutcome>(CancellationToken token)>;

    struct OpenThread
    {
        QString threadId;
        Reload reload;
    };

    struct OpenThreadRegistration
    {
        QUuid token;
        // The thread changed while no screen for it was open: the screen
        // reloads once.
        bool missedChanges = false;
    };

    // The stores and services the live record reaches (ChangeFeedLive.h).
    struct LiveCollaborators;

    ChangeFeedClient(Dependencies dependencies, Monitors monitors, QObject *parent = nullptr);
    ~ChangeFeedClient() override;

    const ChangeFeedState &state() const { return m_state; }
    const QHash<QUuid, OpenThread> &openThreads() const { return m_openThreads; }
    // Drains started and not yet ended.
    const QHash<QUuid, TaskHandle> &drains() const { return m_drains; }
    const std::optional<TaskHandle> &loopTask() const { return m_loopTask; }
    const std::optional<TaskHandle> &graceStop() const { return m_graceStop; }
    // Made at the first activation.
    const ChangeFeedEligibility *eligibility() const { return m_eligibility.get(); }

    // --- State and account -------------------------------------------------

    // Brings the account in line with the signed-in one: on a change it stops
    // the loop, cancels the drains and switches the state, loading the new
    // account's saved position.
    void syncAccount();
    // Ends the read in progress and the loop.
    void stopLoop();
    // The feed currently works; the activity badges read it.
    bool isHealthy() const;
    static QLatin1StringView logLabel(const SyncScope &scope);

    // --- Rows to scopes ----------------------------------------------------

    // The scopes one change row makes stale.
    QSet<SyncScope> scopes(const ChangesAPI::Row &row) const;

    // --- Refresh scheduler -------------------------------------------------

    // Marks scopes pending (a pending scope keeps its first date), raises
    // their highest sequence when one is given, and marks in-flight ones
    // dirty. Starts nothing.
    void markPending(const QSet<SyncScope> &scopes, std::optional<qint64> seq);
    // Takes a new position and marks every retained scope and every open
    // thread pending.
    void restartFromCursor(const StoredCursor &cursor);
    // Saves the cursor once nothing is pending and it moved since.
    void persistCursorIfSettled();
    // Starts pending refreshes, oldest first and at most four at a time
    // across all drains, each scope at most once, until no slot or candidate
    // is left and its refreshes ended; then saves the cursor if settled.
    QCoro::Task<void> drainRefreshes(CancellationToken token = {});
    // An open thread screen: its reload refreshes the thread's openThread
    // scope while it is registered.
    OpenThreadRegistration registerOpenThread(const QString &threadId, Reload reload);
    void unregisterOpenThread(const QUuid &token);

    // --- Poll cycle --------------------------------------------------------

    // One read of the feed: pages of up to 100 rows back to back while the
    // server reports more, their scopes marked, the cursor moved in memory.
    QCoro::Task<void> poll(CancellationToken token = {});

    // --- Loop --------------------------------------------------------------

    // Installs the monitors and follows the signed-in account; only the
    // first call acts.
    void activate();
    // Runs for every report of the signed-in account id.
    void accountDidChange();
    // Starts the poll loop (after stopping any) while eligible, signed in and
    // enabled.
    void startLoop();
    // Reads the feed once, then starts a drain without waiting for it.
    QCoro::Task<void> pollNow(CancellationToken token = {});
    void eligibilityDidChange(bool eligible);
    void networkPathDidChange(bool satisfied);
    // The workspace store applied a bootstrap: an enabled position of this
    // account resumes a feed the server had disabled.
    void workspaceFeedUpdated(const std::optional<WorkspaceChangeFeed> &feed);

    // --- Live collaborators ------------------------------------------------

    static Dependencies live(const LiveCollaborators &collaborators);
    static QCoro::Task<RefreshOutcome> liveRefresh(SyncScope scope, const LiveCollaborators &collaborators,
        CancellationToken token);
    static QCoro::Task<bool> refreshWyrleList(const LiveCollaborators &collaborators, CancellationToken token);
    static QCoro::Task<bool> refreshProviderAccounts(const LiveCollaborators &collaborators, CancellationToken token);
    static bool workspaceHasWyrle(const QString &wyrleId, const WorkspaceStore &store);
    // "quorell.changeFeed.cursor." + the API base URL + "." + the account id.
    static QString cursorDefaultsKey(const QString &accountId, const InfoDictionary &info);

private:
    // Scheduler: one scope from its slot to its release.
    QCoro::Task<void> runRefresh(SyncScope scope, qint64 sessionAtStart, CancellationToken token);
    QCoro::Task<RefreshOutcome> performRefresh(SyncScope scope, CancellationToken token);
    // Waits until 5 seconds after the last place start; the slot stays held.
    QCoro::Task<void> waitForPlaceSpacing(qint64 sessionAtStart, CancellationToken token);
    void releaseSlot(const SyncScope &scope);
    // Runs drainRefreshes as a task of its own, listed in drains until it ends.
    void startDrain();
    struct DrainProgress;
    static QCoro::Task<void> runDrain(QPointer<ChangeFeedClient> self, QUuid id, CancellationToken token);
    static QCoro::Task<void> drainChild(QPointer<ChangeFeedClient> self, SyncScope scope, qint64 sessionAtStart,
        std::shared_ptr<DrainProgress> progress, CancellationToken token);

    // Poll cycle.
    bool isCurrentRead(qint64 session, const QUuid &token, const QString &account) const;
    void endRead(const QUuid &token);
    QCoro::Task<bool> startFromBootstrap(qint64 session, QString account, CancellationToken token);
    QCoro::Task<void> resync(qint64 session, QString account, CancellationToken token);

    // Loop: reads at its cadence while generation is current.
    QCoro::Task<void> runLoop(qint64 generation, CancellationToken token);

    Dependencies m_deps;
    Monitors m_monitors;
    ChangeFeedState m_state;
    QHash<QUuid, OpenThread> m_openThreads;
    QHash<QUuid, TaskHandle> m_drains;
    std::optional<TaskHandle> m_loopTask;
    std::optional<TaskHandle> m_graceStop;
    std::unique_ptr<ChangeFeedEligibility> m_eligibility;
    QMetaObject::Connection m_accountObservation;
    // The path monitor's reports, once activated.
    QMetaObject::Connection m_pathMonitor;
    // Owns the drains, the loop and the grace stop: they end with the client.
    TaskGroup m_tasks;
};

} // namespace quorell
