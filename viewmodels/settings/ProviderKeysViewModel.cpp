// The AI connections list: its state, loading, the delete confirmation and
// the delete. The connection test has a file of its own.
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/GuardedByAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/ErrorFacts.h"
#include "services/provideraccounts/ProviderAccountManaging.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"

#include <QtCore/QPointer>

#include <memory>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcProviderKeys, "providerkeys")

// The agents of one wyrle that run on the account: those of its first entry
// for the account, none when the wyrle lists it not.
QStringList agentsOfAccount(const WyrleProviderAccounts &reply, const QString &accountId)
{
    for (const WyrleProviderAccount &entry : reply.accounts) {
        if (entry.id == accountId)
            return entry.agents;
    }
    return {};
}

// One fetch per wyrle, all at once; the first failure cancels the rest. It
// touches nothing of the list, which may go while it runs.
QCoro::Task<std::optional<QList<AIConnectionUseText::Agents>>> lookUpAgentsUsing(WyrleConnectedAppsManaging &apps,
    QString accountId, QList<Wyrle> wyrles)
{
    struct LookUp
    {
        QHash<QString, QStringList> found;
        bool failed = false;
    };
    const auto lookUp = std::make_shared<LookUp>();
    TaskGroup children;
    for (const Wyrle &wyrle : wyrles) {
        // A child may fail before startNow returns, if it had no need to wait; then no further
        // fetch is started.
        if (lookUp->failed)
            break;
        // The group is captured by reference, which holds because allFinished is awaited below
        // before this function returns.
        children.startNow(
            [&apps, &children, lookUp, accountId, wyrleId = wyrle.id](CancellationToken token) -> QCoro::Task<void> {
                try {
                    const WyrleProviderAccounts reply = co_await apps.providerAccounts(wyrleId, token);
                    lookUp->found.insert(wyrleId, agentsOfAccount(reply, accountId));
                } catch (...) {
                    // The flag is set before cancelAll, so fetches that end with an exception
                    // because of the cancellation find it set and do not cancel again. Nothing is
                    // rethrown; the flag alone carries the failure out.
                    if (!lookUp->failed) {
                        lookUp->failed = true;
                        children.cancelAll();
                    }
                }
            });
    }
    co_await children.allFinished();
    // One failure discards the answers that did arrive: none means not known, while an empty names
    // list means that the wyrle has no agent on the account.
    if (lookUp->failed)
        co_return std::nullopt;
    QList<AIConnectionUseText::Agents> agents;
    for (const Wyrle &wyrle : wyrles)
        agents.append({.wyrle = wyrle.name, .names = lookUp->found.value(wyrle.id)});
    co_return agents;
}

} // namespace

// The references in the dependencies are kept, not copied, so the services must outlive this
// object. Nothing is loaded yet; the list stays empty with loading true until a load ends.
ProviderKeysViewModel::ProviderKeysViewModel(Dependencies dependencies,
    std::chrono::milliseconds testResultDisplayDuration, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_testResultDisplayDuration(testResultDisplayDuration)
{
}

ProviderKeysViewModel::~ProviderKeysViewModel()
{
    m_shownLoad.cancel();
    for (const TaskHandle &clearing : std::as_const(m_testResultClearTasks))
        clearing.cancel();
}

void ProviderKeysViewModel::setShowAddSheet(bool shown)
{
    m_notifier.assign(m_showAddSheet, shown, Field::showAddSheet);
}

void ProviderKeysViewModel::setSelectedAccount(std::optional<ProviderAccount> account)
{
    m_notifier.assign(m_selectedAccount, std::move(account), Field::selectedAccount);
}

void ProviderKeysViewModel::setPendingDelete(std::optional<PendingAccountDelete> pending)
{
    m_notifier.assign(m_pendingDelete, std::move(pending), Field::pendingDelete);
}

QCoro::Task<void> ProviderKeysViewModel::load()
{
    // Overlapping loads are told apart by number. If load 1 is still waiting when load 2 starts,
    // load 1 finds 1 != 2 on its return and leaves at once; the flag stays true until load 2
    // lowers it.
    const quint64 generation = ++m_loadGeneration;
    m_notifier.assign(m_loading, true, Field::loading);
    const auto [accounts, failure] = co_await guarded(this, settled(m_deps.accounts.listAccounts({})));
    if (generation != m_loadGeneration) // the newer load owns the list and the flag
        co_return;
    // A failed load keeps the earlier list next to the new error, and a cancelled one changes
    // neither. Both go on to lower the flag.
    if (failure && !isCancellationError(failure)) {
        m_notifier.assign(m_lastErrorMessage, errorMessage(failure), Field::lastErrorMessage);
        qCInfo(lcProviderKeys).noquote() << QStringLiteral("❌ Failed to load provider accounts: ")
                + errorFacts(failure).domain;
    } else if (accounts) {
        m_notifier.assign(m_providerAccounts, *accounts, Field::providerAccounts);
        // Also clears the message of an earlier failed delete, since both share the field.
        m_notifier.assign(m_lastErrorMessage, std::nullopt, Field::lastErrorMessage);
    }
    m_notifier.assign(m_loading, false, Field::loading);
}

void ProviderKeysViewModel::shown()
{
    m_shownLoad.cancel();
    m_shownLoad = startTaskNow([self = QPointer(this)](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->load();
        // The token is read once load() has returned: if hidden() or another shown() cancelled
        // this task meanwhile, no screen view is sent for it.
        if (token.isCancelled() || !self)
            co_return;
        self->m_deps.setupAnalytics.trackScreenView(QStringLiteral("ProviderKeysView"),
            QStringLiteral("ProviderKeysView"));
    });
}

void ProviderKeysViewModel::hidden()
{
    m_shownLoad.cancel();
}

void ProviderKeysViewModel::reload()
{
    // The handle is not kept, so hiding the page does not cancel this load; an overlap with
    // another is settled by the generation in load().
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    });
}

