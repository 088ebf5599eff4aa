#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/TurnReplies.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;

// The one list, across all wyrles, of agent turns that wait for the user (an
// approval or a question). Each listing also brings the live streaming
// sessions into line with the server: a listed turn no session holds yet is
// rehydrated, a session still waiting for a turn the server no longer lists
// is reconciled. Made in each account's session. Main thread only.
class WaitingWork : public QObject
{
    Q_OBJECT

public:
    // A live session that waits on the user.
    struct PendingSession
    {
        QString threadId;
        QString turnId;

        friend bool operator==(const PendingSession &, const PendingSession &) = default;
    };

    // The collaborators; all are called on the main thread.
    struct Dependencies
    {
        // The signed-in account's handle; while signed out one that is never
        // current. A pass applies only while the handle it took is current,
        // so the same account signed out and in again is another account.
        std::function<AccountHandle()> account;
        // The waiting turns of the account, as the server lists them.
        std::function<QCoro::Task<QList<TurnsAPI::WaitingTurn>>(QString accountId, CancellationToken token)> load;
        // Whether a live session already carries the turn's request to the user.
        std::function<bool(const TurnsAPI::WaitingTurn &turn)> holdsTurn;
        // Restores the turn into a live session; false when that failed.
        std::function<QCoro::Task<bool>(TurnsAPI::WaitingTurn turn, QString accountId, CancellationToken token)>
            hydrate;
        // The live sessions that wait on the user, in the session manager's order.
        std::function<QList<PendingSession>()> pendingSessions;
        // Brings the thread's live session into line with the server; false
        // when it is still waiting for a turn the server knows.
        std::function<QCoro::Task<bool>(QString threadId, QString accountId, CancellationToken token)> reconcile;
    };

    // What waiting work reads of one thread's live streaming session.
    struct Session
    {
        QString threadId;
        // Its turn is still running.
        bool isSending = false;
        std::optional<QString> turnId;
        // Turns the session ran before its current one.
        QStringList earlierTurnIds;
        bool hasApprovalRequest = false;
        std::optional<QString> clarificationQuestion;
        // The turn reached its terminal state.
        bool hasTerminalState = false;

        // Running, and asking for an approval or an answer.
        bool isWaitingOnUser() const;
    };

    // The streaming session manager as waiting work reaches it. Until one is
    // wired in there are no sessions: every listed turn counts as restored
    // and nothing is reconciled.
    struct StreamingSessions
    {
        // Every live session, one per thread, in the manager's order.
        std::function<QList<Session>()> sessions = [] { return QList<Session>(); };
        // Restores or finishes the thread's session from the turn's server
        // state for expectedUserId; false when that did not work.
        std::function<QCoro::Task<bool>(QString turnId, QString threadId, QString expectedUserId,
            CancellationToken token)>
            rehydrateTurnFromState =
                [](QString, QString, QString, CancellationToken) -> QCoro::Task<bool> { co_return true; };
        // Brings the thread's session into line with the server; never fails.
        std::function<QCoro::Task<void>(QString threadId, CancellationToken token)> reconcileThread =
            [](QString, CancellationToken) -> QCoro::Task<void> { co_return; };
        // Cancels and drops the thread's session.
        std::function<void(const QString &threadId)> removeSession = [](const QString &) {};
    };

    // The account's session from account, the waiting-turns listing and
    // turn-state reads through client bound to the account, and the live
    // sessions of sessions (none: {}).
    static Dependencies liveDependencies(APIClient &client, AccountHandle account, StreamingSessions sessions);

    // Destroying it ends a running refresh; its callers get Cancelled.
    explicit WaitingWork(Dependencies dependencies, QObject *parent = nullptr);

    // The last accepted listing, in the server's order.
    const QList<TurnsAPI::WaitingTurn> &items() const { return m_items; }
    // A listing was accepted for the current account.
    bool hasListed() const { return m_hasListed; }
    bool isRefreshing() const { return m_inFlight.has_value(); }

    // Lists now, or joins the refresh running (which then lists once more).
    // True when the last listing was accepted and every hydration and
    // reconciliation it started succeeded; false with no account, a failed
    // listing, a pass that went stale or any hydration or reconciliation
    // that failed. The token ends only this caller's wait.
    QCoro::Task<bool> refresh(CancellationToken token = {});
    // Forgets the list, and the result of a listing still running.
    void reset();

    enum class Field { items, hasListed };

Q_SIGNALS:
    void changed(WaitingWork::Field field);

private:
    // What a listing pass captured; it applies only while all still hold.
    struct PassStamp
    {
        AccountHandle account;
        qint64 resets = 0;
    };

    SharedCompletion<bool> joinOrStartRefresh();
    QCoro::Task<bool> runPasses(std::shared_ptr<const Dependencies> dependencies, CancellationToken token);
    QCoro::Task<bool> listingPass(std::shared_ptr<const Dependencies> dependencies, CancellationToken token);
    bool isCurrent(const PassStamp &stamp) const;
    void accept(const QList<TurnsAPI::WaitingTurn> &listed);

    // Shared with the running task, which may outlive this object.
    FieldNotifier<WaitingWork, Field> m_notifier{*this, &WaitingWork::changed};
    std::shared_ptr<const Dependencies> m_dependencies;
    QList<TurnsAPI::WaitingTurn> m_items;
    bool m_hasListed = false;
    std::optional<SharedCompletion<bool>> m_inFlight;
    bool m_wantsAnotherRun = false;
    qint64 m_resets = 0;
    TaskGroup m_tasks;
};

} // namespace quorell
