/*
 * Builds a maker that returns a new AgentModelChoices on each call, its dependencies bound to the
 * live services. The session, the account list and the wyrle names come from the app's services,
 * while the per-account reads and the turn-on go out through the API client. The small coroutines
 * above the maker hold the parameters of their requests until the reply arrives. Services are
 * captured by reference, so they must outlive both the maker and the choices it made.
 */
#include "app/root/AgentModelChoicesAssembly.h"

#include "api/client/APIClient.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/auth/AuthService.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/agents/AgentModelChoices.h"

namespace quorell {

namespace {

// A read bound to its user, sent only while it is still the current read.
APIClient::RequestOptions modelReadOptions(const AgentModelChoices::ModelRead &read)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(read.expectedUserId);
    options.shouldProceed = [isCurrent = read.isCurrent]() -> QCoro::Task<bool> {
        // A read that carries no check is let through; otherwise the check's answer at this moment
        // decides.
        co_return !isCurrent || isCurrent();
    };
    return options;
}

// The refreshed models are read again from the account's status.
QCoro::Task<void> refreshModelCatalog(APIClient &api, QString accountId, AgentModelChoices::ModelRead read)
{
    // The id and the read are taken by value because this coroutine can suspend after the caller's
    // own copies are gone.
    co_await ProviderAccountsAPI::refreshModels(std::move(accountId), api, read.token);
}

QCoro::Task<ProviderInitializationStatus> readInitializationStatus(APIClient &api, QString accountId,
    AgentModelChoices::ModelRead read)
{
    APIRequestSpec spec = ProviderAccountsAPI::initializationStatusSpec(accountId);
    // The options copy what they need out of the read, so its token can still be handed over on
    // the next line.
    APIClient::RequestOptions options = modelReadOptions(read);
    co_return co_await api.request<ProviderInitializationStatus>(std::move(spec), std::move(options), read.token);
}

QCoro::Task<ClaudeToolsAllowance> readWyrleClaudeTools(APIClient &api, QString wyrleId, QString accountId)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::claudeToolsSpec(wyrleId, accountId);
    // No ModelRead comes with this call, so it runs with default options and without a
    // cancellation token.
    co_return co_await api.request<ClaudeToolsAllowance>(std::move(spec), {});
}

} // namespace

std::function<std::shared_ptr<AgentModelChoices>()> liveAgentModelChoicesMaker(AgentModelChoicesServices services)
{
    // The struct holds nothing but references, so this copy is cheap and shares the same services
    // with every set of choices made.
    return [services] {
        // Naming each service lets the callbacks below capture the service itself. They stay valid
        // after this closure returns or is destroyed, which capturing the struct by reference
        // would not allow.
        APIClient &api = services.api;
        AuthService &auth = services.auth;
        ProviderAccountService &accounts = services.providerAccounts;
        WorkspaceStore &workspace = services.workspace;
        NotificationBus &notifications = services.notifications;
        return std::make_shared<AgentModelChoices>(AgentModelChoices::Dependencies{
            .currentSession = [&auth] { return auth.currentSessionIdentity(); },
            .listAccounts = [&accounts](CancellationToken token) { return accounts.listAccounts(std::move(token)); },
            .fetchWyrleAccounts = [&api](QString wyrleId, CancellationToken token) {
                return WyrleConnectedAppsAPI::fetchProviderAccounts(std::move(wyrleId), api, std::move(token));
            },
            .wyrleName = [&workspace](const QString &wyrleId) -> std::optional<QString> {
                // Looked up on each call, so a renamed wyrle gives its new name and one no longer
                // in the workspace gives none.
                for (const Wyrle &wyrle : workspace.wyrles()) {
                    if (wyrle.id == wyrleId)
                        return wyrle.name;
                }
                return std::nullopt;
            },
            .refreshCatalog = [&api](QString accountId, AgentModelChoices::ModelRead read) {
                return refreshModelCatalog(api, std::move(accountId), std::move(read));
            },
            .initializationStatus = [&api](QString accountId, AgentModelChoices::ModelRead read) {
                return readInitializationStatus(api, std::move(accountId), std::move(read));
            },
            .readClaudeTools = [&api](QString wyrleId, QString accountId) {
                return readWyrleClaudeTools(api, std::move(wyrleId), std::move(accountId));
            },
            .turnOn = [&api, &auth, &accounts, &notifications](QString wyrleId, QString accountId) {
                // The user id is read when the connection is turned on, not when the choices were
                // made, and is nullopt with no session. The callback lets the API call invalidate
                // the account list held by the service.
                return WyrleConnectedAppsAPI::addProviderAccount(std::move(wyrleId), std::move(accountId),
                    auth.currentSessionIdentity() ? std::optional(auth.currentSessionIdentity()->firebaseUserID)
                                                  : std::nullopt,
                    {.notifications = notifications,
                        .invalidateProviderAccounts = [&accounts] { accounts.invalidateAccounts(); }},
                    api);
            },
        });
    };
}

} // namespace quorell
