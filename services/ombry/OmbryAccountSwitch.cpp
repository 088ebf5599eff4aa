/*
 * Runs the chain of backend calls that moves Ombry to a chosen connection, and uses m_generation
 * to tell overlapping switches apart. switchAccount takes the next number, counts itself in at the
 * readiness store and awaits move, which does the backend work and returns a name to announce. Any
 * failure leaves move as an exception, so the notifications and the closing announcement happen
 * only after the role was updated. The steps depend on each other: the role gives the wyrle, the
 * fresh list gives the account, and account and state together give the model.
 */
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
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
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

// The first source that names a model wins: the state's recommendation, then the account's
// default, then the first listed model for the providers above. For a "hermes" account with
// neither of the first two and models a and b listed, the result is a; for a provider outside that
// list it is empty, and move then fails with noModel.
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

// The first switch holds 1. When a second one starts, m_generation becomes 2, so the first throws
// at its next call here while the second passes.
void OmbryAccountSwitch::requireNewest(qint64 generation) const
{
    if (generation != m_generation)
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::superseded);
}

QCoro::Task<void> OmbryAccountSwitch::switchAccount(QString accountId, CancellationToken token)
{
    // Raised before any wait, so an older switch sees the change as soon as it resumes.
    const qint64 generation = ++m_generation;
    const AccountHandle account = m_deps.session.handle();
    // It goes with the session, which may end before this switch does.
    const QPointer<ProviderReadinessStore> readiness = &m_deps.readiness;
    readiness->ombrySwitchStarted();
    // Every switch that counted itself in counts itself out, whatever its end.
    const auto counted = qScopeGuard([readiness] {
        if (readiness)
            readiness->ombrySwitchEnded();
    });
    m_deps.announcer.announce(QStringLiteral("Moving Ombry to the connection you chose."));

    QString displayName;
    try {
        displayName = co_await move(accountId, generation, token);
    } catch (...) {
        // Ended with its session, or the newest switch: its own failure.
        if (!account.isCurrent() || generation == m_generation)
            throw;
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::superseded);
    }
    // The backend has moved Ombry: a newer switch no longer voids the result.
    m_deps.readiness.noteOmbryMoved(accountId);
    m_deps.notifications.post(WyrleAgentsDidChange{});
    postAccountsDidChange(m_deps.notifications, m_deps.session.userId(), std::nullopt, m_deps.clock.now());
    m_deps.announcer.announce(QStringLiteral("Ombry now uses %1.").arg(displayName));
}

QCoro::Task<QString> OmbryAccountSwitch::move(QString accountId, qint64 generation, CancellationToken token)
{
    // Each wait goes on only while the session lasts: this switch goes with it.
    const AccountHandle account = m_deps.session.handle();
    // Read once and used for each request below, so all steps are sent for the same user.
    const std::optional<QString> user = m_deps.session.userId();
    APIClient &api = m_deps.api;
    const Role ombry = co_await guarded(account, m_deps.roles.fetchPersonalOmbry(user, token));
    requireNewest(generation);

    ProviderAccountService &providerAccounts = m_deps.providerAccounts;
    WyrleConnectedAppsAPI::AIConnectionUseFollowUp followUp{
        .notifications = m_deps.notifications,
        .invalidateProviderAccounts = [&providerAccounts] { providerAccounts.invalidateAccounts(); },
    };
    // This changes the backend before a model is known; a later failure does not take the added
    // connection back.
    co_await guarded(account,
        WyrleConnectedAppsAPI::addProviderAccount(ombry.wyrleId, accountId, user, std::move(followUp), api, token));
    requireNewest(generation);

    // Listed after the connection was added, so one that has disappeared by now is caught here and
    // not at the role update.
    const ProviderAccountService::AccountList fresh =
        co_await guarded(account, providerAccounts.listAccountsWithFetchDate(true, token));
    // Ids are compared without regard to case: "AB1" finds a listed "ab1". The requests still send
    // accountId as it was given.
    const QString wanted = accountId.toLower();
    const auto chosen = std::find_if(fresh.accounts.cbegin(), fresh.accounts.cend(),
        [&wanted](const ProviderAccount &listed) { return listed.id.toLower() == wanted; });
    if (chosen == fresh.accounts.cend())
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::accountGone);
    const ProviderAccount chosenAccount = *chosen;

    const ProviderInitializationStatus state =
        co_await guarded(account, ProviderAccountsAPI::fetchInitializationStatus(accountId, user, api, token));
    // The last generation check. A switch that starts while the role update below is under way no
    // longer stops this one.
    requireNewest(generation);

    const std::optional<QString> model = ombryModelFor(chosenAccount, state);
    if (!model)
        throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::noModel);
    RolesAPI::PersonalOmbryUpdate update;
    update.model = *model;
    update.provider = chosenAccount.provider;
    update.providerAccountId = accountId;
    co_await guarded(account, m_deps.roles.updatePersonalOmbry(std::move(update), user, std::move(token)));

    // A provider the catalog does not know is announced by its raw identifier.
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(chosenAccount.provider);
    co_return entry ? entry->displayName : chosenAccount.provider;
}

} // namespace quorell
