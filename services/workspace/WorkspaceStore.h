#pragma once

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/FutureResult.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "services/cache/Freshness.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "services/workspace/WorkspaceChangeFeed.h"
#include "services/workspace/WorkspaceContents.h"
#include "services/workspace/WorkspaceFences.h"
#include "services/workspace/WorkspaceThreadIndex.h"
#include "services/workspace/WorkspaceWyrleCreationOverlay.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class InfoDictionary;
class SignedInAccount;
class WorkspaceAppState;
class WorkspaceSnapshotFiles;
class WorkspaceSnapshotWriter;
struct WorkspaceDiskSnapshot;

// The signed-in user's whole workspace on the main thread: wyrles, recent
// threads, provider accounts, automations, and per wyrle its agents, threads,
// members and hub summary, with the messages and running turns the bootstrap
// delivered. It is filled from the workspace bootstrap, restored from a
// per-user disk snapshot, and kept current by wyrle and thread list loads.
//
// Everything in it belongs to the account named by cachedFirebaseUserId.
// Asynchronous work captures the signed-in id, bootstrapGeneration,
// accountMutationGeneration and the fence that concerns it before it waits,
// and drops its result silently when any of them moved.
//
// What it holds for each wyrle and thread is read through contents().
//
// Made for each account's session and gone with it; its snapshot files stay
// for the next launch. Observable fields emit one change signal per real
// change. Main thread only.
class WorkspaceStore final : public QObject, private WorkspaceContents
{
    Q_OBJECT

public:
    // The observed state.
    enum class Field {
        wyrles,
        recentThreads,
        providerAccounts,
        scheduledTasks,
        lastFetchedAt,
        isRefreshing,
        isWorkspaceReady,
        hasCompletedBootstrapAttempt,
        lastError,
        minimumBuild,
    };

    // Fetches the user's wyrle list; force bypasses the wyrle service's cache.
    using WyrleFetch = std::function<QCoro::Task<QList<Wyrle>>(bool force, CancellationToken token)>;
    // Lists a wyrle's threads without archived ones, through the thread
    // service's cache.
    using ThreadListing = std::function<QCoro::Task<QList<Thread>>(QString wyrleId, CancellationToken token)>;

    // Decodes a bootstrap reply's body strictly; the future gives the reply
    // or the decoding error (APIError decodingError).
    using BootstrapDecoder = std::function<FutureResult<WorkspaceBootstrapAPI::Response>(QByteArray body)>;

    // The provider accounts an applied bootstrap read, for the readiness store.
    struct ProviderAccountRead
    {
        QDateTime startedAt;
        bool accountsAreComplete = false;
        QList<ProviderAccount> accounts;
        // The bootstrap's cached messages; the readiness store keeps those of
        // the turns userId started.
        QList<ChatMessage> messages;
        QString userId;
    };

    struct Dependencies
    {
        // Who is signed in, asked at each call.
        const SignedInAccount &signedIn;
        // The app's snapshot writer, which its accounts' stores share: the
        // launch's read runs before anyone is known to be signed in, and the
        // removal at an account's end in order after every store's writes. Absent, the
        // store makes its own over the folder below and reads it at once.
        std::shared_ptr<WorkspaceSnapshotWriter> snapshots{};
        // The snapshot folder; absent: "Quorell" in appDataFolder.
        std::optional<QString> snapshotDirectoryOverride;
        // The app's private data folder (AppFolders::appData).
        QString appDataFolder;
        Clock &clock;
        // Sends the bootstrap request.
        APIClient &api;
        // The build number that requiresAppUpdate compares.
        const InfoDictionary &info;
        WorkspaceAppState &appState;

