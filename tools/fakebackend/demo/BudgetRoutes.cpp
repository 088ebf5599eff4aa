/*
 * Keeps one spending limit per provider in memory and compares it with a fixed list of usage
 * entries. Saving and listing work on the shared limits, and the remaining route reads those same
 * limits, so a saved change shows in the next answer. The usage entries are handed over once at
 * registration and don't change afterwards.
 */
#include "tools/fakebackend/demo/BudgetRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <cmath>

namespace quorell::fake::demo {

namespace {

// The limits in the order they were first saved.
struct DemoBudgets
{
    QJsonArray saved;
    // Number 1 belongs to the limit that is there from the start, so the first new one gets 2.
    int nextId = 2;
};

// Pads the number to four digits, so 2 ends the id in "0002" and the last group has the twelve
// digits of a UUID. Four is a minimum width: from 10000 on the group would grow longer.
QString demoBudgetId(int n)
{
    return QStringLiteral("a1b2c3d4-6430-4000-8000-00006430%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Both time stamps come from one reading of the clock, so a new limit has equal created_at and
// updated_at values. A later save moves only updated_at.
QJsonObject demoBudget(const QString &id, const QString &owner, const QString &provider, double amount, bool hardCap)
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return {{QStringLiteral("id"), id}, {QStringLiteral("owner_id"), owner}, {QStringLiteral("provider"), provider},
        {QStringLiteral("amount_usd"), amount}, {QStringLiteral("hard_cap"), hardCap},
        {QStringLiteral("alerts"), QJsonArray{50, 80, 100}}, {QStringLiteral("active"), true},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
}

// A save: exactly the three keys with their types, a finite amount above 0.
Reply saveDemoBudget(DemoBudgets &budgets, const DemoStore &store, const Request &request)
{
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    const QJsonObject fields = body.object();
    const QJsonValue provider = fields.value(QStringLiteral("provider"));
    const QJsonValue amount = fields.value(QStringLiteral("amount_usd"));
    const QJsonValue hardCap = fields.value(QStringLiteral("hard_cap"));
    // The size test and the three type tests together allow exactly these keys: a missing one is
    // undefined and fails its type test, and a fourth one fails the size test. An amount sent as
    // the string "5" is refused, and so is 0.
    if (error.error != QJsonParseError::NoError || !body.isObject() || fields.size() != 3 || !provider.isString()
        || provider.toString().isEmpty() || !amount.isDouble() || !std::isfinite(amount.toDouble())
        || amount.toDouble() <= 0 || !hardCap.isBool())
        return detail(QStringLiteral("provider, a positive amount_usd and hard_cap are required"), 422);
    // Providers are compared exactly, case included. A match is changed in place and so keeps its
    // id, created_at and position; this is also what keeps the list at one limit per provider.
    for (qsizetype i = 0; i < budgets.saved.size(); ++i) {
        QJsonObject budget = budgets.saved[i].toObject();
        if (budget[QStringLiteral("provider")].toString() != provider.toString())
            continue;
        budget.insert(QStringLiteral("amount_usd"), amount);
        budget.insert(QStringLiteral("hard_cap"), hardCap);
        budget.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        // The budget is a copy of the array element, so it has to be written back.
        budgets.saved[i] = budget;
        return Reply::json(budget);
    }
    // The number is taken only after the checks and the search, so a refused save or an update
    // uses up no id.
    const QJsonObject budget = demoBudget(demoBudgetId(budgets.nextId++), store.userId(), provider.toString(),
        amount.toDouble(), hardCap.toBool());
    budgets.saved.append(budget);
    return Reply::json(budget);
}

// The provider's recorded usage against its saved limit, if it has one.
Reply demoRemaining(const DemoBudgets &budgets, const QJsonArray &entries, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString provider = query.queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded);
    if (provider.isEmpty())
        return detail(QStringLiteral("provider is required"), 422);
    // Adds up the entries of this provider. Two runs of 1200 and 800 tokens costing 0.50 and 0.25
    // give 2000 tokens, a largest run of 1200, a cost of 0.75 and 2 runs. With none, all stay at
    // zero and the reply is still a normal one.
    qint64 tokens = 0;
    qint64 runs = 0;
    qint64 largest = 0;
    double cost = 0;
    for (const QJsonValue &entry : entries) {
        if (entry[QStringLiteral("provider")].toString() != provider)
            continue;
        const qint64 total = entry[QStringLiteral("total_tokens")].toInteger();
        tokens += total;
        largest = std::max(largest, total);
        cost += entry[QStringLiteral("cost_usd")].toDouble();
        ++runs;
    }
    // These fields are sent with or without a limit. budget_usd and remaining_usd are added only
    // when one is saved, so their absence means no limit, not a limit of zero.
    QJsonObject reply{{QStringLiteral("provider"), provider}, {QStringLiteral("usage_to_date_usd"), cost},
        {QStringLiteral("hard_cap"), false}, {QStringLiteral("known_cost_entries"), runs},
        {QStringLiteral("unknown_cost_entries"), 0}, {QStringLiteral("partial_entries"), 0},
        {QStringLiteral("usage_to_date_tokens"), tokens}, {QStringLiteral("run_count"), runs},
        {QStringLiteral("largest_run_tokens"), largest}};
    for (const QJsonValue &saved : budgets.saved) {
        if (saved[QStringLiteral("provider")].toString() != provider)
            continue;
        const double limit = saved[QStringLiteral("amount_usd")].toDouble();
        reply.insert(QStringLiteral("budget_usd"), limit);
        // Not held at zero: a limit of 5 with a cost of 0.75 leaves 4.25, and a cost of 6 gives
        // -1.
        reply.insert(QStringLiteral("remaining_usd"), limit - cost);
        reply.insert(QStringLiteral("hard_cap"), saved[QStringLiteral("hard_cap")].toBool());
    }
    return Reply::json(reply);
}

} // namespace

void serveBudgetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, QJsonArray usageEntries)
{
    const auto budgets = std::make_shared<DemoBudgets>();
    budgets->saved.append(demoBudget(demoBudgetId(1), store->userId(), QStringLiteral("demo"), 5.0, false));
    backend.on("GET", "/api/v1/budgets").always(signedIn(store, [budgets](const Request &) {
        return Reply::json(budgets->saved);
    }));
    backend.on("POST", "/api/v1/budgets").always(signedIn(store, [budgets, store](const Request &request) {
        return saveDemoBudget(*budgets, *store, request);
    }));
    // The entries are moved into this handler, so usageEntries must not be read after this point.
    backend.on("GET", "/api/v1/usage/remaining")
        .always(signedIn(store, [budgets, entries = std::move(usageEntries)](const Request &request) {
            return demoRemaining(*budgets, entries, request);
        }));
}

} // namespace quorell::fake::demo
