/*
 * Fills in the dependencies of AgentModelChoices with calls on the app's services and returns them
 * by value for the caller to build the choices from. The catalog refresh and the status read share
 * one request setup, which ties them to a user and asks whether the read is still current before
 * sending. The other callbacks go straight to their service or API call.
 */
#include "app/root/AgentModelChoicesLive.h"

#include "api/client/APIClient.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/auth/AuthService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/workspace/WorkspaceStore.h"

#include <algorithm>

namespace quorell {

namespace {

QCoro::Task<bool> agentChoicesStillCurrent(std::function<bool()> isCurrent)
{
    // The check arrives by value and so lives in the coroutine's frame. A coroutine lambda would
    // keep it in the lambda object, which can be destroyed before the coroutine ends. It must hold
    // a callable, as it is invoked without a test for empty.
    co_return isCurrent();
}

// A model read's request: bound to the user it was started for, and sent
// only while the read is still current.
APIClient::RequestOptions agentChoicesReadOptions(const AgentModelChoices::ModelRead &read)
{
    APIClient::RequestOptions options;
    options.expectedUserID = read.expectedUserId;
    // This lambda is a plain function that starts a new coroutine with its own copy of the check,
    // so the question is asked afresh each time.
    options.shouldProceed = [isCurrent = read.isCurrent] { return agentChoicesStillCurrent(isCurrent); };
    return options;
}

QCoro::Task<void> agentChoicesRefresh(APIClient &api, QString accountId, AgentModelChoices::ModelRead read)
{
    // The read is a by-value parameter, so its token stays alive in this frame until the refresh
    // finishes.
    APIClient::RequestOptions options = agentChoicesReadOptions(read);
    co_await ProviderAccountsAPI::refreshModels(std::move(accountId), std::move(options), api, read.token);
}

} // namespace

AgentModelChoices::Dependencies liveAgentModelChoices(const AgentModelChoicesServices &services)
{
    // The callbacks capture the services these names refer to, not the struct, so the caller may
    // pass a temporary.
    APIClient &api = services.api;
    const AuthService &auth = services.auth;
    SignedInProviderAccounts &providerAccounts = services.providerAccounts;
    const WorkspaceStore &store = services.store;
    NotificationBus &notifications = services.notifications;
    return {
        .currentSession = [&auth] { return auth.currentSessionIdentity(); },
        .listAccounts =
            [&providerAccounts](CancellationToken token) { return providerAccounts.listAccounts(std::move(token)); },
        .fetchWyrleAccounts =
            [&api](QString wyrleId, CancellationToken token) {
                return WyrleConnectedAppsAPI::fetchProviderAccounts(std::move(wyrleId), api, std::move(token));
            },
        .wyrleName = [&store](const QString &wyrleId) -> std::optional<QString> {
            const QList<Wyrle> &wyrles = store.wyrles();
            // Both iterators and the comparison below must use one and the same list, which is why
            // it is bound once above.
            const auto found =
                std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
            return found != wyrles.cend() ? std::optional<QString>(found->name) : std::nullopt;
        },
        .refreshCatalog =
            [&api](QString accountId, AgentModelChoices::ModelRead read) {
                return agentChoicesRefresh(api, std::move(accountId), std::move(read));
            },
        .initializationStatus =
            [&api](QString accountId, AgentModelChoices::ModelRead read) {
                // The options only copy from the read, so its token is intact in whichever order
                // the arguments are evaluated.
                return ProviderAccountsAPI::fetchInitializationStatus(std::move(accountId),
                    agentChoicesReadOptions(read), api, read.token);
            },
        .readClaudeTools =
            [&api](QString wyrleId, QString accountId) {
                return WyrleConnectedAppsAPI::fetchClaudeTools(std::move(wyrleId), std::move(accountId), api);
            },
        .turnOn =
            [&api, &auth, &notifications, &providerAccounts](QString wyrleId, QString accountId) {
                // Bound to the user who asked: a sign-out meanwhile sends nothing.
                const std::optional<AuthService::SessionIdentity> session = auth.currentSessionIdentity();
                // The id is fixed before the call is made: asked for while user A is signed in, it
                // carries A's id even if B has signed in since. Without a session it carries none.
                return WyrleConnectedAppsAPI::addProviderAccount(std::move(wyrleId), std::move(accountId),
                    session ? std::optional(session->firebaseUserID) : std::nullopt,
                    {.notifications = notifications,
                        .invalidateProviderAccounts = [&providerAccounts] { providerAccounts.invalidateAccounts(); }},
                    api);
            },
    };
}

} // namespace quorell
