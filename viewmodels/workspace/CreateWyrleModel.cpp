/*
 * Collects the fields of a new wyrle and runs its creation apart from the sheet. create checks the
 * name and the account, marks the sheet busy and starts a static coroutine that owns copies of all
 * it needs and only a weak pointer to the model. When the backend answers, the analytics attempt
 * is finished first; the sheet is touched only if it still exists, still holds this operation's id
 * and the account context is still current.
 */
#include "viewmodels/workspace/CreateWyrleModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/workspace/FinishedAttempt.h"
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include <QtCore/QPointer>

namespace quorell {

CreateWyrleModel::CreateWyrleModel(Dependencies dependencies, const QList<Wyrle> &existing, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Assigned directly, without a notification, since nobody can be connected to the model yet.
    const WyrleIconSuggestion suggestion = WyrleIconSuggestion::forNewWyrle(existing);
    m_symbol = suggestion.symbol;
    m_tint = suggestion.tint;
}

void CreateWyrleModel::setName(const QString &name)
{
    m_notifier.assign(m_name, name, Field::name);
}

void CreateWyrleModel::setSymbol(const QString &symbol)
{
    m_notifier.assign(m_symbol, symbol, Field::symbol);
}

void CreateWyrleModel::setTint(IconTint tint)
{
    m_notifier.assign(m_tint, tint, Field::tint);
}

void CreateWyrleModel::setWyrleType(WyrleType type)
{
    m_notifier.assign(m_wyrleType, type, Field::wyrleType);
}

QString CreateWyrleModel::typeDescription() const
{
    return m_wyrleType == WyrleType::shared
        ? QStringLiteral("For you and the people you invite. Each person works with their own agents.")
        : QStringLiteral("Yours alone.");
}

bool CreateWyrleModel::canCreate() const
{
    return !m_isCreating && !m_name.trimmed().isEmpty();
}

void CreateWyrleModel::create()
{
    if (!canCreate())
        return;
    // Started before the account check, so a try without an account counts as a failed attempt,
    // while a blank name starts none.
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::wyrleCreate,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    const std::optional<WorkspaceAccountMutationContext> context = m_deps.accountContext();
    if (!context) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::authRequired);
        // Nothing was sent and isCreating is still false, so the user can try again.
        m_notifier.assign(m_errorMessage, QStringLiteral("Sign in again before creating a wyrle."),
            Field::errorMessage);
        return;
    }
    // Ties this run to the sheet: a result is accepted only while the stored id equals this one.
    const QUuid operationId = QUuid::createUuid();
    m_creationOperationId = operationId;
    m_notifier.assign(m_isCreating, true, Field::isCreating);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    WyrleService::Creation creation{.name = m_name.trimmed(),
        .type = m_wyrleType,
        .iconSymbol = m_symbol,
        .iconTint = iconTint::rawValue(m_tint)};
    // Not the sheet's: the creation and its attempt end even when the sheet goes.
    startTaskNow([self = QPointer(this), deps = m_deps, creation, context = *context, attempt, operationId](
                     CancellationToken) { return runCreation(self, deps, creation, context, attempt, operationId); });
}

QCoro::Task<void> CreateWyrleModel::runCreation(QPointer<CreateWyrleModel> self, Dependencies deps,
    WyrleService::Creation creation, WorkspaceAccountMutationContext context, FeatureAttempt attempt, QUuid operationId)
{
    const Settled<Wyrle> outcome = co_await settled(deps.createWyrle(std::move(creation), context));
    // Comes before the test of self, so the attempt is finished even when the sheet is gone; it
    // uses the copied deps, not the model.
    finishAttempt(deps.analytics, attempt, outcome.failure);
    if (!self || !self->awaits(operationId, context))
        co_return;
    self->m_creationOperationId.reset();
    if (outcome.value) {
        self->m_notifier.assign(self->m_isCreating, false, Field::isCreating);
        // The callback is the host's code and may destroy the sheet, so self is tested again
        // before the signal.
        deps.onCreated(*outcome.value);
        if (self)
            Q_EMIT self->dismissRequested();
        co_return;
    }
    // The message is set before isCreating falls, so an observer of the end of the run already
    // finds the error.
    self->m_notifier.assign(self->m_errorMessage,
        QStringLiteral("Failed to create wyrle: ") + quorell::errorMessage(outcome.failure), Field::errorMessage);
    self->m_notifier.assign(self->m_isCreating, false, Field::isCreating);
}

bool CreateWyrleModel::awaits(const QUuid &operationId, const WorkspaceAccountMutationContext &context) const
{
    // After closed() the stored id is empty and equals no operation id, so a late result is
    // refused.
    return m_creationOperationId == operationId && m_deps.isContextCurrent(context);
}

void CreateWyrleModel::closed()
{
    // Only the id is dropped; the creation itself is not cancelled.
    m_creationOperationId.reset();
}

} // namespace quorell
