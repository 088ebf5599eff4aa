/*
 * Seeds one approved implementation brief with a single markdown file. The asset's record, its
 * file list and the file's bytes go into three separate maps: the asset id joins the first two,
 * and the file id leads from the list to the bytes. The brief itself travels as JSON text inside
 * the record's description, and the markdown file is a shorter text of its own, not made from that
 * JSON.
 */
#include "tools/fakebackend/demo/AssetBriefDemoSeed.h"

#include "tools/fakebackend/demo/AssetRoutes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The brief is filed under these two ids; nothing here checks that such a wyrle or thread exists,
// so a change to either has to be made wherever else the id is used.
const QString demoBriefWyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoBriefThreadId = QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003");

// Values are strings even when they are numbers, as with "10" for radius.card.
QJsonObject demoBriefToken(const QString &name, const QString &value)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}

// Builds the structured brief as text, because the record's description is a string and not an
// object. Source assets are given by title and type without ids, and the component tree is one
// string whose line breaks and box characters draw the nesting.
QByteArray demoBriefJson()
{
    const QJsonObject brief{
        {QStringLiteral("summary"),
            QStringLiteral("Rebuild the checkout summary card so totals, discounts and the pay button read at a glance "
                           "on every window size.")},
        {QStringLiteral("source_assets"),
            QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Checkout mockup")},
                           {QStringLiteral("type"), QStringLiteral("design_mockup")}},
                QJsonObject{{QStringLiteral("title"), QStringLiteral("Conversion by step, last quarter")},
                    {QStringLiteral("type"), QStringLiteral("chart")}}}},
        {QStringLiteral("component_tree"),
            QStringLiteral("CheckoutSummary\n├── LineItems\n│   └── LineItemRow\n├── DiscountField\n└── PayButton")},
        {QStringLiteral("acceptance_criteria"),
            QJsonArray{QStringLiteral("Totals update as soon as a discount is applied."),
                QStringLiteral("The pay button stays visible without scrolling at 820 by 620."),
                QStringLiteral("Every control can be reached with the keyboard.")}},
        {QStringLiteral("target"),
            QJsonObject{{QStringLiteral("platform"), QStringLiteral("Web")},
                {QStringLiteral("framework"), QStringLiteral("React")},
                {QStringLiteral("repo"), QStringLiteral("shop/storefront")},
                {QStringLiteral("path_hint"), QStringLiteral("src/checkout/")}}},
        {QStringLiteral("design_tokens"),
            QJsonArray{demoBriefToken(QStringLiteral("color.accent"), QStringLiteral("#36625F")),
                demoBriefToken(QStringLiteral("color.surface"), QStringLiteral("#F0EBE2")),
                demoBriefToken(QStringLiteral("radius.card"), QStringLiteral("10"))}},
        {QStringLiteral("layout_notes"), QStringLiteral("Two columns: items on the left, totals on the right.")},
        {QStringLiteral("responsive_notes"), QStringLiteral("Below 700 pixels the totals move under the items.")},
        {QStringLiteral("constraints"), QStringLiteral("No new dependencies.")},
        {QStringLiteral("accessibility_notes"), QStringLiteral("Announce the new total after a discount.")},
    };
    // The JSON comes out as UTF-8, and the tree's box characters lie outside Latin-1, so the
    // caller has to decode it with fromUtf8.
    return QJsonDocument(brief).toJson(QJsonDocument::Compact);
}

} // namespace

void seedDemoBriefAsset(DemoAssets &assets, const QDateTime &now)
{
    // Five hours before the given time, so the brief's age stays the same whenever the demo
    // starts: 12:00 UTC gives 07:00. Converting to UTC first makes the text end in "Z" whatever
    // zone was passed in.
    const QString writtenAt = now.toUTC().addSecs(-5 * 3600).toString(Qt::ISODate);
    // A fixed id, so seeding the same assets again replaces this record instead of adding another.
    const QString briefId = QStringLiteral("a55e7c0d-0008-4e00-8000-000000000008");
    // The approved status is what lets this asset be sent to an app, since demoAppSend refuses
    // others with 409. file_count has to agree with the number of files listed below.
    assets.byId.insert(briefId,
        QJsonObject{
            {QStringLiteral("id"), briefId},
            {QStringLiteral("wyrle_id"), demoBriefWyrleId},
            {QStringLiteral("thread_id"), demoBriefThreadId},
            {QStringLiteral("type"), QStringLiteral("implementation_brief")},
            {QStringLiteral("title"), QStringLiteral("Checkout summary brief")},
            {QStringLiteral("description"), QString::fromUtf8(demoBriefJson())},
            {QStringLiteral("status"), QStringLiteral("approved")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
            {QStringLiteral("created_by_is_agent"), true},
            {QStringLiteral("file_count"), 1},
            {QStringLiteral("created_at"), writtenAt},
            {QStringLiteral("updated_at"), writtenAt},
        });
    // Held in a variable because it is used twice: its length becomes size_bytes, 61 here, and the
    // same bytes are stored as the body. Editing the text therefore keeps the two in step.
    const QByteArray markdown = "# Checkout summary brief\n\nRebuild the checkout summary card.\n";
    const QString fileId = QStringLiteral("a55e7c0d-f008-4e00-8000-000000000008");
    assets.filesByAssetId.insert(briefId,
        QJsonArray{QJsonObject{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), briefId},
            {QStringLiteral("file_name"), QStringLiteral("checkout-summary-brief.md")},
            {QStringLiteral("mime_type"), QStringLiteral("text/markdown")},
            {QStringLiteral("role"), QStringLiteral("source")}, {QStringLiteral("size_bytes"), markdown.size()},
            {QStringLiteral("created_at"), writtenAt}}});
    // Keyed by the file's id, not the asset's; under any other key the listed file would have no
    // body to go with it.
    assets.bodyByFileId.insert(fileId, markdown);
}

} // namespace quorell::fake::demo
