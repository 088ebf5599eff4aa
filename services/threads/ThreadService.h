#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"
#include "platform/analytics/AnalyticsValue.h"
#include "services/cache/KeyedFreshRequestCache.h"
#include "services/threads/RefreshNotificationGate.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccountSession;
class APIClient;
class Clock;
class NotificationBus;
class ThreadUpdateError; // ThreadUpdateError.h
class WorkspaceStore;

// The outcome of a queued save of a thread's Claude settings: saved, with
// the settings the backend returned, or skipped because a later pick of the
// user superseded it before it was sent.
struct ClaudeSaveResult
{
    enum class Kind { saved, skipped };

    Kind kind = Kind::skipped;
    std::optional<ThreadClaude> claude{};

    static ClaudeSaveResult saved(std::optional<ThreadClaude> claude) { return {Kind::saved, std::move(claude)}; }
    static ClaudeSaveResult skipped() { return {}; }

    bool operator==(const ClaudeSaveResult &) const = default;
};

// The one road to the threads of the session's account: lists, creates,
// loads, changes and deletes threads and their participants. Thread lists are
// served again for a second and participant lists for five; bursts of equal
// reads share one request. After a change the cached lists go, a changed
// thread goes into the workspace store and the screens hear of it on the
// notification bus. A thread's Claude-settings saves run one after another,
// and a user pick superseded before it was sent is skipped. Every request is
// bound to the user it was made for: the session's, unless a caller names
// another. Made per account. Main thread only.
class ThreadService
{
public:
    using UpdateError = ThreadUpdateError;
    using ThreadListLoader = std::function<QCoro::Task<QList<Thread>>(QString wyrleId, bool includeArchived,
        QString firebaseUserId, CancellationToken token)>;
    // A queued save; it receives the service and runs on it.
    using ClaudeSaveOperation = std::function<QCoro::Task<void>(ThreadService &service, CancellationToken token)>;

    struct Dependencies
    {
        APIClient &api;
        WorkspaceStore &store;
        NotificationBus &notifications;
        // The caches' clock.
        Clock &clock;
        // The account's session: its user is the one every request names
        // unless a caller names another.
        const AccountSession &session;
        // Loads one wyrle's thread list for the user; empty: the thread-list
        // endpoint through api.
        ThreadListLoader loadThreadList{};
        // Takes the listed threads' draft flags over for threads whose draft
        // this device has not touched since the list's load began.
        std::function<void(const QList<Thread> &threads, const QDateTime &startedAt)> applyServerDraftFlags =
            [](const QList<Thread> &, const QDateTime &) {};
        // Records an analytics event.
        std::function<void(const QString &name, const AnalyticsParameters &parameters, bool includeSessionId)>
            logEvent = [](const QString &, const AnalyticsParameters &, bool) {};
    };

    explicit ThreadService(Dependencies dependencies);
    ThreadService(const ThreadService &) = delete;
    ThreadService &operator=(const ThreadService &) = delete;
    // Cancels the requests and saves under way; their callers get Cancelled.
    ~ThreadService();

    // --- threads (ThreadService.cpp)

    // The wyrle's threads, in the server's order: a list younger than a
    // second is served again unless forced, and a running load is joined.
    QCoro::Task<QList<Thread>> listWyrleThreads(QString wyrleId, bool includeArchived, bool forceRefresh,
        CancellationToken token = {});
    // Creates a thread as firebaseUserId (absent: the session's user),
    // drops the wyrle's lists and posts DidCreateThread.
    QCoro::Task<Thread> createThread(std::optional<QString> title, QString wyrleId, std::optional<QString> agentId,
        QStringList participantUserIds, std::optional<QString> firebaseUserId = std::nullopt,
        CancellationToken token = {});
    // The thread as the backend has it now; nothing is cached or applied.
    QCoro::Task<Thread> fetchThread(QString threadId, std::optional<QString> firebaseUserId = std::nullopt,
        CancellationToken token = {});
    // Sends the thread's Claude settings and publishes the thread returned.
    QCoro::Task<Thread> updateThreadClaude(QString threadId, ThreadClaude settings, CancellationToken token = {});
    // Drops the thread's wyrle lists, applies the thread to the store and
    // posts DidUpdateThread when the store took it; whether it did. Throws
    // UpdateError deletedMeanwhile when the thread was deleted here meanwhile.
    bool publishThreadUpdate(const Thread &thread, const QString &firebaseUserId, qint64 bootstrapGeneration);
    // PUT the thread's agent hand-off switch, never with the account key; the
    // updated thread, not yet published.
    QCoro::Task<Thread> saveAgentHandoffs(QString threadId, bool enabled, CancellationToken token = {});
    // Deletes the thread on the backend, then from the store while the
    // account is still the one it was deleted for, and drops its caches.
    QCoro::Task<void> deleteThread(QString threadId, std::optional<QString> wyrleId, CancellationToken token = {});
    // Drops the user's cached lists of the wyrle (absent: of every wyrle),
    // with and without archived threads.
    void invalidateThreadLists(const std::optional<QString> &wyrleId, const QString &firebaseUserId);

    // --- participants (ThreadServiceParticipants.cpp)