        // Collaborators of other features; each default does nothing.
        WyrleFetch fetchWyrles = [](bool, CancellationToken) -> QCoro::Task<QList<Wyrle>> { co_return QList<Wyrle>(); };
        ThreadListing listWyrleThreads = [](QString, CancellationToken) -> QCoro::Task<QList<Thread>> {
            co_return QList<Thread>();
        };
        // The provider accounts cache, keyed by the identity-service id.
        std::function<FillTicket(const QString &firebaseUserId)> providerAccountsFillTicket = [](const QString &) {
            return FillTicket{};
        };
        std::function<void(const QString &firebaseUserId, const QList<ProviderAccount> &accounts,
            const FillTicket &ticket)>
            storeProviderAccountsFill = [](const QString &, const QList<ProviderAccount> &, const FillTicket &) {};
        std::function<void(const ProviderAccountRead &read)> applyProviderAccountRead =
            [](const ProviderAccountRead &) {};
        // Publishes the bootstrap's user record for the signed-in identity id.
        std::function<void(const User &user, const QString &firebaseUserId)> adoptUser = [](const User &,
                                                                                             const QString &) {};
        // Lets a change feed the server had switched off start again.
        std::function<void(const std::optional<WorkspaceChangeFeed> &feed)> resumeChangeFeedIfReenabled =
            [](const std::optional<WorkspaceChangeFeed> &) {};
        // Refreshes the list of turns waiting for the user.
        std::function<QCoro::Task<void>(CancellationToken token)> refreshWaitingWork =
            [](CancellationToken) -> QCoro::Task<void> { co_return; };
        // The bootstrap reply's decoding: a large workspace's takes longer
        // than a frame, so it runs off the main thread.
        BootstrapDecoder decodeBootstrap = &WorkspaceStore::decodeBootstrapInBackground;
    };

    explicit WorkspaceStore(Dependencies dependencies, QObject *parent = nullptr);
    ~WorkspaceStore() override;

    // Observable state.

    // The last server list merged with the creation overlay.
    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    // At most 10 non-archived threads across wyrles, newest first.
    const QList<Thread> &recentThreads() const { return m_recentThreads; }
    const QList<ProviderAccount> &providerAccounts() const { return m_providerAccounts; }
    const QList<ScheduledTask> &scheduledTasks() const { return m_scheduledTasks; }
    // When the last bootstrap was applied, or the applied snapshot's fetch time.
    const std::optional<QDateTime> &lastFetchedAt() const { return m_lastFetchedAt; }
    bool isRefreshing() const { return m_isRefreshing; }
    // A snapshot or bootstrap has been applied for the current account.
    bool isWorkspaceReady() const { return m_isWorkspaceReady; }
    // A bootstrap request for the current account has finished, either way.
    bool hasCompletedBootstrapAttempt() const { return m_hasCompletedBootstrapAttempt; }
    // The failure of the last bootstrap attempt; null when absent.
    const std::exception_ptr &lastError() const { return m_lastError; }
    // The lowest app build the backend still accepts.
    const std::optional<qint64> &minimumBuild() const { return m_minimumBuild; }

    // Derived for root routing.

    // Not ready, a bootstrap attempt finished, and it failed.
    bool bootstrapFailed() const;
    // This build's number is a whole decimal number below minimumBuild.
    bool requiresAppUpdate() const;
    // The rule of requiresAppUpdate: buildNumber is a whole decimal number
    // (an optional sign, then digits only) below minimumBuild.
    static bool buildRequiresUpdate(const QString &buildNumber, std::optional<qint64> minimumBuild);

    // What the workspace holds for each wyrle and thread, and whose it is.
    const WorkspaceContents &contents() const { return *this; }

    // Plain state that other features read.

