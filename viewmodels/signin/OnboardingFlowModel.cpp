/*
 * Keeps the state of a two-step onboarding and logs its progress to analytics. State changes go
 * through m_notifier under a Field, so a view follows the model by its changed signal. beginFlow
 * opens the analytics flow whose id finish later reports under, and continueFromPrivacy makes the
 * one move between steps. finish hands copies of what it needs to a detached task, which awaits
 * the backend save and only then logs the result.
 */
#include "viewmodels/signin/OnboardingFlowModel.h"

#include "base/async/TaskHandle.h"
#include "services/analytics/AnalyticsService.h"
#include "services/auth/AuthService.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

const QString kOnboardingStepKey = QStringLiteral("step");

// The pointer is a by-value parameter, so the coroutine keeps its own copy. A service that is
// already gone gives false, which finish reports as "failure".
QCoro::Task<bool> onboardingCompleteThrough(QPointer<AuthService> auth)
{
    if (!auth)
        co_return false;
    // The default backend save, made outside the await (GCC 12).
    QCoro::Task<bool> completion = auth->completeOnboarding();
    co_return co_await std::move(completion);
}

} // namespace

QString analyticsName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::privacy:
        return QStringLiteral("privacy");
    case OnboardingStep::connect:
        return QStringLiteral("connect");
    }
    // Reached only by a value outside the two enumerators. With no default case, the compiler can
    // warn when a new step lacks a name.
    return {};
}

OnboardingFlowModel::Dependencies OnboardingFlowModel::liveDependencies(AnalyticsService &analytics, AuthService &auth)
{
    // Only the auth service is guarded here; analytics is held as a plain reference and must
    // outlive the model.
    return {.analytics = analytics,
        .completeOnboarding = [guarded = QPointer<AuthService>(&auth)] { return onboardingCompleteThrough(guarded); }};
}

OnboardingFlowModel::OnboardingFlowModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void OnboardingFlowModel::beginFlow()
{
    // Tracked on every call, while the flow id is opened once. A flow shown twice logs two starts
    // but still reports under one id.
    m_deps.analytics.track(QStringLiteral("onboarding_started"), {{kOnboardingStepKey, analyticsName(m_step)}});
    if (!m_flowId)
        m_flowId = m_deps.analytics.startFlow();
}

void OnboardingFlowModel::setAcceptedPrivacy(bool accepted)
{
    // When assign returns false the call ends here, before anything is logged.
    if (!m_notifier.assign(m_acceptedPrivacy, accepted, Field::acceptedPrivacy))
        return;
    if (accepted)
        m_deps.analytics.track(QStringLiteral("onboarding_privacy_accepted"), {});
}

void OnboardingFlowModel::continueFromPrivacy()
{
    // The step check makes a second call harmless: the first one moved m_step to connect, so
    // nothing is logged twice.
    if (!m_acceptedPrivacy || m_step != OnboardingStep::privacy)
        return;
    // Must come before the assignment, because both events read m_step: this one logs "privacy",
    // the one after the move logs "connect".
    m_deps.analytics.track(QStringLiteral("onboarding_step_completed"), {{kOnboardingStepKey, analyticsName(m_step)}});
    m_notifier.assign(m_step, OnboardingStep::connect, Field::step);
    m_deps.analytics.track(QStringLiteral("onboarding_step_viewed"), {{kOnboardingStepKey, analyticsName(m_step)}});
}

void OnboardingFlowModel::providerKeyAdded()
{
    // An engaged value with no account id: connected, account unknown. That differs from nullopt,
    // which means no connection.
    setConnected(ConnectedAccount{});
}

void OnboardingFlowModel::accountConnected(const QString &accountId)
{
    ConnectedAccount account;
    account.accountId = accountId;
    setConnected(std::move(account));
}

void OnboardingFlowModel::chooseAnotherProvider()
{
    setConnected(std::nullopt);
}

void OnboardingFlowModel::finish(bool skipped)
{
    m_deps.analytics.track(QStringLiteral("onboarding_completed"), {{QStringLiteral("total_steps"), stepCount}});
    // Step and flow id are copied now because the task may run on after the model has been
    // destroyed.
    const OnboardingStep lastStep = m_step;
    const std::optional<QString> flowId = m_flowId;
    // Not the flow's: the root removes the flow as soon as the local flag is
    // set, and the outcome is reported after the backend answered.
    startTaskLater([analytics = QPointer(&m_deps.analytics), complete = m_deps.completeOnboarding, lastStep, flowId,
                       skipped](CancellationToken) -> QCoro::Task<void> {
        // Awaited before the checks below, so the completion is saved even when no flow was opened
        // and there is nothing to report.
        const bool persisted = co_await complete();
        if (!flowId || !analytics)
            co_return;
        // For example, finish(true) on the connect step with a refused save reports disposition
        // "skipped", last_step "connect" and persisted "failure".
        AnalyticsParameters parameters;
        parameters.insert(QStringLiteral("flow_id"), *flowId);
        parameters.insert(QStringLiteral("disposition"), QString::fromLatin1(skipped ? "skipped" : "completed"));
        parameters.insert(QStringLiteral("last_step"), analyticsName(lastStep));
        parameters.insert(QStringLiteral("persisted"), QString::fromLatin1(persisted ? "success" : "failure"));
        analytics->logAttemptEvent(QStringLiteral("onboarding_result"), *flowId, parameters);
        analytics->discardAttempt(*flowId);
    });
}

void OnboardingFlowModel::setConnected(std::optional<ConnectedAccount> connected)
{
    m_notifier.assign(m_connected, std::move(connected), Field::connected);
}

} // namespace quorell