    // Served again for five seconds unless forced.
    QCoro::Task<QList<ThreadParticipant>> listParticipants(QString threadId, bool forceRefresh,
        CancellationToken token = {});
    QCoro::Task<ThreadParticipant> addParticipant(QString threadId, QString userId, CancellationToken token = {});
    // Adds each distinct user id in turn; a failure is logged and the next
    // one tried. Never fails.
    QCoro::Task<void> addParticipants(QString threadId, QStringList userIds, CancellationToken token = {});
    // Drops the thread's cached participants.
    void invalidateParticipants(const QString &threadId);

    // --- Claude-settings saves (ThreadServiceClaudeSaves.cpp)

    // Runs operation after the thread's saves queued before it. A user pick
    // is skipped (false) when a later pick was queued before it could start;
    // otherwise true once it ran. Fails with the operation's error.
    QCoro::Task<bool> queueClaudeSave(QString threadId, bool isUserPick, ClaudeSaveOperation operation);
    // Queues the user's pick of the thread's Claude settings.
    QCoro::Task<ClaudeSaveResult> saveThreadClaude(QString threadId, ThreadClaude settings);
    // Lowers the thread's permission mode from "dont_ask" to "ask_first";
    // true when it was "dont_ask" and the change was sent.
    QCoro::Task<bool> revokeDontAsk(QString threadId);
    // Returns once no save of the thread is pending, including saves queued
    // meanwhile; Cancelled when the service goes meanwhile.
    QCoro::Task<void> waitForClaudeSaves(QString threadId, CancellationToken token = {});
    // Whether the thread has any save bookkeeping left.
    bool hasPendingClaudeSaves(const QString &threadId) const;
    // The clean-up of the thread's latest queued save, while one is pending.
    std::optional<TaskHandle> pendingClaudeSave(const QString &threadId) const;

    // --- refresh requests (ThreadServiceRefreshRequests.cpp)
    // For pushes and relayed events. Each returns at once and refreshes in a
    // task of the service as the session's user; requests for one key
    // coalesce (RefreshNotificationGate). Nothing is reported back.

    // Reloads the wyrle's thread list (absent: the thread's wyrle, else the
    // default wyrle; none: nothing), applies it to the store while still
    // current, and posts ThreadListShouldRefresh, after a failure too.
    void requestThreadListRefresh(std::optional<QString> wyrleId, std::optional<QString> threadId);
    // Fetches the thread and posts DidUpdateThread when the store took it;
    // when it cannot be loaded, asks for a list refresh of its wyrle.
    void requestThreadMetadataRefresh(std::optional<QString> wyrleId, QString threadId);
    // Posts ThreadMessagesShouldRefresh, at most once a quarter second per
    // thread while requests keep coming.
    void requestMessagesRefresh(std::optional<QString> wyrleId, QString threadId);

private:
    struct ThreadListKey
    {
        QString firebaseUserId;
        QString wyrleId;
        bool includeArchived = false;

        friend bool operator==(const ThreadListKey &, const ThreadListKey &) = default;
        friend size_t qHash(const ThreadListKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.firebaseUserId, key.wyrleId, key.includeArchived);
        }
    };

    std::weak_ptr<const bool> lifetime() const { return m_lifetime; }
    // Cancelled once the service behind lifetime has gone.
    static void throwIfGone(const std::weak_ptr<const bool> &lifetime);
    static QString participantKey(const QString &firebaseUserId, const QString &threadId);
    QCoro::Task<QList<Thread>> loadListedThreads(QString wyrleId, bool includeArchived, QString firebaseUserId,
        CancellationToken token);
    // One run of a gated refresh, with the bootstrap generation read when its
    // request's task began.
    using RefreshRun = std::function<QCoro::Task<void>(qint64 bootstrapGeneration, CancellationToken token)>;
    void startGatedRefresh(RefreshNotificationGate &gate, std::function<QString(const QString &uid)> keyFor,
        RefreshRun run);
    QCoro::Task<void> refreshThreadList(QString wyrleId, std::optional<QString> threadId, qint64 bootstrapGeneration,
        CancellationToken token);
    QCoro::Task<void> refreshThreadMetadata(std::optional<QString> wyrleId, QString threadId,
        qint64 bootstrapGeneration, CancellationToken token);
    QCoro::Task<void> announceMessagesRefresh(std::optional<QString> wyrleId, QString threadId,
        CancellationToken token);

    Dependencies m_deps;
    KeyedFreshRequestCache<ThreadListKey, QList<Thread>> m_threadListCache;
    KeyedFreshRequestCache<QString, QList<ThreadParticipant>> m_participantCache;
    QHash<QString, qint64> m_claudePicks;
    QHash<QString, qint64> m_claudeQueued;
    // The clean-up task of the thread's latest queued save.
    QHash<QString, TaskHandle> m_claudeSaves;
    RefreshNotificationGate m_listRefreshGate;
    RefreshNotificationGate m_metadataRefreshGate;
    RefreshNotificationGate m_messagesRefreshGate;
    TaskGroup m_tasks;
    // Expires first when the service goes; work resumed after a wait holds it
    // weakly and ends with Cancelled once it has expired.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