    const std::optional<WorkspaceChangeFeed> &latestChangeFeed() const { return m_latestChangeFeed; }
    // Bootstraps applied since launch; never reset.
    qint64 appliedBootstrapCount() const { return m_appliedBootstrapCount; }
    // The disk snapshot was read by this store.
    bool didLoadDiskCache() const { return m_didLoadDiskCache; }
    const WorkspaceWyrleCreationOverlay &wyrleCreationOverlay() const { return m_wyrleCreationOverlay; }
    const WorkspaceWyrleReconciliationFence &wyrleReconciliationFence() const { return m_wyrleReconciliationFence; }
    const WorkspaceThreadCacheGenerationFence &threadCacheGenerationFence() const
    {
        return m_threadCacheGenerationFence;
    }
    // The fence sequence at which each thread was last changed here.
    const QMap<QString, qint64> &metadataGenerationByThreadId() const { return m_metadataGenerationByThreadId; }
    // The threads changed here, laid over lists loaded before the change.
    const QMap<QString, Thread> &metadataThreadById() const { return m_metadataThreadById; }
    // Moves when the account changes or the store is reset.
    qint64 bootstrapGeneration() const { return m_bootstrapGeneration; }
    // Moves with bootstrapGeneration; the sessionGeneration of contexts.
    qint64 accountMutationGeneration() const { return m_accountMutationGeneration; }
    const std::optional<QString> &snapshotDirectoryOverride() const { return m_snapshotDirectoryOverride; }

    // Account lifecycle.

    // The context of the signed-in account while the store holds its data.
    std::optional<WorkspaceAccountMutationContext> accountMutationContext() const;
    // The same account is still signed in and loaded, in the same session.
    bool isAccountMutationContextValid(const WorkspaceAccountMutationContext &context) const;
    // Makes the store belong to that identity-service account: nothing
    // happens for the cached one; another empties the store.
    void switchAccount(const QString &firebaseUserId);
    // A wyrle was changed on the server by another screen: wyrle lists
    // fetched across the change are not applied.
    void noteWyrleSavedElsewhere();

    // Snapshot persistence. Every file error is swallowed. Writes and removals
    // run in order on the snapshot writer's thread; a write replaces one still
    // waiting, and the writer's destruction waits for them (bounded).

    // The snapshot folder, created when missing.
    QString snapshotDirectory() const;
    // The snapshot files of the app's data folder, where a store without an
    // override keeps them.
    static WorkspaceSnapshotFiles snapshotFilesIn(const QString &appDataFolder);
    // Writes the current state, unless no account or user is loaded.
    void persistSnapshot();
    // Redacts and writes one snapshot to its user's file, off the main thread.
    void writeSnapshot(const WorkspaceDiskSnapshot &snapshot);
    // The newest readable snapshot of that identity-service account, once the
    // writes asked before are done.
    std::optional<WorkspaceDiskSnapshot> loadDiskSnapshot(const QString &firebaseUserId) const;
    void applySnapshot(const WorkspaceDiskSnapshot &snapshot, bool persist, bool allowAccountSwitch);
    // Applies the signed-in user's snapshot at most once in the store's life.
    void restoreDiskSnapshotOnce();
    // restoreDiskSnapshotOnce, then the onboarding flag.
    void restoreFromDisk();
    // Blocks until the snapshot writes and removals asked so far are done.
    void waitForPendingWrites() const;

    // Wyrle list reconciliation.

    // The server's list merged with the creation overlay. Fails with
    // APIError noAuthToken when nobody is signed in or the account changed,
    // supersededRequest when a local wyrle change happened meanwhile, or the
    // fetch's error. An empty fetch uses the wyrle service.
    QCoro::Task<QList<Wyrle>> refreshWyrles(bool force, WyrleFetch fetch = {}, CancellationToken token = {});
    // A fresh list that must hold the wyrle; absent when the server does not list it.
    QCoro::Task<std::optional<Wyrle>> resolveWyrle(QString wyrleId, WyrleFetch fetch = {},
        CancellationToken token = {});
    // False when the context is no longer valid.
    bool insertCreatedWyrle(const Wyrle &wyrle, const WorkspaceAccountMutationContext &context);
    // Removes the wyrle and everything that hangs on it; false when the
    // context is no longer valid.
    bool removeWyrle(const QString &wyrleId, const WorkspaceAccountMutationContext &context);

    // Thread lists and caches.

