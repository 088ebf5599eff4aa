#include "tools/fakebackend/demo/AssetDemoSeed.h"

#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void seedDemoAsset(DemoStore &store, DemoAssets &assets, const QDateTime &now)
{
    const QString assetId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");
    const QString threadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const QString at = now.toUTC().toString(Qt::ISODate);
    assets.byId.insert(assetId,
        QJsonObject{
            {QStringLiteral("id"), assetId},
            {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("type"), QStringLiteral("design_mockup")},
            {QStringLiteral("title"), QStringLiteral("Planning board layout")},
            {QStringLiteral("status"), QStringLiteral("draft")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
            {QStringLiteral("created_by_is_agent"), true},
            {QStringLiteral("version_number"), 2},
            {QStringLiteral("file_count"), 3},
            {QStringLiteral("created_at"), at},
            {QStringLiteral("updated_at"), at},
        });
    // After the thread's messages so far: the asset was made today.
    store.appendThreadEvent(QJsonObject{
        {QStringLiteral("event_id"), QStringLiteral("f1a2b3c4-9001-4d00-8000-000000009001")},
        {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("event_type"), QStringLiteral("asset.created")},
        {QStringLiteral("payload"),
            QJsonObject{
                {QStringLiteral("asset_id"), assetId},
                {QStringLiteral("asset_type"), QStringLiteral("design_mockup")},
                {QStringLiteral("asset_title"), QStringLiteral("Planning board layout")},
                {QStringLiteral("asset_status"), QStringLiteral("draft")},
            }},
        {QStringLiteral("created_at"), at},
    });
}

} // namespace quorell::fake::demo
