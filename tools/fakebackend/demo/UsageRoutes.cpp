#include "tools/fakebackend/demo/UsageRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <optional>

namespace quorell::fake::demo {

namespace {

// A bound of the query: nothing when absent; an unreadable one is an error.
struct UsageBound
{
    bool valid = true;
    std::optional<QDateTime> at;
};

UsageBound usageBound(const QUrlQuery &query, const QString &key)
{
    if (!query.hasQueryItem(key))
        return {};
    const QDateTime at = QDateTime::fromString(query.queryItemValue(key, QUrl::FullyDecoded), Qt::ISODateWithMs);
    return at.isValid() ? UsageBound{true, at} : UsageBound{false, std::nullopt};
}

// The totals of the entries within the bounds and of the wyrle, when named.
// A window not given reaches from the first entry to the last.
Reply usageSummary(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const UsageBound start = usageBound(query, QStringLiteral("start_date"));
    const UsageBound end = usageBound(query, QStringLiteral("end_date"));
    if (!start.valid || !end.valid)
        return detail(QStringLiteral("Dates must be ISO 8601"), 422);
    const QString wyrleId = query.queryItemValue(QStringLiteral("wyrle_id"), QUrl::FullyDecoded);

    qint64 prompt = 0;
    qint64 completion = 0;
    qint64 total = 0;
    qint64 count = 0;
    double cost = 0;
    QDateTime first;
    QDateTime last;
    for (const QJsonValue &entry : store.usageEntries()) {
        const QDateTime at = QDateTime::fromString(entry[QStringLiteral("created_at")].toString(), Qt::ISODateWithMs);
        if ((start.at && at < *start.at) || (end.at && at > *end.at)
            || (!wyrleId.isEmpty() && entry[QStringLiteral("wyrle_id")].toString() != wyrleId))
            continue;
        prompt += entry[QStringLiteral("prompt_tokens")].toInteger();
        completion += entry[QStringLiteral("completion_tokens")].toInteger();
        total += entry[QStringLiteral("total_tokens")].toInteger();
        cost += entry[QStringLiteral("cost_usd")].toDouble();
        ++count;
        if (!first.isValid() || at < first)
            first = at;
        if (!last.isValid() || at > last)
            last = at;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime from = start.at.value_or(first.isValid() ? first : now);
    const QDateTime to = end.at.value_or(last.isValid() ? last : now);
    // Every demo entry has a known cost.
    return Reply::json(QJsonObject{{QStringLiteral("total_tokens"), total},
        {QStringLiteral("total_cost_usd"), cost}, {QStringLiteral("prompt_tokens"), prompt},
        {QStringLiteral("completion_tokens"), completion}, {QStringLiteral("message_count"), count},
        {QStringLiteral("known_cost_entries"), count}, {QStringLiteral("unknown_cost_entries"), 0},
        {QStringLiteral("start_date"), from.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("end_date"), to.toUTC().toString(Qt::ISODateWithMs)}});
}

// A page of the entries, newest first.
Reply usageEntries(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    bool limitOk = false;
    bool offsetOk = false;
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    const int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&offsetOk);
    if (!limitOk || !offsetOk || limit < 1 || offset < 0)
        return detail(QStringLiteral("limit must be positive and offset not negative"), 422);
    const QJsonArray &entries = store.usageEntries();
    QJsonArray page;
    for (qsizetype i = entries.size() - 1 - offset; i >= 0 && page.size() < limit; --i)
        page.append(entries[i]);
    return Reply::json(page);
}

// What is left of one provider's budget: the demo's provider has a soft
// budget of 5 dollars; any other provider has none.
Reply usageRemaining(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString provider = query.queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded);
    if (provider.isEmpty())
        return detail(QStringLiteral("provider is required"), 422);
    qint64 tokens = 0;
    qint64 runs = 0;
    qint64 largest = 0;
    double cost = 0;
    for (const QJsonValue &entry : store.usageEntries()) {
        if (entry[QStringLiteral("provider")].toString() != provider)
            continue;
        const qint64 total = entry[QStringLiteral("total_tokens")].toInteger();
        tokens += total;
        largest = std::max(largest, total);
        cost += entry[QStringLiteral("cost_usd")].toDouble();
        ++runs;
    }
    QJsonObject reply{{QStringLiteral("provider"), provider}, {QStringLiteral("usage_to_date_usd"), cost},
        {QStringLiteral("hard_cap"), false}, {QStringLiteral("known_cost_entries"), runs},
        {QStringLiteral("unknown_cost_entries"), 0}, {QStringLiteral("partial_entries"), 0},
        {QStringLiteral("usage_to_date_tokens"), tokens}, {QStringLiteral("run_count"), runs},
        {QStringLiteral("largest_run_tokens"), largest}};
    if (provider == QLatin1String("demo")) {
        constexpr double budget = 5.0;
        reply.insert(QStringLiteral("budget_usd"), budget);
        reply.insert(QStringLiteral("remaining_usd"), budget - cost);
    }
    return Reply::json(reply);
}

} // namespace

void serveUsageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/usage/summary").always(signedIn(store, [store](const Request &request) {
        return usageSummary(*store, request);
    }));
    backend.on("GET", "/api/v1/usage/entries").always(signedIn(store, [store](const Request &request) {
        return usageEntries(*store, request);
    }));
    backend.on("GET", "/api/v1/usage/remaining").always(signedIn(store, [store](const Request &request) {
        return usageRemaining(*store, request);
    }));
}

} // namespace quorell::fake::demo
