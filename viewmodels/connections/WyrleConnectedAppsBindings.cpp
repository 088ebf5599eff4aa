/*
 * Changes the app bindings of one wyrle: which account a provider uses, its access mode, its
 * resources, and its removal. The public operations pass the provider's gate first and get false
 * while another change of that provider runs. Those that alter a binding build a complete choice
 * from the current one and hand it to save(), while disconnect() calls the manager itself. After a
 * success the cached apps are patched at once and then loaded again. The gate opens after that
 * reload, so the provider counts as changing until then.
 */
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// The gate is per provider, so a change of one app does not hold back another. A caller that got
// true must call finishProviderChange() with the same provider, or later changes of it stay
// refused.
bool WyrleConnectedAppsModel::beginProviderChange(const QString &provider)
{
    if (m_changingProviders.contains(provider))
        return false;
    m_changingProviders.insert(provider);
    m_notifier.notify(Field::changingProviders);
    return true;
}

void WyrleConnectedAppsModel::finishProviderChange(const QString &provider)
{
    if (m_changingProviders.remove(provider))
        m_notifier.notify(Field::changingProviders);
}

// Relies on the caller holding the provider's gate. On a failure the cached apps stay as they were
// and no reload follows.
QCoro::Task<bool> WyrleConnectedAppsModel::save(QString provider, WyrleAppChoice choice)
{
    const QPointer<WyrleConnectedAppsModel> self(this);
    const Settled<void> saved =
        co_await guarded(self, settled([&] { return m_deps.manager.saveApp(m_wyrleId, provider, choice, {}); }));
    if (saved.failure)
        co_return false;
    if (m_apps) {
        // The choice carries no display name, login or status, so these come from the account
        // list. If the account is not listed there, nothing is patched and the reload alone brings
        // the binding.
        const auto account =
            std::find_if(m_apps->accounts.cbegin(), m_apps->accounts.cend(), [&](const ConnectedAccountChoice &a) {
                return a.id == choice.connectedAccountId && a.provider == provider;
            });
        if (account != m_apps->accounts.cend()) {
            WyrleConnectedApps patched = *m_apps;
            const WyrleAppBinding patchedBinding{.provider = provider,
                .connectedAccountId = account->id,
                .displayName = account->displayName,
                .externalLogin = account->externalLogin,
                .accountStatus = account->status,
                .accessMode = choice.accessMode,
                .resourceConfig = choice.resourceConfig};
            // An existing binding is replaced in place and keeps its position; a provider's first
            // one goes to the end.
            const auto bound = std::find_if(patched.bindings.begin(), patched.bindings.end(),
                [&provider](const WyrleAppBinding &b) { return b.provider == provider; });
            if (bound != patched.bindings.end())
                *bound = patchedBinding;
            else
                patched.bindings.append(patchedBinding);
            patched.keptFromBefore = false;
            m_notifier.assign(m_apps, std::move(patched), Field::apps);
        }
    }
    // Saved is saved: a reload that fails sets loadFailed and leaves the
    // patched binding shown, but does not make the change look refused.
    co_await load();
    co_return true;
}

QCoro::Task<bool> WyrleConnectedAppsModel::useAccount(QString provider, QString accountId)
{
    if (!beginProviderChange(provider))
        co_return false;
    // The account bound now goes along as the expected one. With A bound and B picked, the choice
    // is B, expected A, A's access mode and no resources; with nothing bound, there is no expected
    // account and access starts read-only.
    const std::optional<WyrleAppBinding> current = binding(provider);
    // Another account starts with nothing chosen: the old one's resources
    // mean nothing to it.
    WyrleAppChoice choice{.connectedAccountId = std::move(accountId),
        .expectedConnectedAccountId = current ? std::optional(current->connectedAccountId) : std::nullopt,
        .accessMode = current ? current->accessMode : WyrleAppAccessMode::readOnly,
        .resourceConfig = {}};
    const bool result = co_await save(provider, std::move(choice));
    finishProviderChange(provider);
    co_return result;
}

QCoro::Task<bool> WyrleConnectedAppsModel::setAccessMode(QString provider, WyrleAppAccessMode mode)
{
    if (!beginProviderChange(provider))
        co_return false;
    bool result = false;
    const std::optional<WyrleAppBinding> current = binding(provider);
    // Without a binding there is no account to set a mode for: nothing is sent and the result is
    // false. The resources are repeated because save() patches the whole binding from the choice
    // and would show them as cleared.
    if (current) {
        // Named: GCC 12 destroys temporaries made inside a co_await twice.
        WyrleAppChoice choice{.connectedAccountId = current->connectedAccountId,
            .expectedConnectedAccountId = current->connectedAccountId,
            .accessMode = mode,
            .resourceConfig = current->resourceConfig};
        result = co_await save(provider, std::move(choice));
    }
    finishProviderChange(provider);
    co_return result;
}

QCoro::Task<bool> WyrleConnectedAppsModel::setResources(QString provider, std::optional<QString> accountId,
    WyrleAppResources resources)
{
    if (!beginProviderChange(provider))
        co_return false;
    bool result = false;
    const std::optional<WyrleAppBinding> current = binding(provider);
    // A binding that moved to another account while the chooser was open
    // keeps its own resources.
    if (current && (!accountId || *accountId == current->connectedAccountId)) {
        WyrleAppChoice choice{.connectedAccountId = current->connectedAccountId,
            .expectedConnectedAccountId = current->connectedAccountId,
            .accessMode = current->accessMode,
            .resourceConfig = std::move(resources)};
        result = co_await save(provider, std::move(choice));
    }
    finishProviderChange(provider);
    co_return result;
}

QCoro::Task<bool> WyrleConnectedAppsModel::disconnect(QString provider, std::optional<FeatureAttempt> attempt)
{
    // Captures the attempt by reference, which holds across the awaits because the parameter lives
    // in the coroutine's frame.
    const auto finishAttempt = [this, &attempt](FeatureAttemptOutcome outcome,
                                   std::optional<AnalyticsFailureCategory> category) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, outcome, category);
    };
    // A refused call closes its attempt too, as not ready, since no later step would do it.
    if (!beginProviderChange(provider)) {
        finishAttempt(FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        co_return false;
    }
    const QPointer<WyrleConnectedAppsModel> self(this);
    const Settled<void> removed =
        co_await guarded(self, settled([&] { return m_deps.manager.removeApp(m_wyrleId, provider, {}); }));
    bool result = false;
    if (removed.failure) {
        finishAttempt(FeatureAttemptOutcome::failure, analyticsFailureCategory(removed.failure));
    } else {
        // Closed before the reload, because the removal alone decides the outcome.
        finishAttempt(FeatureAttemptOutcome::success, std::nullopt);
        if (m_apps) {
            WyrleConnectedApps patched = *m_apps;
            patched.bindings.removeIf([&provider](const WyrleAppBinding &b) { return b.provider == provider; });
            patched.keptFromBefore = false;
            m_notifier.assign(m_apps, std::move(patched), Field::apps);
        }
        // Removed is removed, whether or not the reload after it goes through.
        co_await load();
        result = true;
    }
    finishProviderChange(provider);
    co_return result;
}

} // namespace quorell
