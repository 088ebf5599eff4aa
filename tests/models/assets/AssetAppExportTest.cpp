// An asset's copies in connected apps: a strict app word, every flag
// required, and the two labels the asset detail shows.

#include "models/assets/AssetAppExport.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

// The valid export that the other tests start from. Its created_at has a fraction of a second, and
// its extra key has to be ignored rather than rejected.
const QByteArray appExportJson =
    R"({"id":"x1","app":"google_docs","external_url":"https://docs.example/d/1","created_at":"2026-03-01T10:00:00.5Z",)"
    R"("created_by_name":"Ada","created_by_you":false,"source_changed":false,"disconnected":false,"extra":1})";

// The export with one key set to raw JSON text, or removed when valueJson is null.
QByteArray appExportWith(const char *key, const char *valueJson)
{
    QJsonObject changed = object(appExportJson);
    // The bare value is wrapped in an array to give QJsonDocument a container to parse: 3 becomes
    // [3], and at(0) takes it out again. valueJson must be valid JSON; otherwise the array is
    // empty, at(0) is undefined, and insert removes the key as if nullptr had been passed.
    if (valueJson)
        changed.insert(u8(key), QJsonDocument::fromJson(QByteArray("[") + valueJson + "]").array().at(0));
    else
        changed.remove(u8(key));
    return QJsonDocument(changed).toJson(QJsonDocument::Compact);
}

AssetAppExport appExportOf(bool byYou, std::optional<QString> name, bool changed, bool disconnected)
{
    // Decoding a full export first gives the remaining fields valid values; then the four inputs
    // of the label tests are overwritten.
    AssetAppExport appExport = json::decode<AssetAppExport>(appExportJson);
    appExport.createdByYou = byYou;
    appExport.createdByName = std::move(name);
    appExport.sourceChanged = changed;
    appExport.disconnected = disconnected;
    return appExport;
}

} // namespace

TEST(AssetAppExport, DecodesEveryField)
{
    const AssetAppExport appExport = json::decode<AssetAppExport>(appExportJson);
    EXPECT_EQ(appExport.id, u8("x1"));
    EXPECT_EQ(appExport.app, AssetAppExport::App::googleDocs);
    EXPECT_EQ(appExport.externalURL, QUrl(u8("https://docs.example/d/1")));
    // The count is 10:00:00 UTC on 1 March 2026 in milliseconds, and its last three digits show
    // that .5 is read as 500 ms.
    EXPECT_EQ(appExport.createdAt, QDateTime::fromMSecsSinceEpoch(1772359200500, Qt::UTC));
    EXPECT_EQ(appExport.createdByName, u8("Ada"));
    EXPECT_FALSE(appExport.createdByYou);
    EXPECT_EQ(json::decode<AssetAppExport>(appExportWith("created_by_name", "null")).createdByName, std::nullopt);
    EXPECT_EQ(json::decode<AssetAppExport>(appExportWith("created_by_name", nullptr)).createdByName, std::nullopt);
}

TEST(AssetAppExport, AppWordsAreExact)
{
    const struct
    {
        const char *raw;
        std::optional<AssetAppExport::App> app;
    } cases[] = {
        {R"("notion")", AssetAppExport::App::notion},
        {R"("google_docs")", AssetAppExport::App::googleDocs},
        {R"("google_slides")", AssetAppExport::App::googleSlides},
        {R"("slack")", AssetAppExport::App::slack},
        {R"("Slack")", std::nullopt},
        {R"("google-docs")", std::nullopt},
        {R"("")", std::nullopt},
        {"3", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        const QByteArray json = appExportWith("app", c.raw);
        // ASSERT leaves the test when the two disagree, before decode below could throw on an
        // export that can't be read.
        ASSERT_EQ(reads<AssetAppExport>(json), c.app.has_value());
        if (c.app) {
            EXPECT_EQ(json::decode<AssetAppExport>(json).app, *c.app);
        }
    }
}

TEST(AssetAppExport, FailsWithoutARequiredKeyOrOnABadValue)
{
    const struct
    {
        const char *key;
        const char *valueJson; // nullptr: the key is left out
    } cases[] = {
        {"id", nullptr},
        {"app", nullptr},
        {"external_url", nullptr},
        {"external_url", R"("")"},
        {"external_url", R"("http://exa mple/[")"},
        {"created_at", nullptr},
        {"created_at", R"("yesterday")"},
        {"created_by_you", nullptr},
        {"source_changed", "null"},
        {"disconnected", nullptr},
        {"disconnected", R"("false")"},
        {"created_by_name", "5"},
    };
    for (const auto &c : cases) {
        // A std::string can't be built from a null pointer, so the left-out key gets a text of its
        // own.
        SCOPED_TRACE(std::string(c.key) + " = " + (c.valueJson ? c.valueJson : "<absent>"));
        EXPECT_FALSE(reads<AssetAppExport>(appExportWith(c.key, c.valueJson)));
    }
}

TEST(AssetAppExport, CreatorLabel)
{
    const struct
    {
        bool byYou;
        std::optional<QString> name;
        const char *label;
    } cases[] = {
        {true, u8("Ada"), "You"},
        {true, std::nullopt, "You"},
        {false, u8("  Ada Lovelace\n"), "Ada Lovelace"},
        {false, u8(" \n\t "), "A wyrle member"},
        {false, u8(""), "A wyrle member"},
        {false, std::nullopt, "A wyrle member"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(appExportOf(c.byYou, c.name, false, false).creatorLabel(), u8(c.label));
    }
}

TEST(AssetAppExport, StatusLabel)
{
    const struct
    {
        bool changed;
        bool disconnected;
        const char *label;
    } cases[] = {
        {false, false, "Current"},
        {true, false, "Out of date"},
        {false, true, "Disconnected \u00B7 current"},
        {true, true, "Disconnected \u00B7 out of date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(appExportOf(false, std::nullopt, c.changed, c.disconnected).statusLabel(), u8(c.label));
    }
}

TEST(AssetAppExport, EqualAndHashedOverEveryField)
{
    const AssetAppExport current = json::decode<AssetAppExport>(appExportJson);
    AssetAppExport changed = current;
    changed.sourceChanged = true;
    EXPECT_NE(current, changed);
    EXPECT_EQ(current, json::decode<AssetAppExport>(appExportJson));
    // Equal values have to hash alike under the same seed, or hashed containers would lose them.
    // The last check notices a hash that leaves out sourceChanged, the one field in which the two
    // differ.
    EXPECT_EQ(qHash(current, 7), qHash(json::decode<AssetAppExport>(appExportJson), 7));
    EXPECT_NE(qHash(current, 7), qHash(changed, 7));
}
