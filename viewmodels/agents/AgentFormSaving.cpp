#include "viewmodels/agents/AgentFormModel.h"

#include "api/client/APIError.h"
#include "api/roles/RolesAPI.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FailureCategory.h"
#include "services/roles/RoleService.h"
#include "viewmodels/agents/AgentModelChoices.h"

namespace quorell {

namespace {

// What both requests send alike.
struct AgentFormSentValues
{
    std::optional<QString> iconTint;
    std::optional<double> temperature;
    std::optional<qint64> maxTokens;
    std::optional<RolesAPI::RoleSettingsRequest> settings;
};

// The saved connection may stay off here; any other connection that is off
// here is turned on before the save.
bool agentFormNeedsTurnOn(const AgentAccountList &list, const std::optional<QString> &accountId,
    const std::optional<QString> &savedAccountId)
{
    return accountId && list.containsAccount(*accountId) && !list.onHere.contains(*accountId)
        && savedAccountId != accountId;
}

} // namespace

void AgentFormModel::save()
{
    if (!canSave())
        return;
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    // The save goes on when the form closes meanwhile.
    m_work.append(startTaskNow([keep = shared_from_this()](CancellationToken) { return keep->runSave(); }));
}

QCoro::Task<void> AgentFormModel::runSave()
{
    const FeatureAction action = m_mode.isAdd() ? FeatureAction::agentsCreate : FeatureAction::agentsEdit;
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_deps.analytics.markFeatureAttemptCommitted(attempt);
    m_notifier.assign(m_actionError, std::nullopt, Field::actionError);
    m_notifier.assign(m_savePhase, ActionPhase::working, Field::savePhase);

    const AgentDraft draft = m_draft;
    const AgentFormSentValues sent{
        .iconTint = draft.iconTint ? std::optional(iconTint::rawValue(*draft.iconTint)) : std::nullopt,
        .temperature = showsTemperature() ? std::optional(draft.temperature) : std::nullopt,
        .maxTokens = showsMaxTokens() ? parseTypedInteger(draft.maxTokens) : std::nullopt,
        .settings = showsMaxSteps() && parseTypedInteger(draft.maxSteps)
            ? std::optional(RolesAPI::RoleSettingsRequest{.autonomousMaxSteps = parseTypedInteger(draft.maxSteps)})
            : std::nullopt,
    };
    const auto fail = [this, &attempt](const std::exception_ptr &error, std::optional<AnalyticsFailureCategory> category,
                          QString text) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            category ? category : analyticsFailureCategory(error));
        m_notifier.assign(m_actionError, std::move(text), Field::actionError);
    };

    if (agentFormNeedsTurnOn(m_choices->list(), draft.accountId, m_savedAccountId) && m_wyrleId) {
        const Settled<void> turnedOn = co_await settled(m_choices->turnOn(*draft.accountId, *m_wyrleId));
        if (turnedOn.failure) {
            fail(turnedOn.failure, std::nullopt, turnOnFailureMessage(draft.accountId));
            co_await flashActionPhase(phaseBinding(&AgentFormModel::m_savePhase, Field::savePhase),
                ActionPhase::failed, m_deps.clock);
            co_return;
        }
    }

    std::exception_ptr failure;
    if (m_mode.isAdd()) {
        RolesAPI::CreateRoleRequest request{
            .name = draft.name,
            .iconSymbol = draft.iconSymbol,
            .iconTint = sent.iconTint,
            .description = draft.description.isEmpty() ? std::nullopt : std::optional(draft.description),
            .systemPrompt = draft.instructions.isEmpty() ? std::nullopt : std::optional(draft.instructions),
            .model = draft.model,
            .provider = draft.provider,
            .providerAccountId = draft.accountId,
            .temperature = sent.temperature,
            .maxTokens = sent.maxTokens,
            .settings = sent.settings,
        };
        failure = (co_await settled(m_deps.roles.createRole(m_mode.id, std::move(request)))).failure;
    } else {
        RolesAPI::UpdateRoleRequest request{
            .name = draft.name,
            .iconSymbol = draft.iconSymbol,
            .iconTint = sent.iconTint,
            // Sent also when empty: "" clears what the agent had.
            .description = draft.description,
            .systemPrompt = draft.instructions,
            .model = draft.model,
            .provider = draft.provider,
            .providerAccountId = draft.accountId != m_savedAccountId ? draft.accountId : std::nullopt,
            .temperature = sent.temperature,
            .maxTokens = sent.maxTokens,
            .settings = sent.settings,
        };
        failure = (co_await settled(m_deps.roles.updateRole(m_mode.id, std::move(request)))).failure;
    }

    if (!failure) {
        if (m_mode.isAdd())
            m_deps.analytics.logEvent(QStringLiteral("role_create"), {{QStringLiteral("is_custom"), true}}, true);
        else
            m_deps.analytics.logEvent(QStringLiteral("role_update"),
                {{QStringLiteral("field_updated"), QStringLiteral("all")}}, true);
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success,
            std::nullopt);
        m_notifier.assign(m_savePhase, ActionPhase::idle, Field::savePhase);
        Q_EMIT finished();
        co_return;
    }
    const std::optional<QString> refusal = isHTTPStatus(failure, 409) ? apiErrorMessage(failure) : std::nullopt;
    if (refusal) {
        fail(failure, AnalyticsFailureCategory::refused, *refusal);
        // The account menu then shows which connections are on now.
        if (m_wyrleId)
            co_await settled(m_choices->loadAccounts(*m_wyrleId));
    } else {
        fail(failure, std::nullopt,
            m_mode.isAdd() ? QStringLiteral("Couldn't add the agent. Try again.")
                           : QStringLiteral("Couldn't save the agent. Try again."));
    }
    co_await flashActionPhase(phaseBinding(&AgentFormModel::m_savePhase, Field::savePhase), ActionPhase::failed,
        m_deps.clock);
}

} // namespace quorell
