// Answering approvals from the Activity page.
#include "viewmodels/activity/ActivityModel.h"

#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QPointer>

namespace quorell {

// Sends a person's answer to an approval and reports how it ended. An approval that comes from a
// turn is answered after that turn has been rehydrated; one without a turn source or a reference
// action goes straight to the operation. A recorded failure is then checked against freshly
// rebuilt cards, so that the outcome agrees with what the page shows. The free functions hand a
// yes or no, or a chosen card action, to the answers service.
QCoro::Task<ApprovalAnswerOutcome> ActivityModel::answerApproval(AlongsideApproval approval, AnswerOperation operation)
{
    const QPointer<ActivityModel> self(this);
    // Points into approval, which the coroutine holds by value, so it stays valid across the
    // waits.
    const AlongsideApprovalTurnSource *source = std::get_if<AlongsideApprovalTurnSource>(&approval.source);
    const std::optional<ApprovalCardAction> reference = approval.referenceAction();
    // Bound before the first wait, so that the operation can still run once the model is gone.
    AlongsideApprovalAnswers &answers = m_deps.answers;
    if (!source || !reference) {
        co_return co_await operation(answers);
    }

    // The streaming manager must follow the turn before it can be answered.
    const QString turnId = reference->turnId;
    co_await rehydrateTurn(source->threadId, turnId);
    // The answer is the person's, given already: it goes out even when the
    // page closed meanwhile.
    const ApprovalAnswerOutcome outcome = co_await operation(answers);
    // With the model gone there are no cards to rebuild, and any outcome but a recorded failure is
    // final.
    if (!self || outcome != ApprovalAnswerOutcome::failedRecorded)
        co_return outcome;

    rebuildShownTurns();
    if (isAwaitingApprovalRetry(turnId)) {
        QSet<QString> failed = m_failedAnswerTurnIds;
        failed.insert(turnId);
        m_notifier.assign(m_failedAnswerTurnIds, std::move(failed), Field::failedAnswerTurnIds);
        co_return ApprovalAnswerOutcome::failedRecorded;
    }
    // The card decides the rest: an approval on a turn that has not ended keeps the failure, while
    // an ended turn or a card without its approval gives discarded.
    for (const ShownTurn &card : std::as_const(m_shownTurns)) {
        if (card.turn.turnId == turnId)
            co_return card.turn.approval && !card.turn.isTerminal ? ApprovalAnswerOutcome::failedRecorded
                                                                  : ApprovalAnswerOutcome::discarded;
    }
    co_return ApprovalAnswerOutcome::discarded;
}

QCoro::Task<ApprovalAnswerOutcome> answerFromActivity(AlongsideApprovalAnswers &answers, AlongsideApproval approval,
    bool approve)
{
    co_return co_await answers.answerAlongside(std::move(approval), approve, AnalyticsEntryPoint::inlineContent);
}

QCoro::Task<ApprovalAnswerOutcome> answerFromActivity(AlongsideApprovalAnswers &answers, AlongsideApproval approval,
    ApprovalCardAction action)
{
    co_return co_await answers.answerAlongsideAction(std::move(approval), std::move(action));
}

std::optional<QString> ActivityModel::alongsideRefusalText(const AlongsideApproval &approval) const
{
    return quorell::alongsideRefusalText(m_deps.streaming, approval);
}

} // namespace quorell
