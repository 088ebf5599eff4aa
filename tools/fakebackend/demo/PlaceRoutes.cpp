/*
 * Keeps each signed-in user's place in the store and merges changes into it by time stamp. A PUT
 * runs its body through mergedPlace, which passes a copy of the held place through the merge
 * functions in turn; they check what arrives and take it over only where its stamp is strictly
 * later. Only a fully merged copy is stored and sent back, so a member that fails a check leaves
 * the held place as it was.
 */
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

// The members of a place on the wire.
namespace placekey {
const QString at = QStringLiteral("at");
const QString wyrleOrder = QStringLiteral("wyrle_order");
const QString wyrleOrderAt = QStringLiteral("wyrle_order_at");
const QString wyrles = QStringLiteral("wyrles");
const QString wyrleId = QStringLiteral("wyrle_id");
const QString lastThreadId = QStringLiteral("last_thread_id");
const QString lastThreadAt = QStringLiteral("last_thread_at");
const QString lastVisitAt = QStringLiteral("last_visit_at");
const QString threadVisits = QStringLiteral("thread_visits");
const QString threadId = QStringLiteral("thread_id");
const QString visitedAt = QStringLiteral("visited_at");
} // namespace placekey

// Thrown at the first member of a change that the backend would refuse.
struct UnreadableChange
{};

std::optional<QDateTime> wireStamp(const QJsonValue &value)
{
    return value.isString() ? iso8601::parse(value.toString()) : std::nullopt;
}

QDateTime requiredStamp(const QJsonValue &value)
{
    const std::optional<QDateTime> parsed = wireStamp(value);
    if (!parsed)
        throw UnreadableChange{};
    return *parsed;
}

// An absent or null time, or one that is there and readable.
void requireOptionalStamp(const QJsonValue &value)
{
    // On a const QJsonObject, reading a missing key gives an undefined value, so a left-out member
    // passes here.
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
    const std::optional<QDateTime> in = wireStamp(incoming);
    const std::optional<QDateTime> before = wireStamp(held);
    // Equal stamps don't count as later, so sending the same change twice alters nothing more. An
    // unreadable incoming time is never later.
    return in && (!before || *in > *before);
}

// The elements of a list of objects by their id; a later element replaces an earlier one.
QMap<QString, QJsonObject> elementsById(const QJsonValue &list, const QString &idKey)
{
    // A missing list is refused too, so a change has to carry both wyrles and thread_visits, if
    // only as empty arrays; the other parts may be left out.
    if (!list.isArray())
        throw UnreadableChange{};
    QMap<QString, QJsonObject> elements;
    for (const QJsonValue &element : list.toArray()) {
        const QJsonObject object = requiredObject(element);
        elements.insert(requiredString(object[idKey]), object);
    }
    return elements;
}

QJsonArray elementList(const QMap<QString, QJsonObject> &elements)
{
    // QMap iterates in key order, so the list comes out sorted by id, not in the order the
    // elements were sent.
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
    // Checked even when the held object turns out newer: a malformed change is refused whatever
    // its age.
    requiredStamp(incoming[placekey::at]);
    for (const QString &member : members)
        requiredString(incoming[member]);
    // The incoming object goes in whole, along with any members the checks above don't name.
    if (isLater(incoming[placekey::at], place.value(key).toObject().value(placekey::at)))
        place.insert(key, incoming);
}

void mergeOrder(QJsonObject &place, const QJsonObject &change)
{
    if (!change.contains(placekey::wyrleOrder))
        return;
    const QJsonObject incoming = requiredObject(change[placekey::wyrleOrder]);
    const QJsonValue ids = incoming[QStringLiteral("ids")];
    if (!ids.isArray())
        throw UnreadableChange{};
    for (const QJsonValue &id : ids.toArray())
        requiredString(id);
    requiredStamp(incoming[placekey::at]);
    // The change nests ids and at in one object, but the place holds them as two members, so both
    // are replaced together to keep the stamp true to its list.
    if (isLater(incoming[placekey::at], place.value(placekey::wyrleOrderAt))) {
        place.insert(placekey::wyrleOrder, ids);
        place.insert(placekey::wyrleOrderAt, incoming[placekey::at]);
    }
}

