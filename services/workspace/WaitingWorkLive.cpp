/*
 * Connects WaitingWork's dependencies to the turns API and to the streaming sessions of one
 * account. liveDependencies moves the sessions into one shared const object, and every closure
 * that touches a session holds a share of it, so they all work on the same sessions and keep them
 * alive while a coroutine waits. The helpers above it look a session up by thread id on demand,
 * and liveReconcile does so again after each await, since the state may have moved on meanwhile.
 */
#include "services/workspace/WaitingWork.h"

#include "api/client/APIError.h"
#include "api/turns/TurnsAPI.h"
#include "models/chat/TurnStateSnapshot.h"

#include <utility>

namespace quorell {

namespace {

using Sessions = std::shared_ptr<const WaitingWork::StreamingSessions>;

// Hands back a copy, so callers may keep it across a co_await even if the session is removed or
// replaced. It then shows the state at lookup time only.
std::optional<WaitingWork::Session> liveSessionOf(const Sessions &sessions, const QString &threadId)
{
    for (const WaitingWork::Session &session : sessions->sessions()) {
        if (session.threadId == threadId)
            return session;
    }
    return std::nullopt;
}

// With turnId "c" and earlierTurnIds holding "a" and "b", all three turns count as this session's.
bool liveSessionCovers(const WaitingWork::Session &session, const QString &turnId)
{
    return session.turnId == turnId || session.earlierTurnIds.contains(turnId);
}

// Unlike isWaitingOnUser, this does not look at isSending: an approval request or question on a
// covered turn is enough.
bool liveSessionHoldsTurn(const Sessions &sessions, const TurnsAPI::WaitingTurn &turn)
{
    const auto session = liveSessionOf(sessions, turn.threadId);
    return session && liveSessionCovers(*session, turn.turnId)
        && (session->hasApprovalRequest || session->clarificationQuestion);
}

// The arguments are taken by value because the coroutine may outlive the caller's copies.
QCoro::Task<bool> liveHydrate(Sessions sessions, TurnsAPI::WaitingTurn turn, QString accountId, CancellationToken token)
{
    // A thread busy with another running turn is left alone.
    const auto session = liveSessionOf(sessions, turn.threadId);
    // A session sending turn "b" makes a waiting turn "c" return true without rehydrating, while a
    // turn the session covers still goes on to the rehydration.
    if (session && !session->hasTerminalState && session->isSending && !liveSessionCovers(*session, turn.turnId))
        co_return true;
    co_return co_await sessions->rehydrateTurnFromState(turn.turnId, turn.threadId, accountId, token);
}

QList<WaitingWork::PendingSession> livePendingSessions(const Sessions &sessions)
{
    QList<WaitingWork::PendingSession> pending;
    for (const WaitingWork::Session &session : sessions->sessions()) {
        // The turn id is checked before it is dereferenced: a waiting session that has none yet is
        // left out.
        if (session.isWaitingOnUser() && session.turnId)
            pending.append({session.threadId, *session.turnId});
    }
    return pending;
}

// The thread still has a session for the same turn (or still none), and it
// waits on the user.
bool liveSessionStillWaits(const Sessions &sessions, const QString &threadId, const std::optional<QString> &turnId)
{
    const auto session = liveSessionOf(sessions, threadId);
    return session && session->turnId == turnId && session->isWaitingOnUser();
}

// True means the thread no longer waits on this turn, false that its session stays as it was. The
// client is held by reference and must outlive the task.
QCoro::Task<bool> liveReconcile(Sessions sessions, APIClient &client, QString threadId, QString accountId,
    CancellationToken token)
{
    const auto before = liveSessionOf(sessions, threadId);
    // Remembered before the first await: if the session moves from "t1" to "t2" meanwhile, the
    // comparison fails and the new turn's session is left untouched.
    const std::optional<QString> turnId = before ? before->turnId : std::nullopt;
    co_await sessions->reconcileThread(threadId, token);
    if (!liveSessionStillWaits(sessions, threadId, turnId))
        co_return true;
    // Without a turn id there is nothing to ask the server about, so the session stays.
    if (!turnId)
        co_return false;

    std::optional<QString> expectedUser = accountId;
    bool turnIsGone = false;
    try {
        // The fetched state is dropped; only the way the request fails matters here.
        co_await TurnsAPI::fetchTurnState(*turnId, std::move(expectedUser), client, token);
    } catch (const APIError &error) {
        const auto *http = error.caseAs<apierror::HTTPError>();
        // Only a 404 proves the turn gone. A 500, a lost connection or a cancellation leaves the
        // flag false and so keeps the session.
        turnIsGone = http && http->statusCode == 404;
    } catch (...) {
    }
    // A turn the server still knows keeps its session.
    if (!turnIsGone)
        co_return false;
    // Checked again because the fetch suspended: a session that has since changed turn or been
    // answered must not be removed.
    if (liveSessionStillWaits(sessions, threadId, turnId))
        sessions->removeSession(threadId);
    co_return true;
}

} // namespace

bool WaitingWork::Session::isWaitingOnUser() const
{
    return isSending && (hasApprovalRequest || clarificationQuestion);
}

WaitingWork::Dependencies WaitingWork::liveDependencies(APIClient &client, AccountHandle account,
    StreamingSessions sessions)
{
    const auto live = std::make_shared<const StreamingSessions>(std::move(sessions));
    Dependencies dependencies;
    dependencies.account = [account = std::move(account)] { return account; };
    // The closure keeps a reference to the client, which must outlive the returned dependencies.
    dependencies.load = [&client](QString accountId, CancellationToken token) {
        return TurnsAPI::waitingTurns(std::move(accountId), client, std::move(token));
    };
    dependencies.holdsTurn = [live](const TurnsAPI::WaitingTurn &turn) { return liveSessionHoldsTurn(live, turn); };
    dependencies.hydrate = [live](TurnsAPI::WaitingTurn turn, QString accountId, CancellationToken token) {
        return liveHydrate(live, std::move(turn), std::move(accountId), std::move(token));
    };
    dependencies.pendingSessions = [live] { return livePendingSessions(live); };
    dependencies.reconcile = [live, &client](QString threadId, QString accountId, CancellationToken token) {
        return liveReconcile(live, client, std::move(threadId), std::move(accountId), std::move(token));
    };
    return dependencies;
}

} // namespace quorell
