// The final message of a completed turn that did not bring it (one the user
// stopped too late, or one a screen finds settled without it), and the notice
// shown when it never came.
#include "services/streaming/ChatStreamingManager.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/turn/TurnSessionStore.h"

#include <chrono>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// Ten attempts with a one-second pause between them make nine pauses, so the notice comes after
// about nine seconds plus the loading time.
constexpr int finalMessageAttempts = 10;

} // namespace

// The session is taken by value to stay alive across the awaits. Its turn id is read once, so a
// later notice concerns the turn this call started with.
QCoro::Task<void> ChatStreamingManager::loadFinalMessage(SessionPtr session, CancellationToken token)
{
    const std::optional<QString> turnId = session->turnId();
    if (!turnId)
        co_return;
    const QString threadId = session->threadId;

    for (int attempt = 1;; ++attempt) {
        if (token.isCancelled())
            co_return;
        bool reconciled = false;
        // An operation set for this purpose takes the place of reconcileThread; both answer true
        // once the turn is settled.
        if (const auto reconcile = m_operations.completedTurnReconciliationOperation)
            reconciled = co_await guarded(this, reconcile(threadId));
        else
            reconciled = co_await guarded(this, reconcileThread(threadId, std::nullopt, token));
        if (reconciled || token.isCancelled())
            co_return;
        // Tested before the pause, so the last failed attempt reports at once.
        if (attempt == finalMessageAttempts) {
            reportMissingFinalMessage(*session, *turnId, missingFinalMessageText());
            co_return;
        }
        // settled hands a failed or cancelled sleep back as a value, and the loop then ends
        // without a notice.
        if ((co_await guarded(this, settled(m_clock.sleep(1s, token)))).failure)
            co_return;
    }
}

void ChatStreamingManager::recoverCompletedMessage(const QString &threadId)
{
    const SessionPtr session = m_registry.session(threadId);
    // A turn that has its message needs no loading, and one with a requested cancel is left alone
    // here.
    if (!session || !session->turnId() || session->completedMessage() || session->cancelRequested)
        return;
    const std::optional<TurnSessionStore::TerminalState> &terminal = session->turnSessionStore().terminalState();
    if (!terminal || terminal->kind != TurnSessionStore::TerminalState::Kind::completed)
        return;
    m_tasks.startLater([this, session](CancellationToken token) { return loadFinalMessage(session, token); });
}

QString ChatStreamingManager::missingFinalMessageText()
{
    return QStringLiteral(
        "The reply finished, but its final message could not be loaded. Reopen this thread to retry loading it.");
}

void ChatStreamingManager::reportMissingFinalMessage(StreamingSession &session, const QString &turnId,
    const QString &text)
{
    // Much can change during the attempts, so the notice needs the same session object still
    // registered, on the same turn and without a message.
    if (m_registry.session(session.threadId).get() != &session || session.turnId() != turnId
        || session.completedMessage())
        return;
    const std::optional<TurnSessionStore::TerminalState> &terminal = session.turnSessionStore().terminalState();
    if (!terminal || terminal->kind != TurnSessionStore::TerminalState::Kind::completed || terminal->turnId != turnId)
        return;

    // Sending ends even when an earlier error is kept, and both changes go out under one hold.
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.isSending = false;
    session.notify(StreamingSession::Field::turn);
    // An error already shown says more than this notice.
    if (!session.error())
        session.setError(text);
}

} // namespace quorell
