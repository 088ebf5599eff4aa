/*
 * Serves token and cost usage from one fixed list of records: a summary with totals and a paged
 * listing. The list is built once, when the routes are set up, by appending a few freshly dated
 * records to the ones the store is seeded with, and both handlers hold a copy of it. The summary
 * filters by date and wyrle and then adds up, so it does not depend on the order of the list. The
 * listing does: it walks from the back and takes the last record as the newest.
 */
#include "tools/fakebackend/demo/UsageRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <optional>

namespace quorell::fake::demo {

namespace {

// This month's records, dated when the backend starts: one billed through a
// provider, one another runtime ran on this computer, one covered by a
// subscription.
QJsonArray recentUsageEntries(const DemoStore &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Counts back from the one `now` above, so the gaps between the records are exact: with a
    // start at 10:00 UTC, at(12) gives 09:48 and at(4) gives 09:56. The records below go from
    // oldest to newest, an order usageEntries relies on.
    const auto at = [&now](int minutesAgo) { return now.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs); };
    const QString user = store.userId();
    return QJsonArray{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("f0a1b2c3-6430-4d00-8000-000064300011")},
            {QStringLiteral("user_id"), user}, {QStringLiteral("provider"), QStringLiteral("openai")},
            {QStringLiteral("model"), QStringLiteral("gpt-5-mini")}, {QStringLiteral("prompt_tokens"), 1200},
            {QStringLiteral("completion_tokens"), 345}, {QStringLiteral("total_tokens"), 1545},
            {QStringLiteral("cost_usd"), 0.0123}, {QStringLiteral("executor"), QStringLiteral("quorell")},
            {QStringLiteral("billing_provider"), QStringLiteral("openai")},
            {QStringLiteral("billing_model"), QStringLiteral("gpt-5-mini")},
            {QStringLiteral("usage_source"), QStringLiteral("provider_billed")},
            {QStringLiteral("cost_source"), QStringLiteral("provider_billed")},
            {QStringLiteral("completeness"), QStringLiteral("complete")}, {QStringLiteral("created_at"), at(12)}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("f0a1b2c3-6430-4d00-8000-000064300012")},
            {QStringLiteral("user_id"), user}, {QStringLiteral("provider"), QStringLiteral("openclaw")},
            {QStringLiteral("model"), QStringLiteral("local-model")}, {QStringLiteral("prompt_tokens"), 800},
            {QStringLiteral("completion_tokens"), 200}, {QStringLiteral("total_tokens"), 1000},
            {QStringLiteral("executor"), QStringLiteral("openclaw")},
            {QStringLiteral("usage_source"), QStringLiteral("runtime_reported")},
            {QStringLiteral("cost_source"), QStringLiteral("local")},
            {QStringLiteral("completeness"), QStringLiteral("complete")}, {QStringLiteral("created_at"), at(8)}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("f0a1b2c3-6430-4d00-8000-000064300013")},
            {QStringLiteral("user_id"), user}, {QStringLiteral("provider"), QStringLiteral("anthropic")},
            {QStringLiteral("model"), QStringLiteral("sonnet")}, {QStringLiteral("prompt_tokens"), 2000},
            {QStringLiteral("completion_tokens"), 500}, {QStringLiteral("total_tokens"), 2500},
            {QStringLiteral("executor"), QStringLiteral("claude_agent")},
            {QStringLiteral("usage_source"), QStringLiteral("runtime_reported")},
            {QStringLiteral("cost_source"), QStringLiteral("subscription_bundled")},
            {QStringLiteral("completeness"), QStringLiteral("partial")}, {QStringLiteral("created_at"), at(4)}},
    };
}

// The seeded records, then this month's.
QJsonArray demoUsageEntries(const DemoStore &store, const QJsonArray &recent)
{
    // Seeded records stay in front, because usageEntries reads this array backwards and must meet
    // the recent ones first.
    QJsonArray all = store.usageEntries();
    for (const QJsonValue &entry : recent)
        all.append(entry);
    return all;
}

// A bound of the query: nothing when absent; an unreadable one is an error.
struct UsageBound
{
    // Tells apart the two cases in which `at` is empty: true with no `at` means no bound was asked
    // for, false means the text could not be read.
    bool valid = true;
    std::optional<QDateTime> at;
};

// Gives the default UsageBound when the key is absent. A key that is there with no value counts as
// unreadable, since an empty text is no date, and so leads to a 422.
UsageBound usageBound(const QUrlQuery &query, const QString &key)
{
    if (!query.hasQueryItem(key))
        return {};
    const QDateTime at = QDateTime::fromString(query.queryItemValue(key, QUrl::FullyDecoded), Qt::ISODateWithMs);
    return at.isValid() ? UsageBound{true, at} : UsageBound{false, std::nullopt};
}

