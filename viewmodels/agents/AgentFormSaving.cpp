/*
 * Sends the agent form's draft to the backend, as a create request in add mode and as an update
 * request otherwise. save() starts runSave(), which copies the draft, turns the chosen connection
 * on where that is needed, sends the request and reports the outcome through m_savePhase,
 * m_actionError and finished(). Both requests take their optional values from one
 * AgentFormSentValues, so a hidden control is treated alike in either. The analytics attempt
 * opened at the start of runSave() is finished once, as a success or a failure, before the
 * coroutine ends.
 */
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

// What both requests send alike.
struct AgentFormSentValues
{
    // An empty field means that the draft has no such value or the form does not show its control.
    std::optional<QString> iconTint;
    std::optional<double> temperature;
    std::optional<qint64> maxTokens;
    std::optional<RolesAPI::RoleSettingsRequest> settings;
};

namespace {

// A new agent has no text to clear, so an empty description or empty instructions are left out of
// the request.
RolesAPI::CreateRoleRequest agentFormCreateRequest(const AgentDraft &draft, const AgentFormSentValues &sent)
{
    return RolesAPI::CreateRoleRequest{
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
}

// The connection is sent only when it differs from the saved one: with "a" saved, a draft on "a"
// sends none and a draft on "b" sends "b".
RolesAPI::UpdateRoleRequest agentFormUpdateRequest(const AgentDraft &draft, const AgentFormSentValues &sent,
    const std::optional<QString> &savedAccountId)
{
    return RolesAPI::UpdateRoleRequest{
        .name = draft.name,
        .iconSymbol = draft.iconSymbol,
        .iconTint = sent.iconTint,
        // Sent also when empty: "" clears what the agent had.
        .description = draft.description,
        .systemPrompt = draft.instructions,
        .model = draft.model,
        .provider = draft.provider,
        .providerAccountId = draft.accountId != savedAccountId ? draft.accountId : std::nullopt,
        .temperature = sent.temperature,
        .maxTokens = sent.maxTokens,
        .settings = sent.settings,
    };
}

} // namespace

void AgentFormModel::save()
{
    if (!canSave())
        return;
    // Handles of earlier, finished saves are dropped first, so the list does not grow with each
    // save.
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    // The save goes on when the form closes meanwhile.
    m_work.append(startTaskNow([keep = shared_from_this()](CancellationToken) { return keep->runSave(); }));
}

// What the form shows decides what is sent: text still in the draft for a control that is now
// hidden stays out of the request.
AgentFormSentValues AgentFormModel::sentValues(const AgentDraft &draft) const
{
    const std::optional<qint64> maxSteps = showsMaxSteps() ? parseTypedInteger(draft.maxSteps) : std::nullopt;
    AgentFormSentValues sent;
    if (draft.iconTint)
        sent.iconTint = iconTint::rawValue(*draft.iconTint);
    if (showsTemperature())
        sent.temperature = draft.temperature;
    if (showsMaxTokens())
        sent.maxTokens = parseTypedInteger(draft.maxTokens);
    // Without a step count the whole settings value stays empty, rather than being sent as
    // settings with nothing in them.
    if (maxSteps)
        sent.settings = RolesAPI::RoleSettingsRequest{.autonomousMaxSteps = maxSteps};
    return sent;
}

// Runs only after a request has succeeded, so a failed save logs neither event.
void AgentFormModel::logSaved()
{
    if (m_mode.isAdd())
        m_deps.analytics.logEvent(QStringLiteral("role_create"), {{QStringLiteral("is_custom"), true}}, true);
    else
        m_deps.analytics.logEvent(QStringLiteral("role_update"),
            {{QStringLiteral("field_updated"), QStringLiteral("all")}}, true);
}

QCoro::Task<void> AgentFormModel::runSave()
{
    const FeatureAction action = m_mode.isAdd() ? FeatureAction::agentsCreate : FeatureAction::agentsEdit;
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_deps.analytics.markFeatureAttemptCommitted(attempt);
    // The message of an earlier attempt goes before the phase turns to working, so it does not
    // stand beside the new attempt.
    m_notifier.assign(m_actionError, std::nullopt, Field::actionError);
    m_notifier.assign(m_savePhase, ActionPhase::working, Field::savePhase);

    // Both copies are taken before the first co_await. Edits made while a request runs change
    // m_draft but not what this save sends.
    const AgentDraft draft = m_draft;
    const AgentFormSentValues sent = sentValues(draft);
    // Records the failure and shows its text, but leaves the phase alone: each caller moves it to
    // failed afterwards. A category passed in wins over the one derived from the error. The
    // attempt is captured by reference, which holds because it lives in this coroutine's frame
    // across the awaits.
    const auto fail = [this, &attempt](const std::exception_ptr &error,
                          std::optional<AnalyticsFailureCategory> category, const QString &text) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            category ? category : analyticsFailureCategory(error));
        m_notifier.assign(m_actionError, text, Field::actionError);
    };

    // The saved connection may stay off here; any other that is off here is
    // turned on before the save.
    if (m_choices->list().offHereStatus(draft.accountId, m_savedAccountId) == false && m_wyrleId) {
        const Settled<void> turnedOn = co_await settled(m_choices->turnOn(*draft.accountId, *m_wyrleId));
        if (turnedOn.failure) {
            // A failed turn-on ends the save here, before any create or update request is built,
            // so the agent stays as it was on the backend.
            fail(turnedOn.failure, std::nullopt, turnOnFailureMessage(draft.accountId));
            Binding<ActionPhase> phase = phaseBinding(&AgentFormModel::m_savePhase, Field::savePhase);
            co_await flashActionPhase(std::move(phase), ActionPhase::failed, m_deps.clock);
            co_return;
        }
    }

    // Both branches leave their error here, so one block below handles either; null means that the
    // request succeeded.
    std::exception_ptr failure;
    if (m_mode.isAdd()) {
        RolesAPI::CreateRoleRequest request = agentFormCreateRequest(draft, sent);
        const Settled<Role> created = co_await settled(m_deps.roles.createRole(m_mode.id, std::move(request)));
        failure = created.failure;
    } else {
        RolesAPI::UpdateRoleRequest request = agentFormUpdateRequest(draft, sent, m_savedAccountId);
        const Settled<Role> updated = co_await settled(m_deps.roles.updateRole(m_mode.id, std::move(request)));
        failure = updated.failure;
    }

    if (!failure) {
        logSaved();
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        // The phase is idle again before finished() goes out, so its receivers find the form at
        // rest.
        m_notifier.assign(m_savePhase, ActionPhase::idle, Field::savePhase);
        Q_EMIT finished();
        co_return;
    }
    // Only a 409 with a message counts as a refusal, and its own text is shown. A 409 without one
    // gets the general message, like other failures.
    std::optional<QString> refusal;
    if (isHTTPStatus(failure, 409))
        refusal = apiErrorMessage(failure);
    if (refusal) {
        fail(failure, AnalyticsFailureCategory::refused, *refusal);
        // The account menu then shows which connections are on now.
        if (m_wyrleId)
            co_await settled(m_choices->loadAccounts(*m_wyrleId));
    } else {
        fail(failure, std::nullopt, saveFailureMessage());
    }
    // The phase has been working until now, also while the accounts were reloaded, although the
    // error text was already set.
    Binding<ActionPhase> phase = phaseBinding(&AgentFormModel::m_savePhase, Field::savePhase);
    co_await flashActionPhase(std::move(phase), ActionPhase::failed, m_deps.clock);
}

QString AgentFormModel::saveFailureMessage() const
{
    return m_mode.isAdd() ? QStringLiteral("Couldn't add the agent. Try again.")
                          : QStringLiteral("Couldn't save the agent. Try again.");
}

} // namespace quorell
