// The turn cards between two loads: rebuilt from the live sessions and this
// Mac's agent switch, assigned only when they changed.
#include "viewmodels/activity/ActivityModel.h"

#include "viewmodels/activity/ActivityTurnCards.h"

namespace quorell {

void ActivityModel::rebuildShownTurns()
{
    QList<ShownTurn> cards =
        makeShownTurns(m_activeTurns, m_waitingTurns, m_deps.switchedOffLocalAgentId(), m_deps.streaming);
    m_notifier.assign(m_shownTurns, std::move(cards), Field::shownTurns);

    QSet<QString> stillAwaiting;
    for (const QString &turnId : std::as_const(m_failedAnswerTurnIds)) {
        if (isAwaitingApprovalRetry(turnId))
            stillAwaiting.insert(turnId);
    }
    m_notifier.assign(m_failedAnswerTurnIds, std::move(stillAwaiting), Field::failedAnswerTurnIds);
}

} // namespace quorell
