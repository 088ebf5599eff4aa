// The provider-setup attempts of the AI connection form: each save opens
// one, and its start, its result and a failure the user saw are recorded
// against it in the analytics service's open attempts.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "services/analytics/AnalyticsService.h"
#include "viewmodels/settings/LocalServerKeyForm.h"

namespace quorell {

ProviderSetupConnection ProviderKeyFormViewModel::selectedConnection() const
{
    if (m_localServer)
        return quorell::selectedConnection(provider(), m_localServer->hermesTransport(),
            m_localServer->localGatewayUrl());
    return quorell::selectedConnection(provider(), QStringLiteral("auto"), QString());
}

void ProviderKeyFormViewModel::openSaveAttempt()
{
    const std::optional<QString> previous = m_saveAttempt ? std::optional<QString>(m_saveAttempt->id) : std::nullopt;
    m_saveAttempt = m_setupAnalytics.startProviderSetupAttempt(ProviderSetupAction::save, provider(), m_setupOrigin,
        m_setupFlowID, previous, selectedConnection());
}

void ProviderKeyFormViewModel::trackSetupStarted()
{
    if (m_saveAttempt)
        m_setupAnalytics.trackProviderSetupStarted(*m_saveAttempt);
}

void ProviderKeyFormViewModel::recordSetupResult(const std::optional<ProviderSetupAttempt> &attempt,
    SetupOutcome outcome, std::optional<AnalyticsFailureCategory> category)
{
    if (!attempt)
        return;
    // Without a check to go by, only a hosted provider's relay is known to be out of play.
    m_setupAnalytics.logProviderSetupResult(*attempt, outcome, category,
        resolveProviderSetupRoute(attempt->provider, std::nullopt, std::nullopt, {}));
}

void ProviderKeyFormViewModel::recordProbeFailureResult(const ProviderSetupAttempt &attempt, const ProbeInput &input,
    const ProviderAccountsAPI::KeyProbeResponse &response, AnalyticsFailureCategory category)
{
    m_setupAnalytics.logProviderSetupResult(attempt, SetupOutcome::failure, category,
        resolveProviderSetupRoute(input.provider, input.accountConfig, response.status,
            response.details.value_or(ProviderAccountsAPI::TextMap{})));
}

void ProviderKeyFormViewModel::reportShownFailure(const std::optional<ProviderSetupFailure> &failure)
{
    if (!failure)
        return;
    m_setupAnalytics.logProviderSetupEvent(QStringLiteral("provider_setup_error_shown"), failure->attempt,
        {{QStringLiteral("failure_category"), json::rawValue(failure->category)}});
}

void ProviderKeyFormViewModel::reportPreflightFailureShown()
{
    reportShownFailure(m_shownPreflightFailure);
}

void ProviderKeyFormViewModel::reportSaveFailureShown()
{
    reportShownFailure(m_shownSaveFailure);
}

} // namespace quorell
