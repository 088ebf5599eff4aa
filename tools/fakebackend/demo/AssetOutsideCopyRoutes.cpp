/*
 * Seeds one share link and one app export for a single asset, then serves the two lists and the
 * revoking of links. Both lists sit in one shared object, so a link removed by a revoke is gone
 * from the next listing. The exports are only read and stay as seeded.
 */
#include "tools/fakebackend/demo/AssetOutsideCopyRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The one asset with copies. The list routes compare the path's id with it and answer any other
// id, known or not, with an empty array rather than a 404.
const QString outsideCopyAssetId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");

// The state behind all three handlers, which share one instance per call of the serving function.
struct OutsideCopies
{
    QJsonArray links;
    QJsonArray appExports;
};

} // namespace

void serveAssetOutsideCopyRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, const QDateTime &now)
{
    const auto copies = std::make_shared<OutsideCopies>();
    // One day back, while the link expires six days ahead: with now on the 10th, it was made on
    // the 9th and ends on the 16th.
    const QString madeAt = now.toUTC().addDays(-1).toString(Qt::ISODate);
    copies->links.append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("5a4e11c0-0001-4c00-8000-000000000001")},
        {QStringLiteral("allow_download"), true},
        {QStringLiteral("file_count"), 2},
        {QStringLiteral("created_at"), madeAt},
        {QStringLiteral("expires_at"), now.toUTC().addDays(6).toString(Qt::ISODate)},
        {QStringLiteral("created_by_name"), QStringLiteral("Demo User")},
        {QStringLiteral("created_by_you"), true},
        {QStringLiteral("can_revoke"), true},
        {QStringLiteral("source_changed"), true},
    });
    copies->appExports.append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("e4a0c0de-0001-4d00-8000-000000000001")},
        {QStringLiteral("app"), QStringLiteral("notion")},
        {QStringLiteral("external_url"), QStringLiteral("https://www.notion.so/planning-board-layout")},
        {QStringLiteral("created_at"), madeAt},
        {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
        {QStringLiteral("created_by_you"), false},
        {QStringLiteral("source_changed"), false},
        {QStringLiteral("disconnected"), false},
    });

    backend.on("GET", "/api/v1/assets/{id}/external-shares").always(signedIn(store, [copies](const Request &request) {
        const bool seeded = request.pathParams.value(QStringLiteral("id")) == outsideCopyAssetId;
        return Reply::json(seeded ? copies->links : QJsonArray());
    }));
    backend.on("POST", "/api/v1/external-shares/{id}/revoke").always(signedIn(store, [copies](const Request &request) {
        const QString shareId = request.pathParams.value(QStringLiteral("id"));
        // Goes by index because removal needs one. Returning right after the removal means the
        // shifted positions are never walked.
        for (qsizetype i = 0; i < copies->links.size(); ++i) {
            if (copies->links.at(i).toObject().value(QStringLiteral("id")).toString() != shareId)
                continue;
            copies->links.removeAt(i);
            return Reply::json(QJsonObject{{QStringLiteral("id"), shareId}, {QStringLiteral("state"), QStringLiteral("revoked")}});
        }
        // Also the answer when the same link is revoked a second time, as the first call took it
        // off the list.
        return detail(QStringLiteral("Share not found"), 404);
    }));
    backend.on("GET", "/api/v1/assets/{id}/app-exports").always(signedIn(store, [copies](const Request &request) {
        const bool seeded = request.pathParams.value(QStringLiteral("id")) == outsideCopyAssetId;
        return Reply::json(seeded ? copies->appExports : QJsonArray());
    }));
}

} // namespace quorell::fake::demo