    // The cached list when it can be trusted, else a load.
    QCoro::Task<QList<Thread>> loadThreads(QString wyrleId, CancellationToken token = {});
    // The generation a load of the wyrle must pass back to applyLoadedThreads.
    qint64 beginThreadLoad(const QString &wyrleId);
    // Stores a loaded list while it is still current; the stored list, or
    // nothing when the load was dropped.
    std::optional<QList<Thread>> applyLoadedThreads(const QList<Thread> &threads, const QString &wyrleId,
        const QString &firebaseUserId, std::optional<qint64> bootstrapGeneration, qint64 loadGeneration);
    // Folds the wyrle's current list into recentThreads.
    void mergeRecentThreads(const QString &wyrleId);
    // False for another account, a moved bootstrap generation, a deleted
    // thread or an older update.
    bool applyThreadUpdate(const Thread &thread, const QString &firebaseUserId, qint64 bootstrapGeneration);
    void removeThread(const QString &threadId, const QString &wyrleId);
    void storeMessages(const QList<ChatMessage> &messages, const QString &threadId,
        const WorkspaceAccountMutationContext &context);
    void storeRoles(const QList<Role> &roles, const QString &wyrleId);

    // Bootstrap refresh.

    // True when a bootstrap was fetched and applied. Callers join the one
    // refresh in flight; a caller's token ends only its own wait.
    QCoro::Task<bool> refreshBootstrap(CancellationToken token = {});
    // Merges a reply into the store; fails with WorkspaceBootstrapStoreError
    // for a version below 2. Handed over, the reply's thread lists are
    // ordered in place; a copy's shared lists would be copied whole.
    void applyBootstrap(WorkspaceBootstrapAPI::Response reply, const QString &firebaseUserId,
        qint64 reconciliationGeneration, qint64 threadGeneration, const QDateTime &startedAt);
    // The snapshot first, then the bootstrap, else the wyrle list.
    QCoro::Task<QList<Wyrle>> restoreAndRefresh(CancellationToken token = {});
    // The reply decoded on the shared thread pool.
    static FutureResult<WorkspaceBootstrapAPI::Response> decodeBootstrapInBackground(QByteArray body);

Q_SIGNALS:
    // At once, once per real change.
    void changed(quorell::WorkspaceStore::Field field);

private:
    // WorkspaceContents, read through contents().
    const QMap<QString, QList<Role>> &rolesByWyrleId() const override { return m_rolesByWyrleId; }
    const QMap<QString, QList<Thread>> &threadsByWyrleId() const override { return m_threadsByWyrleId; }
    const QMap<QString, QList<WyrleMember>> &membersByWyrleId() const override { return m_membersByWyrleId; }
    const QMap<QString, QList<ChatMessage>> &messagesByThreadId() const override { return m_messagesByThreadId; }
    const QSet<QString> &deletedMessageThreadIds() const override { return m_deletedMessageThreadIds; }
    const QList<TurnsAPI::ActiveTurnSummary> &activeTurns() const override { return m_activeTurns; }
    const QMap<QString, WorkspaceBootstrapAPI::HubSummary> &hubSummaryByWyrleId() const override
    {
        return m_hubSummaryByWyrleId;
    }
    QMap<QString, QString> wyrleIdByThreadId() const override;
    std::optional<Thread> listedThread(const QString &threadId) const override;
    std::optional<QString> wyrleIdHoldingThread(const QString &threadId) const override;
    std::optional<QList<ChatMessage>> cachedMessages(const QString &threadId) const override;
    std::optional<Wyrle> defaultWyrle() const override;
    const std::optional<QString> &cachedUserId() const override { return m_cachedUserId; }
    const std::optional<QString> &cachedFirebaseUserId() const override { return m_cachedFirebaseUserId; }
    const std::optional<User> &cachedUser() const override { return m_cachedUser; }

    // The bootstrap refresh in flight: its task and the result its callers share.
    struct RefreshBootstrapTask
    {
        TaskHandle handle;
        SharedCompletion<bool> result;
    };