void mergeWyrles(QJsonObject &place, const QJsonObject &change)
{
    QMap<QString, QJsonObject> held = elementsById(place.value(placekey::wyrles), placekey::wyrleId);
    const QMap<QString, QJsonObject> incoming = elementsById(change[placekey::wyrles], placekey::wyrleId);
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        const QJsonObject &in = it.value();
        // Null is allowed: with a later last_thread_at it clears the held thread.
        if (in.contains(placekey::lastThreadId) && !in[placekey::lastThreadId].isNull())
            requiredString(in[placekey::lastThreadId]);
        requireOptionalStamp(in[placekey::lastThreadAt]);
        requireOptionalStamp(in[placekey::lastVisitAt]);

        // A wyrle not held yet starts with its id alone, and is listed even if the change brings
        // no times for it.
        QJsonObject entry = held.value(it.key(), QJsonObject{{placekey::wyrleId, it.key()}});
        // The thread and its stamp travel as a pair.
        if (isLater(in[placekey::lastThreadAt], entry.value(placekey::lastThreadAt))) {
            // An id left out or null means no thread, so the member goes while its stamp stays,
            // and an older change can't bring the former thread back.
            if (in[placekey::lastThreadId].isString())
                entry.insert(placekey::lastThreadId, in[placekey::lastThreadId]);
            else
                entry.remove(placekey::lastThreadId);
            entry.insert(placekey::lastThreadAt, in[placekey::lastThreadAt]);
        }
        // Judged apart from the thread: if both are held at 10:00 and the change says 09:00 for
        // the thread and 11:00 for the visit, only the visit moves.
        if (isLater(in[placekey::lastVisitAt], entry.value(placekey::lastVisitAt)))
            entry.insert(placekey::lastVisitAt, in[placekey::lastVisitAt]);
        held.insert(it.key(), entry);
    }
    place.insert(placekey::wyrles, elementList(held));
}

void mergeThreadVisits(QJsonObject &place, const QJsonObject &change)
{
    QMap<QString, QJsonObject> held = elementsById(place.value(placekey::threadVisits), placekey::threadId);
    const QMap<QString, QJsonObject> incoming = elementsById(change[placekey::threadVisits], placekey::threadId);
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        // Unlike in a wyrle entry, the time is required here, and a later visit replaces the whole
        // element.
        requiredStamp(it.value()[placekey::visitedAt]);
        // held.value gives an empty object for a thread not yet held, so its first visit counts as
        // later.
        if (isLater(it.value()[placekey::visitedAt], held.value(it.key()).value(placekey::visitedAt)))
            held.insert(it.key(), it.value());
    }
    place.insert(placekey::threadVisits, elementList(held));
}

// The held place with a change of a "PUT" body taken in; nothing when the
// body is no readable change.
std::optional<QJsonObject> mergedPlace(QJsonObject place, const QByteArray &body)
{
    // A body that fails to parse gives a null document, which is no object either.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject change = document.object();
    try {
        mergeOrder(place, change);
        mergeStamped(place, change, QStringLiteral("last_wyrle"), {placekey::wyrleId});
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
    backend.on("GET", "/api/v1/me/place").always(signedIn(store, [store](const Request &request) {
        return Reply::json(store->place(signedInUid(*store, request)));
    }));
    backend.on("PUT", "/api/v1/me/place").always(signedIn(store, [store](const Request &request) {
        const QString uid = signedInUid(*store, request);
        const std::optional<QJsonObject> merged = mergedPlace(store->place(uid), request.body);
        if (!merged)
            return detail(QStringLiteral("The place change is not readable."), 422);
        store->setPlace(uid, *merged);
        // The reply carries the merge result, so a sender whose change was older gets the newer
        // held values back.
        return Reply::json(*merged);
    }));
}

} // namespace quorell::fake::demo