QCoro::Task<void> ProviderKeysViewModel::requestDelete(ProviderAccount account, QList<Wyrle> wyrles)
{
    const quint64 ask = ++m_deleteAsks;
    PendingAccountDelete pending{.id = text::newUuid(text::LetterCase::lower),
        .account = account,
        .turnedOnIn = AIConnectionUseText::turnedOnIn(account.usedIn, wyrles),
        .agents = std::nullopt};
    // Without wyrles, or when turnedOnIn is not known, no look-up runs and agents stays none. A
    // failed look-up gives none as well, and the confirmation is still published.
    if (!wyrles.isEmpty() && pending.turnedOnIn) {
        // Every given wyrle is asked, not only those that turn it on.
        pending.agents = co_await guarded(this, lookUpAgentsUsing(m_deps.wyrleApps, account.id, wyrles));
        // While request 1 waits, request 2 raises the count to 2, so request 1 finds 1 != 2 and
        // ends. Only this branch suspends, so only here can a request be overtaken.
        if (ask != m_deleteAsks) // a newer request shows its own confirmation
            co_return;
    }
    m_notifier.assign(m_pendingDelete, std::move(pending), Field::pendingDelete);
}

QCoro::Task<void> ProviderKeysViewModel::deleteAccount(ProviderAccount account)
{
    // What follows belongs to the account that asked: the relay, the list.
    const auto [failure] = co_await guarded(this,
        settled(guarded(m_deps.account, m_deps.accounts.deleteAccount(account.id, m_deps.account.accountId(), {}))));
    if (isCancellationError(failure))
        co_return;
    // The list is left as it was and not reloaded; the message stays until a load succeeds or
    // another failure replaces it.
    if (failure) {
        const QString message = errorMessage(failure);
        m_notifier.assign(m_lastErrorMessage, message, Field::lastErrorMessage);
        qCInfo(lcProviderKeys).noquote() << QStringLiteral("❌ Failed to delete provider account: ") + message;
        m_deps.analytics.trackError(QStringLiteral("provider_delete"), failure, QStringLiteral("ProviderKeysView"));
        co_return;
    }
    m_deps.analytics.logEvent(QStringLiteral("provider_account_remove"),
        {{QStringLiteral("provider"), account.provider}}, true);
    if (account.provider == QLatin1String("claude_agent")) {
        // The published list can still hold the deleted account until load() below, so it is taken
        // out of a copy first. With A and B listed and A deleted, the question is asked about B
        // alone; asked about both, A's own binding could keep the relay wanted.
        QList<ProviderAccount> remaining = m_providerAccounts;
        remaining.removeIf([&account](const ProviderAccount &kept) { return kept.id == account.id; });
        if (!m_deps.hasClaudeAccountBoundHere(remaining))
            m_deps.clearRelayWanted();
    }
    co_await load();
}

} // namespace quorell
