/*
 * Loads the providers that can take a budget, their saved limits and their usage, and runs the
 * inline editor that changes a limit. A load reads accounts, then limits, then usage provider by
 * provider, and publishes through the field notifier. Two counters guard against late answers: one
 * marks the newest load, the other the current editing session. A save sends the editor's values
 * and then runs a full load, so what is shown comes from the service and not from the editor.
 */
#include "viewmodels/settings/BudgetsModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/SettingsLog.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Claude on this computer is paid for by its own subscription.
const QLatin1StringView budgetlessProvider("claude_agent");

// Ids are lowered before the duplicate check, so accounts for "OpenAI" and "openai" give one
// entry. Sorting makes the order independent of the order of the accounts.
QStringList budgetProviderIds(const QList<ProviderAccount> &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts) {
        const QString id = account.provider.toLower();
        if (id != budgetlessProvider && !ids.contains(id))
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

BudgetsModel::BudgetsModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

BudgetsModel::~BudgetsModel()
{
    // Reaches the loads alone: they took their token from this source, while a save carries a
    // token of its own.
    m_loads.cancel();
}

QCoro::Task<void> BudgetsModel::load()
{
    const QPointer<BudgetsModel> self(this);
    // Taking a new number outdates every load still running. Each one compares its own number with
    // the member after waiting, and publishes nothing further once they differ.
    const quint64 generation = ++m_loadGeneration;
    const CancellationToken token = m_loads.token();
    m_notifier.assign(m_loading, true, Field::loading);

    // The code after each wait uses members without testing self, so it relies on guarded to deal
    // with a model that has gone.
    const Settled<QList<ProviderAccount>> accounts =
        co_await guarded(self, settled([&] { return m_deps.listAccounts(token); }));
    if (accounts.failure) {
        loadFailed(generation);
        co_return;
    }
    const QStringList ids = budgetProviderIds(*accounts.value);
    if (generation != m_loadGeneration)
        co_return;
    // Published ahead of the limits and usage, so the list of providers can appear while the
    // slower reads go on. If the limits then fail to load, this new list stays beside the earlier
    // limits.
    m_notifier.assign(m_availableProviders, ids, Field::availableProviders);

    const Settled<QList<BudgetResponse>> budgets =
        co_await guarded(self, settled([&] { return m_deps.listBudgets(token); }));
    if (budgets.failure) {
        loadFailed(generation);
        co_return;
    }
    // One after the other: the usage service serves one read at a time.
    QHash<QString, RemainingResponse> remaining;
    for (const QString &id : ids) {
        // Made before the co_await, as a task in a loop must be for GCC 12
        // (docs/architecture.md, the toolchain's traps).
        QCoro::Task<Settled<RemainingResponse>> reading =
            guarded(self, settled([&] { return m_deps.remaining(id, token); }));
        const Settled<RemainingResponse> read = co_await std::move(reading);
        // One provider's failed read does not fail the load; that provider just has no entry in
        // the new map.
        if (read.value)
            remaining.insert(id, *read.value);
    }
    // Tested again because a newer load may have started during the usage reads. The older one
    // leaves the loading flag alone, as the newer one still needs it.
    if (generation != m_loadGeneration)
        co_return;
    // Were a provider listed twice, its later limit is the one kept.
    QHash<QString, BudgetResponse> byProvider;
    for (const BudgetResponse &budget : *budgets.value)
        byProvider.insert(budget.provider, budget);
    m_budgets = std::move(byProvider);
    m_notifier.notify(Field::budgets);
    m_remaining = std::move(remaining);
    m_notifier.notify(Field::remaining);
    // Cleared last, so a listener that reacts to the end of loading finds both new maps in place.
    m_notifier.assign(m_loading, false, Field::loading);
}

void BudgetsModel::loadFailed(quint64 generation)
{
    qCInfo(lcSettings).noquote() << QStringLiteral("❌ Failed to load budgets");
    // A failure of an outdated load is logged but must not end the loading state of the newer one.
    if (generation == m_loadGeneration)
        m_notifier.assign(m_loading, false, Field::loading);
}

void BudgetsModel::beginEdit(const QString &provider)
{
    // A new session even when the same provider is opened again, so a save begun earlier won't
    // close this editor.
    ++m_editSession;
    m_notifier.assign(m_editingProvider, provider, Field::editingProvider);
    // An exact, case-sensitive match against the provider string the saved limit came with.
    const auto budget = m_budgets.constFind(provider);
    if (budget != m_budgets.cend()) {
        // Two decimals with a "." as parsedAmount expects, so 25 is offered as "25.00" and can be
        // saved unedited.
        m_notifier.assign(m_editAmount, QString::asprintf("%.2f", budget->amountUsd), Field::editAmount);
        m_notifier.assign(m_editHardCap, budget->hardCap, Field::editHardCap);
    } else {
        m_notifier.assign(m_editAmount, QString(), Field::editAmount);
        m_notifier.assign(m_editHardCap, false, Field::editHardCap);
    }
}

void BudgetsModel::cancelEdit()
{
    // The typed amount and switch stay as they are; beginEdit overwrites both before the next
    // edit.
    ++m_editSession;
    m_notifier.assign(m_editingProvider, std::nullopt, Field::editingProvider);
}

void BudgetsModel::setEditAmount(const QString &amount)
{
    m_notifier.assign(m_editAmount, amount, Field::editAmount);
}

void BudgetsModel::setEditHardCap(bool hardCap)
{
    m_notifier.assign(m_editHardCap, hardCap, Field::editHardCap);
}

std::optional<double> BudgetsModel::parsedAmount(const QString &text)
{
    // The pattern decides what is a number before any conversion: "12.", ".5" and "1e3" pass,
    // while "1,000", " 5", "inf" and "nan" do not. "-5" passes here and is dropped by the test for
    // above 0. \A and \z bind the whole text, where $ would let a final line break through.
    static const QRegularExpression number(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // "1e999" reads as infinity: no limit anyone can mean.
    if (!ok || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

QCoro::Task<void> BudgetsModel::save(QString provider)
{
    // Read before the saving flag is raised, so an amount that can't be used returns with no
    // visible change.
    const std::optional<double> amount = parsedAmount(m_editAmount);
    if (!amount)
        co_return;
    const QPointer<BudgetsModel> self(this);
    // Remembered before the wait, to tell afterwards whether the editor is still the one this save
    // came from.
    const quint64 session = m_editSession;
    m_notifier.assign(m_saving, true, Field::saving);
    // Set by assignment: GCC 12 mishandles what a designated initializer
    // converts inside a coroutine.
    BudgetsAPI::SaveBudgetRequest request;
    request.provider = provider;
    request.amountUsd = *amount;
    request.hardCap = m_editHardCap;
    // Not cancelled with the pane: a limit sent is a limit saved.
    const Settled<BudgetResponse> saved =
        co_await guarded(self, settled([&] { return m_deps.save(std::move(request), CancellationToken()); }));
    if (saved.failure) {
        qCInfo(lcSettings).noquote() << QStringLiteral("❌ Failed to save budget");
        // The editor stays open with its values, so the person can try again.
        m_notifier.assign(m_saving, false, Field::saving);
        co_return;
    }
    if (session == m_editSession)
        m_notifier.assign(m_editingProvider, std::nullopt, Field::editingProvider);
    // The saving flag stays up through the reload. A failed reload is handled inside load and does
    // not turn the save into a failure.
    co_await guarded(self, load());
    m_notifier.assign(m_saving, false, Field::saving);
}

void BudgetsModel::requestSave(const QString &provider)
{
    // The task holds a guarded pointer and its own copy of provider, because it runs after this
    // call has returned and the model may be gone by then.
    startTaskLater([self = QPointer<BudgetsModel>(this), provider](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->save(provider);
    });
}

} // namespace quorell
