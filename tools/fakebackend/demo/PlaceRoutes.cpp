#include "tools/fakebackend/demo/PlaceRoutes.h"

#include "base/time/Iso8601.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>

#include <optional>

namespace quorell::fake::demo {

namespace {

const QString kAt = QStringLiteral("at");
const QString kWyrleOrder = QStringLiteral("wyrle_order");
const QString kWyrleOrderAt = QStringLiteral("wyrle_order_at");
const QString kWyrles = QStringLiteral("wyrles");
const QString kWyrleId = QStringLiteral("wyrle_id");
const QString kLastThreadId = QStringLiteral("last_thread_id");
const QString kLastThreadAt = QStringLiteral("last_thread_at");
const QString kLastVisitAt = QStringLiteral("last_visit_at");
const QString kThreadVisits = QStringLiteral("thread_visits");
const QString kThreadId = QStringLiteral("thread_id");
const QString kVisitedAt = QStringLiteral("visited_at");

// Thrown at the first member of a change that the backend would refuse.
struct UnreadableChange
{
};

std::optional<QDateTime> stamp(const QJsonValue &value)
{
    return value.isString() ? iso8601::parse(value.toString()) : std::nullopt;
}

QDateTime requiredStamp(const QJsonValue &value)
{
    const std::optional<QDateTime> parsed = stamp(value);
    if (!parsed)
        throw UnreadableChange{};
    return *parsed;
}

// An absent or null time, or one that is there and readable.
void requireOptionalStamp(const QJsonValue &value)
{
    if (!value.isUndefined() && !value.isNull())
        requiredStamp(value);
}

QJsonObject requiredObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw UnreadableChange{};
    return value.toObject();
}

QString requiredString(const QJsonValue &value)
{
    if (!value.isString())
        throw UnreadableChange{};
    return value.toString();
}

// incoming's time is strictly later than held's; an absent held time is the distant past.
bool isLater(const QJsonValue &incoming, const QJsonValue &held)
{
    const std::optional<QDateTime> in = stamp(incoming);
    const std::optional<QDateTime> before = stamp(held);
    return in && (!before || *in > *before);
}

// The elements of a list of objects by their id; a later element replaces an earlier one.
QMap<QString, QJsonObject> byId(const QJsonValue &list, const QString &idKey)
{
    if (!list.isArray())
        throw UnreadableChange{};
    QMap<QString, QJsonObject> elements;
    for (const QJsonValue &element : list.toArray()) {
        const QJsonObject object = requiredObject(element);
        elements.insert(requiredString(object[idKey]), object);
    }
    return elements;
}

QJsonArray listOf(const QMap<QString, QJsonObject> &elements)
{
    QJsonArray list;
    for (const QJsonObject &element : elements)
        list.append(element);
    return list;
}

// A stamped object of the change ({.., "at"}) replaces the held one when strictly later.
void mergeStamped(QJsonObject &place, const QJsonObject &change, const QString &key, const QStringList &members)
{
    if (!change.contains(key))
        return;
    const QJsonObject incoming = requiredObject(change[key]);
    requiredStamp(incoming[kAt]);
    for (const QString &member : members)
        requiredString(incoming[member]);
    if (isLater(incoming[kAt], place.value(key).toObject().value(kAt)))
        place.insert(key, incoming);
}

void mergeOrder(QJsonObject &place, const QJsonObject &change)
{
    if (!change.contains(kWyrleOrder))
        return;
    const QJsonObject incoming = requiredObject(change[kWyrleOrder]);
    const QJsonValue ids = incoming[QStringLiteral("ids")];
    if (!ids.isArray())
        throw UnreadableChange{};
    for (const QJsonValue &id : ids.toArray())
        requiredString(id);
    requiredStamp(incoming[kAt]);
    if (isLater(incoming[kAt], place.value(kWyrleOrderAt))) {
        place.insert(kWyrleOrder, ids);
        place.insert(kWyrleOrderAt, incoming[kAt]);
    }
}

void mergeWyrles(QJsonObject &place, const QJsonObject &change)
{
    QMap<QString, QJsonObject> held = byId(place.value(kWyrles), kWyrleId);
    const QMap<QString, QJsonObject> incoming = byId(change[kWyrles], kWyrleId);
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        const QJsonObject &in = it.value();
        if (in.contains(kLastThreadId) && !in[kLastThreadId].isNull())
            requiredString(in[kLastThreadId]);
        requireOptionalStamp(in[kLastThreadAt]);
        requireOptionalStamp(in[kLastVisitAt]);

        QJsonObject entry = held.value(it.key(), QJsonObject{{kWyrleId, it.key()}});
        // The thread and its stamp travel as a pair.
        if (isLater(in[kLastThreadAt], entry.value(kLastThreadAt))) {
            if (in[kLastThreadId].isString())
                entry.insert(kLastThreadId, in[kLastThreadId]);
            else
                entry.remove(kLastThreadId);
            entry.insert(kLastThreadAt, in[kLastThreadAt]);
        }
        if (isLater(in[kLastVisitAt], entry.value(kLastVisitAt)))
            entry.insert(kLastVisitAt, in[kLastVisitAt]);
        held.insert(it.key(), entry);
    }
    place.insert(kWyrles, listOf(held));
}

void mergeThreadVisits(QJsonObject &place, const QJsonObject &change)
{
    QMap<QString, QJsonObject> held = byId(place.value(kThreadVisits), kThreadId);
    const QMap<QString, QJsonObject> incoming = byId(change[kThreadVisits], kThreadId);
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        requiredStamp(it.value()[kVisitedAt]);
        if (isLater(it.value()[kVisitedAt], held.value(it.key()).value(kVisitedAt)))
            held.insert(it.key(), it.value());
    }
    place.insert(kThreadVisits, listOf(held));
}

// The held place with a change of a "PUT" body taken in; nothing when the
// body is no readable change.
std::optional<QJsonObject> mergedPlace(QJsonObject place, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject change = document.object();
    try {
        mergeOrder(place, change);
        mergeStamped(place, change, QStringLiteral("last_wyrle"), {kWyrleId});
        mergeStamped(place, change, QStringLiteral("activity_seen"), {QStringLiteral("signature")});
        mergeWyrles(place, change);
        mergeThreadVisits(place, change);
    } catch (const UnreadableChange &) {
        return std::nullopt;
    }
    return place;
}

} // namespace

void servePlaceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/me/place").always(signedIn(store, [store](const Request &) {
        return Reply::json(store->place());
    }));
    backend.on("PUT", "/api/v1/me/place").always(signedIn(store, [store](const Request &request) {
        const std::optional<QJsonObject> merged = mergedPlace(store->place(), request.body);
        if (!merged)
            return detail(QStringLiteral("The place change is not readable."), 422);
        store->setPlace(*merged);
        return Reply::json(*merged);
    }));
}

} // namespace quorell::fake::demo