// The totals of the entries within the bounds and of the wyrle, when named.
// A window not given reaches from the first entry to the last.
Reply usageSummary(const QJsonArray &entries, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const UsageBound start = usageBound(query, QStringLiteral("start_date"));
    const UsageBound end = usageBound(query, QStringLiteral("end_date"));
    // Both bounds are checked before anything is added up, so one bad date refuses the whole
    // request instead of widening the window.
    if (!start.valid || !end.valid)
        return detail(QStringLiteral("Dates must be ISO 8601"), 422);
    // Empty when the query names no wyrle, which turns the filter off. The recent records carry no
    // "wyrle_id", so naming a wyrle leaves them out of the totals.
    const QString wyrleId = query.queryItemValue(QStringLiteral("wyrle_id"), QUrl::FullyDecoded);

    qint64 prompt = 0;
    qint64 completion = 0;
    qint64 total = 0;
    qint64 count = 0;
    qint64 unknownCost = 0;
    qint64 bundled = 0;
    qint64 local = 0;
    qint64 partial = 0;
    double cost = 0;
    QDateTime first;
    QDateTime last;
    for (const QJsonValue &entry : entries) {
        const QDateTime at = QDateTime::fromString(entry[QStringLiteral("created_at")].toString(), Qt::ISODateWithMs);
        // Both bounds are inclusive: an entry dated exactly at the start or the end is counted.
        if ((start.at && at < *start.at) || (end.at && at > *end.at)
            || (!wyrleId.isEmpty() && entry[QStringLiteral("wyrle_id")].toString() != wyrleId))
            continue;
        // A missing number reads as 0, so an entry without "cost_usd" still adds its tokens and
        // counts as a message. The three recent records alone give 4000 prompt, 1045 completion
        // and 5045 total tokens, at a cost of 0.0123.
        prompt += entry[QStringLiteral("prompt_tokens")].toInteger();
        completion += entry[QStringLiteral("completion_tokens")].toInteger();
        total += entry[QStringLiteral("total_tokens")].toInteger();
        cost += entry[QStringLiteral("cost_usd")].toDouble();
        const QString costSource = entry[QStringLiteral("cost_source")].toString();
        // The comparisons add 1 or 0. An entry has one cost source at most, so it is never both
        // bundled and local.
        bundled += costSource == QLatin1String("subscription_bundled");
        local += costSource == QLatin1String("local");
        // Unknown takes both a missing cost and a missing source. An entry with a source is
        // therefore never counted here as well as in `bundled` or `local`, which keeps the
        // subtraction for "known_cost_entries" from going below zero.
        unknownCost += !entry[QStringLiteral("cost_usd")].isDouble() && costSource.isEmpty();
        // An entry that says nothing of its completeness counts as complete.
        partial +=
            entry[QStringLiteral("completeness")].toString(QStringLiteral("complete")) != QLatin1String("complete");
        ++count;
        // Compared entry by entry rather than taken from the ends of the array, so the reported
        // window is right whatever order the entries come in.
        if (!first.isValid() || at < first)
            first = at;
        if (!last.isValid() || at > last)
            last = at;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A bound from the query wins, then the outermost entry counted, then the present time. With
    // no entry and no bounds, both ends are the same `now`, an empty window.
    const QDateTime from = start.at.value_or(first.isValid() ? first : now);
    const QDateTime to = end.at.value_or(last.isValid() ? last : now);
    // The known entries are what remains after the other three kinds: for the three recent
    // records, 3 - 0 - 1 - 1 = 1, the one billed through the provider. Dates go out in UTC
    // whatever offset the query used.
    return Reply::json(QJsonObject{{QStringLiteral("total_tokens"), total}, {QStringLiteral("total_cost_usd"), cost},
        {QStringLiteral("prompt_tokens"), prompt}, {QStringLiteral("completion_tokens"), completion},
        {QStringLiteral("message_count"), count},
        {QStringLiteral("known_cost_entries"), count - unknownCost - bundled - local},
        {QStringLiteral("unknown_cost_entries"), unknownCost},
        {QStringLiteral("subscription_bundled_entries"), bundled}, {QStringLiteral("local_entries"), local},
        {QStringLiteral("partial_entries"), partial},
        {QStringLiteral("start_date"), from.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("end_date"), to.toUTC().toString(Qt::ISODateWithMs)}});
}

// A page of the entries, newest first.
Reply usageEntries(const QJsonArray &entries, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    bool limitOk = false;
    bool offsetOk = false;
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    const int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&offsetOk);
    // Both parameters are required: a missing one is an empty text, which toInt refuses, and so
    // ends in the 422 too.
    if (!limitOk || !offsetOk || limit < 1 || offset < 0)
        return detail(QStringLiteral("limit must be positive and offset not negative"), 422);
    QJsonArray page;
    // Steps back from the end, skipping `offset` entries: of 5 entries, offset 1 and limit 2 give
    // those at index 3 and 2. An offset at or past the size starts below zero and gives an empty
    // page, which is why the index must be signed.
    for (qsizetype i = entries.size() - 1 - offset; i >= 0 && page.size() < limit; --i)
        page.append(entries[i]);
    return Reply::json(page);
}

} // namespace

QJsonArray serveUsageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // Built once and captured by value, so pages and totals agree from one request to the next,
    // and the array returned below holds the same records.
    const QJsonArray entries = demoUsageEntries(*store, recentUsageEntries(*store));
    backend.on("GET", "/api/v1/usage/summary").always(signedIn(store, [entries](const Request &request) {
        return usageSummary(entries, request);
    }));
    backend.on("GET", "/api/v1/usage/entries").always(signedIn(store, [entries](const Request &request) {
        return usageEntries(entries, request);
    }));
    return entries;
}

} // namespace quorell::fake::demo
