/*
 * Reads and saves an account's place: the wyrle order, the last wyrle, entries per wyrle, thread
 * visits and the seen activity. PlaceState keeps entries and visits as maps while the wire has
 * arrays of objects, so small local records convert between the two. fetchPlace uses GET and
 * savePlace PUT on the same path, and both return the state decoded from the reply.
 */
#include "api/places/PlaceAPI.h"

#include "api/client/APIClient.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::PlaceAPI {

namespace {

// The wire's own elements of a place; each side uses only its direction.
struct Order
{
    // The order is written as one object of ids and time, but Response::fromJson reads it from two
    // top-level keys, so this record needs no fromJson.
    QStringList ids{};
    QDateTime at{};
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("ids", ids);
        w.always("at", at);
        return w.object();
    }
};

struct LastWyrle
{
    PlaceState::LastWyrle value{};
    static LastWyrle fromJson(const json::Reader &r)
    {
        // The outer braces build this wrapper, the inner ones the PlaceState value it holds.
        return {{.wyrleId = r.required<QString>("wyrle_id"),
            .device = r.optional<QString>("device"),
            .at = r.required<QDateTime>("at")}};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("wyrle_id", value.wyrleId);
        w.always("at", value.at);
        w.whenPresent("device", value.device);
        return w.object();
    }
};

struct Wyrle
{
    // The map key of PlaceState::wyrles, which on the wire is a member of the element itself.
    QString wyrleId{};
    PlaceState::Wyrle entry{};
    static Wyrle fromJson(const json::Reader &r)
    {
        // The three entry fields are independent of each other: a wyrle may come with a
        // last_visit_at and no last thread.
        return {.wyrleId = r.required<QString>("wyrle_id"),
            .entry = {.lastThreadId = r.optional<QString>("last_thread_id"),
                .lastThreadAt = r.optional<QDateTime>("last_thread_at"),
                .lastVisitAt = r.optional<QDateTime>("last_visit_at")}};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("wyrle_id", wyrleId);
        w.whenPresent("last_thread_id", entry.lastThreadId);
        w.whenPresent("last_thread_at", entry.lastThreadAt);
        w.whenPresent("last_visit_at", entry.lastVisitAt);
        return w.object();
    }
};

struct ThreadVisit
{
    QString threadId{};
    QDateTime visitedAt{};
    static ThreadVisit fromJson(const json::Reader &r)
    {
        return {.threadId = r.required<QString>("thread_id"), .visitedAt = r.required<QDateTime>("visited_at")};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("thread_id", threadId);
        w.always("visited_at", visitedAt);
        return w.object();
    }
};

struct Seen
{
    // The wire calls the stamped text "signature", while PlaceState simply holds it as value.
    PlaceState::Stamped<QString> value{};
    static Seen fromJson(const json::Reader &r)
    {
        return {{.value = r.required<QString>("signature"), .at = r.required<QDateTime>("at")}};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("signature", value.value);
        w.always("at", value.at);
        return w.object();
    }
};

APIRequestSpec placeSpec(HTTPMethod method)
{
    return {.path = QStringLiteral("/me/place"),
        .method = method,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

} // namespace

QJsonObject Body::toJson() const
{
    json::Writer w;
    // The order, last wyrle and seen activity are left out when the change does not set them.
    if (change.wyrleOrder)
        w.always("wyrle_order", Order{change.wyrleOrder->value, change.wyrleOrder->at});
    if (change.lastWyrle)
        w.always("last_wyrle", LastWyrle{*change.lastWyrle});
    QList<Wyrle> wyrles;
    // Key "w1" with only lastThreadId "t1" becomes {"wyrle_id": "w1", "last_thread_id": "t1"}.
    for (auto it = change.wyrles.cbegin(); it != change.wyrles.cend(); ++it)
        wyrles.append({it.key(), it.value()});
    // Written even when the change has no entries, then as an empty array; thread_visits does the
    // same.
    w.always("wyrles", wyrles);
    QList<ThreadVisit> visits;
    for (auto it = change.threadVisits.cbegin(); it != change.threadVisits.cend(); ++it)
        visits.append({it.key(), it.value()});
    w.always("thread_visits", visits);
    if (change.activitySeen)
        w.always("activity_seen", Seen{*change.activitySeen});
    return w.object();
}

Response Response::fromJson(const json::Reader &r)
{
    PlaceState state;
    // The time decides whether there is an order: without wyrle_order_at the list is not looked
    // at, and with it the list is required.
    if (const auto orderAt = r.optional<QDateTime>("wyrle_order_at"))
        state.wyrleOrder = PlaceState::Stamped<QStringList>{r.required<QStringList>("wyrle_order"), *orderAt};
    if (const auto last = r.optional<LastWyrle>("last_wyrle"))
        state.lastWyrle = last->value;
    // Both arrays are required, so a reply for a place with no entries still has to carry them.
    for (const Wyrle &wyrle : r.required<QList<Wyrle>>("wyrles"))
        state.wyrles.insert(wyrle.wyrleId, wyrle.entry);
    for (const ThreadVisit &visit : r.required<QList<ThreadVisit>>("thread_visits"))
        state.threadVisits.insert(visit.threadId, visit.visitedAt);
    if (const auto seen = r.optional<Seen>("activity_seen"))
        state.activitySeen = seen->value;
    return {std::move(state)};
}

APIRequestSpec readSpec()
{
    return placeSpec(HTTPMethod::get);
}

APIRequestSpec updateSpec()
{
    return placeSpec(HTTPMethod::put);
}

QCoro::Task<PlaceState> fetchPlace(QString accountId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = readSpec();
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    const Response reply = co_await client.request<Response>(spec, std::move(options), std::move(token));
    // reply is const, so the state is copied out of it.
    co_return PlaceState(reply.state);
}

QCoro::Task<PlaceState> savePlace(QString accountId, PlaceState change, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = updateSpec();
    // change is moved from here on; body owns it until the reply is in.
    const Body body{std::move(change)};
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    const Response reply = co_await client.request<Response>(spec, body, std::move(options), std::move(token));
    // The caller gets the state the server replied with, not the change it sent, so the two may
    // differ.
    co_return PlaceState(reply.state);
}

} // namespace quorell::PlaceAPI
