#include "services/ombry/OmbryAccountSwitch.h"

#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/roles/RolesAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/providers/ProviderCatalog.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "models/workspace/Role.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/SignedInObject.h"
#include "services/auth/SignedInAccount.h"
#include "services/ombry/OmbryAccountSwitchError.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/roles/RoleNotifications.h"
#include "services/roles/RoleService.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <exception>

namespace quorell {

namespace {

// Providers whose first listed model may serve when neither the connection
// nor its state names one.
bool ombryMayTakeFirstListedModel(const QString &provider)
{
    static const QStringList providers{QStringLiteral("azure_openai"), QStringLiteral("hermes"),
        QStringLiteral("openclaw"), QStringLiteral("claude_agent")};
    return providers.contains(provider);
}

std::optional<QString> ombryModelFor(const ProviderAccount &account, const ProviderInitializationStatus &state)
{
    if (state.recommendedModel)
        return state.recommendedModel;
    if (account.defaultModel)
        return account.defaultModel;
    if (ombryMayTakeFirstListedModel(account.provider) && !state.modelMetadata.isEmpty())
        return state.modelMetadata.first().id;
    return std::nullopt;
}

} // namespace

OmbryAccountSwitch::OmbryAccountSwitch(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

bool OmbryAccountSwitch::isCurrent(const Started &started) const
{
    return m_generation == started.generation && m_deps.signedIn.currentFirebaseUserID() == started.userId;
}

void OmbryAccountSwitch::requireCurrent(const Started &started) const
{
    if (!isCurrent(started))
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::superseded);
}

QCoro::Task<void> OmbryAccountSwitch::switchAccount(QString accountId, CancellationToken token)
{
    const Started started{.generation = ++m_generation, .userId = m_deps.signedIn.currentFirebaseUserID()};
    // The store of the account the switch started for; it goes with that
    // account's session.
    const QPointer<ProviderReadinessStore> readiness = m_deps.readiness.pointer();
    if (readiness)
        readiness->ombrySwitchStarted();
    // Every switch that counted itself in counts itself out, whatever its end.
    const auto counted = qScopeGuard([readiness] {
        if (readiness)
            readiness->ombrySwitchEnded();
    });
    m_deps.announcer.announce(QStringLiteral("Moving Ombry to the connection you chose."));

    QString displayName;
    try {
        displayName = co_await move(accountId, started, token);
    } catch (...) {
        if (isCurrent(started))
            throw;
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::superseded);
    }
    // The backend has moved Ombry: only a change of user voids the result now.
    if (m_deps.signedIn.currentFirebaseUserID() != started.userId)
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::superseded);
    if (readiness)
        readiness->noteOmbryMoved(accountId);
    m_deps.notifications.post(WyrleAgentsDidChange{});
    postAccountsDidChange(m_deps.notifications, started.userId, std::nullopt, m_deps.clock.now());
    m_deps.announcer.announce(QStringLiteral("Ombry now uses %1.").arg(displayName));
}

QCoro::Task<QString> OmbryAccountSwitch::move(QString accountId, Started started, CancellationToken token)
{
    APIClient &api = m_deps.api;
    const Role ombry = co_await signedInObject(m_deps.roles).fetchPersonalOmbry(started.userId, token);
    requireCurrent(started);

    const OptionalRef<ProviderAccountService> &providerAccounts = m_deps.providerAccounts;
    WyrleConnectedAppsAPI::AIConnectionUseFollowUp followUp{
        .notifications = m_deps.notifications,
        .invalidateProviderAccounts =
            [&providerAccounts] {
                if (providerAccounts)
                    providerAccounts->invalidateAccounts();
            },
    };
    co_await WyrleConnectedAppsAPI::addProviderAccount(ombry.wyrleId, accountId, started.userId, std::move(followUp),
        api, token);
    requireCurrent(started);

    const ProviderAccountService::AccountList fresh =
        co_await signedInObject(providerAccounts).listAccountsWithFetchDate(true, token);
    const QString wanted = accountId.toLower();
    const auto chosen = std::find_if(fresh.accounts.cbegin(), fresh.accounts.cend(),
        [&wanted](const ProviderAccount &account) { return account.id.toLower() == wanted; });
    if (chosen == fresh.accounts.cend())
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::accountGone);
    const ProviderAccount account = *chosen;

    const ProviderInitializationStatus state =
        co_await ProviderAccountsAPI::fetchInitializationStatus(accountId, started.userId, api, token);
    requireCurrent(started);

    const std::optional<QString> model = ombryModelFor(account, state);
    if (!model)
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::noModel);
    RolesAPI::PersonalOmbryUpdate update;
    update.model = *model;
    update.provider = account.provider;
    update.providerAccountId = accountId;
    co_await signedInObject(m_deps.roles).updatePersonalOmbry(std::move(update), started.userId, std::move(token));

    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(account.provider);
    co_return entry ? entry->displayName : account.provider;
}

} // namespace quorell
