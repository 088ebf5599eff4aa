/*
 * Builds a turn's session and runs the setters whose fields carry rules. Ids arriving through the
 * store, the turn id or a completed message's run id are linked to one analytics attempt, and the
 * first terminal store finishes that attempt. The setters for the store, turn id and completed
 * message tell observers nothing, so their callers must notify; those for the error and the
 * clarification question notify for what they clear or change. Evidence from a completed message
 * is recorded in a deferred task, which first checks that the session and its collaborators still
 * exist.
 */
#include "services/streaming/StreamingSession.h"

#include "base/text/UUID.h"
#include "base/time/Clock.h"
#include "services/analytics/AnalyticsService.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/streaming/StreamingSessionWaits.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

TurnSessionStore newStreamingSessionStore()
{
    TurnSessionStore store;
    store.rendererState() = TurnRendererState::initialRunning();
    return store;
}

TurnAttemptOutcome streamingTurnAttemptOutcome(TurnSessionStore::TerminalState::Kind kind)
{
    switch (kind) {
    case TurnSessionStore::TerminalState::Kind::completed:
        return TurnAttemptOutcome::success;
    case TurnSessionStore::TerminalState::Kind::failed:
        return TurnAttemptOutcome::failure;
    case TurnSessionStore::TerminalState::Kind::cancelled:
        return TurnAttemptOutcome::cancelled;
    }
    // Reached only by a value outside the enumerators; it counts as a failure.
    return TurnAttemptOutcome::failure;
}

} // namespace

// Members initialise in declaration order, not in the order of this list. roleId is declared
// before qaLog, which reads this->roleId because the parameter has been moved from by then.
// m_dependencies is declared after the public fields, so appEnvironment and the clock are read
// before dependencies is moved away.
StreamingSession::StreamingSession(Dependencies dependencies, QString threadId, std::optional<QString> roleId,
    QList<Role> roles, ChatMessage pendingUserMessage, QString idempotencyKey, QUuid traceId,
    AnalyticsService &analytics, std::optional<QString> analyticsAttemptID, QObject *parent)
    : QObject(parent)
    , threadId(std::move(threadId))
    , roleId(std::move(roleId))
    , roles(std::move(roles))
    , traceId(traceId)
    , qaLog(dependencies.appEnvironment() == AppEnvironment::development
              ? std::make_shared<QAObservationLog>(dependencies.clock, this->roleId)
              : nullptr)
    , pendingUserMessage(std::move(pendingUserMessage))
    , startedAt(dependencies.clock.now())
    , analytics(analytics)
    , analyticsAttemptID(std::move(analyticsAttemptID))
    , idempotencyKey(std::move(idempotencyKey))
    , m_dependencies(std::move(dependencies))
    , m_turnSessionStore(newStreamingSessionStore())
    , m_waits(std::make_unique<StreamingSessionWaits>(*this))
{
    m_turnSessionStore.rendererState().openSegmentMemo = m_storeSegment;
}

StreamingSession::~StreamingSession() = default;

QString StreamingSession::newIdempotencyKey()
{
    return text::newUuid(text::LetterCase::upper);
}

void StreamingSession::setTurnSessionStore(TurnSessionStore store)
{
    // Both old values are taken before the move replaces the store; the checks below compare
    // against them to act on a change only.
    const std::optional<QString> oldActiveTurnId = m_turnSessionStore.activeTurnId();
    const bool wasTerminal = m_turnSessionStore.terminalState().has_value();
    m_turnSessionStore = std::move(store);
    // The incoming store does not carry this session's memo, so it is attached again after each
    // replacement.
    m_turnSessionStore.rendererState().openSegmentMemo = m_storeSegment;

    const std::optional<QString> &activeTurnId = m_turnSessionStore.activeTurnId();
    if (activeTurnId && oldActiveTurnId != activeTurnId)
        analyticsAttemptID = analytics.linkTurnAttempt(analyticsAttemptID, *activeTurnId);
    const auto &terminal = m_turnSessionStore.terminalState();
    // Finishes the attempt only on the step from running to ended; replacing one terminal store
    // with another does not report a second outcome.
    if (!wasTerminal && terminal && analyticsAttemptID)
        analytics.finishTurnAttempt(*analyticsAttemptID, streamingTurnAttemptOutcome(terminal->kind), std::nullopt);
}

void StreamingSession::setTurnId(std::optional<QString> turnId)
{
    const std::optional<QString> old = std::exchange(m_turnId, std::move(turnId));
    // Setting A, B, A and then B leaves earlierTurnIds as A, B: each replaced id is kept once, at
    // its first place. Clearing the id also files the old one.
    if (old && old != m_turnId && !earlierTurnIds.contains(*old))
        earlierTurnIds.append(*old);
    if (m_turnId)
        analyticsAttemptID = analytics.linkTurnAttempt(analyticsAttemptID, *m_turnId);
}

void StreamingSession::linkAnalyticsAttempt(const QString &id)
{
    const bool hadAttempt = analyticsAttemptID.has_value();
    analyticsAttemptID = analytics.linkTurnAttempt(analyticsAttemptID, id);
    // When this link is what found the attempt, the current turn id could not have been tied to it
    // earlier, so it is linked now.
    if (!hadAttempt && analyticsAttemptID && m_turnId)
        analyticsAttemptID = analytics.linkTurnAttempt(analyticsAttemptID, *m_turnId);
}

void StreamingSession::setCompletedMessage(std::optional<ChatMessage> message)
{
    m_completedMessage = std::move(message);
    if (!m_completedMessage)
        return;
    if (!analyticsAttemptID) {
        if (const std::optional<QString> runId = m_completedMessage->metadataText(QStringLiteral("agent_run_id")))
            linkAnalyticsAttempt(*runId);
    }
    // The store records after this change is complete, while the session
    // lives: its collaborators (the clock, the store) outlive it, not the
    // other way round.
    const QString &account = m_dependencies.userId;
    // The message and account are copied now, while the clock is read when the task runs. The
    // QPointer turns null if the session is destroyed first, and nothing is recorded then.
    startTaskLater([self = QPointer<StreamingSession>(this), messages = QList<ChatMessage>{*m_completedMessage},
                       userId = account.isEmpty() ? std::nullopt
                                                  : std::optional(account)](CancellationToken) -> QCoro::Task<void> {
        if (self && self->collaboratorsAlive())
            self->m_dependencies.recordEvidenceFromMessages(messages, userId, self->m_dependencies.clock.now());
        co_return;
    });
}

void StreamingSession::setError(std::optional<QString> error)
{
    // A null error can still have work to do when the error is already null: a leftover approval
    // failure version or dismissal must be cleared, so the early return lets that case through.
    const bool clearsFailure = !error && (approvalFailureEvidenceVersion || approvalFailureDismissed);
    if (m_error == error && !clearsFailure)
        return;
    const NoticeHold hold = holdNotices();
    if (m_error != error) {
        m_error = std::move(error);
        notify(Field::error);
    }
    if (clearsFailure) {
        approvalFailureEvidenceVersion.reset();
        approvalFailureDismissed = false;
        notify(Field::waits);
    }
}

void StreamingSession::setClarificationQuestion(std::optional<QString> question)
{
    m_clarificationQuestion = std::move(question);
    // Clearing the question also drops any live question, silently; only a dropped recovery is
    // told.
    if (liveQuestion != m_clarificationQuestion)
        liveQuestion.reset();
    if (clarificationRecovery && clarificationRecovery->question != m_clarificationQuestion) {
        clarificationRecovery.reset();
        notify(Field::waits);
    }
}

} // namespace quorell
