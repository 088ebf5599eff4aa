/*
 * Makes a demo copy of an approved asset for a connected app and remembers the reply under the
 * request's idempotency key. A request passes the key check, the lookup of an earlier reply, and
 * then the checks of the asset and the app; only after these does anything change. The new copy
 * goes into the assets' export lists, which this code shares with its caller, while the keys and
 * the counter stay with the route's handler.
 */
#include "tools/fakebackend/demo/AssetAppSendRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The copies made so far, by the key they were asked under.
struct DemoAppSends
{
    // Holds successful replies only, so a key whose request was refused can be used again once the
    // cause is gone.
    QHash<QByteArray, QJsonObject> replyByKey;
    int made = 0;
};

Reply demoAppSend(DemoAssets &assets, DemoAppSends &sends, const Request &request)
{
    const QByteArray key = request.header("Idempotency-Key");
    if (key.isEmpty())
        return detail(QStringLiteral("An Idempotency-Key is required."), 400);
    // Asked again: the copy made the first time, whether or not its answer arrived.
    if (const auto earlier = sends.replyByKey.constFind(key); earlier != sends.replyByKey.cend())
        return Reply::json(*earlier);

    // Reached with a new key only: a repeated key has its answer by now, even if the asset has
    // lost its approval since.
    const QString assetId = request.pathParams.value(QStringLiteral("id"));
    const auto asset = assets.byId.constFind(assetId);
    if (asset == assets.byId.cend())
        return detail(QStringLiteral("Asset not found"), 404);
    if (asset->value(QStringLiteral("status")).toString() != u"approved")
        return detail(QStringLiteral("Only an approved asset can be sent."), 409);
    const QString app = request.json().object().value(QStringLiteral("app")).toString();
    if (app != u"notion" && app != u"google_docs" && app != u"google_slides")
        return detail(QStringLiteral("This app can't take a copy."), 422);

    // Counted up after the last check, so a refused request uses no number. The first copy gets
    // "0001" and an id ending in 000051000001; the counter runs across all assets, which keeps the
    // ids apart.
    const QString number = QString::number(++sends.made).rightJustified(4, QLatin1Char('0'));
    const QString copyId = QStringLiteral("e4a0c0de-0002-4d00-8000-00005100") + number;
    const QString url = app == u"notion" ? QStringLiteral("https://www.notion.so/demo/studio-copy-") + number
                                         : QStringLiteral("https://docs.google.com/document/d/demo-copy-") + number;
    // The first copy of an asset creates its list here, and prepending keeps the newest copy
    // first.
    assets.appExportsByAssetId[assetId].prepend(QJsonObject{
        {QStringLiteral("id"), copyId},
        {QStringLiteral("app"), app},
        {QStringLiteral("external_url"), url},
        {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("created_by_name"), QStringLiteral("Demo User")},
        {QStringLiteral("created_by_you"), true},
        {QStringLiteral("source_changed"), false},
        {QStringLiteral("disconnected"), false},
    });
    const QJsonObject reply{{QStringLiteral("status"), QStringLiteral("sent")}, {QStringLiteral("app"), app},
        {QStringLiteral("external_url"), url}};
    // Without this entry a repeat of the request would make a second copy.
    sends.replyByKey.insert(key, reply);
    return Reply::json(reply);
}

} // namespace

void serveAssetAppSendRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    // One record of sends per registration, kept alive by the handler that captures it.
    const auto sends = std::make_shared<DemoAppSends>();
    backend.on("POST", "/api/v1/assets/{id}/app-sends").always(signedIn(store, [assets, sends](const Request &request) {
        return demoAppSend(*assets, *sends, request);
    }));
}

} // namespace quorell::fake::demo
