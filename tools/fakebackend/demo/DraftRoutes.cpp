/*
 * Serves GET, PUT and DELETE of a "/draft" path under each thread and each wyrle, all from the
 * store's one hash of drafts. A request is reduced to a slot made from the signed-in uid, the area
 * and the id in the path, and reading, writing and clearing then work on that slot alone. Writes
 * and clears both go through keptDemoDraft, which compares typing times, so a request that arrives
 * late leaves a later-typed stored draft as it is.
 */
#include "tools/fakebackend/demo/DraftRoutes.h"

#include "base/time/Iso8601.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <optional>

namespace quorell::fake::demo {

namespace {

using DemoDrafts = QHash<QString, QJsonObject>;

std::optional<QDateTime> demoDraftTime(const QJsonValue &value)
{
    return value.isString() ? iso8601::parse(value.toString()) : std::nullopt;
}

// The typing time has to parse, not just be a string, because writeDemoDraft dereferences the
// parsed time right after this check. The entries of "attachment_ids" are not looked at.
bool isDemoDraftBody(const QJsonObject &body)
{
    static const QStringList kinds{QStringLiteral("iphone"), QStringLiteral("ipad"), QStringLiteral("mac")};
    const QJsonValue kind = body[QStringLiteral("device_kind")];
    return body[QStringLiteral("text")].isString() && body[QStringLiteral("attachment_ids")].isArray()
        && body[QStringLiteral("device_id")].isString() && kind.isString() && kinds.contains(kind.toString())
        && demoDraftTime(body[QStringLiteral("typed_at")]);
}

// A stored draft typed after typedAt wins over the request.
std::optional<Reply> keptDemoDraft(const DemoDrafts &drafts, const QString &slot, const QDateTime &typedAt)
{
    const auto kept = drafts.constFind(slot);
    // Strictly later, so a request with the same time goes through and a repeated PUT is applied
    // again. With 10:00:05 stored, a request typed at 10:00:03 gets the stored draft back, while
    // one typed at 10:00:05 replaces it. The dereference relies on each stored draft having a
    // "typed_at" that parses.
    if (kept == drafts.cend() || !(*demoDraftTime((*kept)[QStringLiteral("typed_at")]) > typedAt))
        return std::nullopt;
    return Reply::json(QJsonObject{{QStringLiteral("applied"), false}, {QStringLiteral("draft"), *kept}});
}

Reply readDemoDraft(const DemoDrafts &drafts, const QString &slot)
{
    const auto kept = drafts.constFind(slot);
    return kept == drafts.cend() ? detail(QStringLiteral("Draft not found"), 404) : Reply::json(*kept);
}

Reply writeDemoDraft(DemoDrafts &drafts, const QString &slot, const Request &request)
{
    const QJsonObject body = request.json().object();
    if (!isDemoDraftBody(body))
        return detail(QStringLiteral("Invalid draft"), 422);
    if (auto kept = keptDemoDraft(drafts, slot, *demoDraftTime(body[QStringLiteral("typed_at")])))
        return std::move(*kept);
    QJsonObject draft;
    // Only the fields that were checked are stored; anything else in the body is dropped.
    for (const char *key : {"text", "attachment_ids", "device_id", "device_kind", "typed_at"})
        draft.insert(QLatin1String(key), body[QLatin1String(key)]);
    drafts.insert(slot, draft);
    return Reply::json(QJsonObject{{QStringLiteral("applied"), true}, {QStringLiteral("draft"), draft}});
}

Reply clearDemoDraft(DemoDrafts &drafts, const QString &slot, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const std::optional<QDateTime> typedAt =
        iso8601::parse(query.queryItemValue(QStringLiteral("typed_at"), QUrl::FullyDecoded));
    if (!typedAt)
        return detail(QStringLiteral("Invalid typed_at"), 422);
    if (auto kept = keptDemoDraft(drafts, slot, *typedAt))
        return std::move(*kept);
    // Removing an empty slot does nothing, so clearing twice also answers "applied" true.
    drafts.remove(slot);
    return Reply::json(QJsonObject{{QStringLiteral("applied"), true}});
}

} // namespace

void serveDraftRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    for (const QString &area : {QStringLiteral("threads"), QStringLiteral("wyrles")}) {
        const QByteArray path = "/api/v1/" + area.toLatin1() + "/{id}/draft";
        // Captures by value, since the handlers run long after the loop's area is gone.
        const auto slotOf = [area, store](const Request &request) {
            return DemoStore::draftSlot(signedInUid(*store, request), area,
                request.pathParams.value(QStringLiteral("id")));
        };
        backend.on("GET", path).always(signedIn(store, [store, slotOf](const Request &request) {
            return readDemoDraft(store->drafts(), slotOf(request));
        }));
        backend.on("PUT", path).always(signedIn(store, [store, slotOf](const Request &request) {
            return writeDemoDraft(store->drafts(), slotOf(request), request);
        }));
        backend.on("DELETE", path).always(signedIn(store, [store, slotOf](const Request &request) {
            return clearDemoDraft(store->drafts(), slotOf(request), request);
        }));
    }
}

} // namespace quorell::fake::demo