    QCoro::Task<bool> performBootstrapRefresh(CancellationToken token);
    WorkspaceSnapshotFiles snapshotFiles() const;
    // Empties what an account switch empties: the workspace's contents, the
    // overlay, the local thread changes and the outcome of the last bootstrap.
    void emptyContents();
    // Binds the app state's onboarding flag to userId and sets it when the
    // user's record says onboarding was completed.
    void adoptOnboarding(const QString &userId, const std::optional<User> &user);

    // Setters of the observable fields: each emits only on a real change.
    void setWyrles(QList<Wyrle> wyrles);
    void setRecentThreads(QList<Thread> threads);
    void setProviderAccounts(QList<ProviderAccount> accounts);
    void setScheduledTasks(QList<ScheduledTask> tasks);
    void setLastFetchedAt(std::optional<QDateTime> fetchedAt);
    void setIsRefreshing(bool refreshing);
    void setIsWorkspaceReady(bool ready);
    void setHasCompletedBootstrapAttempt(bool completed);
    void setLastError(std::exception_ptr error);
    void setMinimumBuild(std::optional<qint64> build);
    // Writes of the thread lists, which the thread index follows.
    void setThreadsByWyrleId(QMap<QString, QList<Thread>> threadsByWyrleId);
    void setWyrleThreads(const QString &wyrleId, QList<Thread> threads);
    QList<Thread> takeWyrleThreads(const QString &wyrleId);
    WorkspaceThreadIndex::Lists indexedLists() const;

    Dependencies m_dependencies;

    QList<Wyrle> m_wyrles;
    QList<Thread> m_recentThreads;
    QList<ProviderAccount> m_providerAccounts;
    QList<ScheduledTask> m_scheduledTasks;
    std::optional<QDateTime> m_lastFetchedAt;
    bool m_isRefreshing = false;
    bool m_isWorkspaceReady = false;
    bool m_hasCompletedBootstrapAttempt = false;
    std::exception_ptr m_lastError;
    std::optional<qint64> m_minimumBuild;

    std::optional<WorkspaceChangeFeed> m_latestChangeFeed;
    qint64 m_appliedBootstrapCount = 0;
    QMap<QString, QList<Role>> m_rolesByWyrleId;
    QMap<QString, QList<Thread>> m_threadsByWyrleId;
    QMap<QString, QList<WyrleMember>> m_membersByWyrleId;
    QMap<QString, QList<ChatMessage>> m_messagesByThreadId;
    QSet<QString> m_deletedMessageThreadIds;
    QList<TurnsAPI::ActiveTurnSummary> m_activeTurns;
    QMap<QString, WorkspaceBootstrapAPI::HubSummary> m_hubSummaryByWyrleId;
    std::optional<QString> m_cachedUserId;
    std::optional<QString> m_cachedFirebaseUserId;
    std::optional<User> m_cachedUser;
    bool m_didLoadDiskCache = false;
    std::optional<RefreshBootstrapTask> m_refreshBootstrapTask;
    WorkspaceWyrleCreationOverlay m_wyrleCreationOverlay;
    WorkspaceWyrleReconciliationFence m_wyrleReconciliationFence;
    WorkspaceThreadCacheGenerationFence m_threadCacheGenerationFence;
    QMap<QString, qint64> m_metadataGenerationByThreadId;
    QMap<QString, Thread> m_metadataThreadById;
    qint64 m_bootstrapGeneration = 0;
    qint64 m_accountMutationGeneration = 0;
    std::optional<QString> m_snapshotDirectoryOverride;
    // Built by the first lookup after a change of the lists it covers.
    mutable WorkspaceThreadIndex m_threadIndex;

    // Work the store starts and that ends with it (the waiting-work refresh).
    TaskGroup m_tasks;
    std::shared_ptr<WorkspaceSnapshotWriter> m_snapshotWriter;
    FieldNotifier<WorkspaceStore, Field> m_notifier{*this, &WorkspaceStore::changed};
};

} // namespace quorell
