/*
 * Takes a delete from the button to the finished signal, with an analytics attempt alongside it.
 * requestDelete opens the attempt and the question, confirmDeletion marks the attempt committed
 * and starts deleteAgent, and deleteConfirmationClosed drops the attempt. The running delete
 * carries its own copy of the attempt, so closing the question does not keep it from reporting the
 * outcome.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FailureCategory.h"
#include "services/roles/RoleService.h"

namespace quorell {

void AgentFormModel::requestDelete()
{
    // Both phases must be idle, so the question cannot open during a save or a delete, nor while a
    // failed phase is still showing.
    if (m_mode.isAdd() || m_deletePhase != ActionPhase::idle || m_savePhase != ActionPhase::idle)
        return;
    setDeleteAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::agentsDelete,
        AnalyticsEntryPoint::inlineContent, std::nullopt));
    m_notifier.assign(m_confirmDelete, true, Field::confirmDelete);
}

void AgentFormModel::confirmDeletion()
{
    if (!m_confirmDelete)
        return;
    // Copied because deleteConfirmationClosed clears the member while the delete may still be
    // running.
    const std::optional<FeatureAttempt> attempt = m_deleteAttempt;
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    // The delete goes on when the form closes meanwhile.
    m_work.append(
        startTaskNow([keep = shared_from_this(), attempt](CancellationToken) { return keep->deleteAgent(attempt); }));
}

void AgentFormModel::deleteConfirmationClosed()
{
    m_notifier.assign(m_confirmDelete, false, Field::confirmDelete);
    setDeleteAttempt(std::nullopt);
}

// The attempt and its canceller change together here, so the canceller never watches one that was
// replaced or cleared.
void AgentFormModel::setDeleteAttempt(std::optional<FeatureAttempt> attempt)
{
    m_deleteAttempt = std::move(attempt);
    m_deleteCanceller.watch(m_deleteAttempt);
}

QCoro::Task<void> AgentFormModel::deleteAgent(std::optional<FeatureAttempt> attempt)
{
    const std::optional<QString> roleId = m_mode.roleId();
    // A form that adds an agent has no role id and so nothing to delete.
    if (!roleId)
        co_return;
    m_notifier.assign(m_actionError, std::nullopt, Field::actionError);
    m_notifier.assign(m_deletePhase, ActionPhase::working, Field::deletePhase);
    const Settled<void> deleted = co_await settled(m_deps.roles.deleteRole(*roleId));
    if (!deleted.failure) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::success,
                std::nullopt);
        logDeleted();
        m_notifier.assign(m_deletePhase, ActionPhase::idle, Field::deletePhase);
        // Emitted last, after the outcome is reported and the phase is idle again, because the
        // view dismisses the form on it.
        Q_EMIT finished();
        co_return;
    }
    if (attempt)
        m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(deleted.failure));
    m_notifier.assign(m_actionError, QStringLiteral("Couldn't delete the agent. Try again."), Field::actionError);
    // The flash works through a binding that holds the form weakly, not through a reference to the
    // member.
    Binding<ActionPhase> phase = phaseBinding(&AgentFormModel::m_deletePhase, Field::deletePhase);
    co_await flashActionPhase(std::move(phase), ActionPhase::failed, m_deps.clock);
}

void AgentFormModel::logDeleted()
{
    m_deps.analytics.logEvent(QStringLiteral("role_delete"), {}, true);
}

} // namespace quorell
