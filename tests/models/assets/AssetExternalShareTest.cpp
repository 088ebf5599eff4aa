/*
 * Checks the JSON reading of an asset's external share, along with its creator label, the MIME
 * types it counts as viewable and the unpadded base64url encoder. Two JSON texts feed the reading
 * tests: a full one, and a minimal one holding just the required keys. The failure cases are made
 * by damaging the minimal text in one place at a time, so each failure has a single cause.
 */
#include "models/assets/AssetExternalShare.h"

#include "base/json/Document.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

// viewer_url is no field of the share and has to be skipped without failing the read.
const QByteArray externalShareFullJson = R"({"id": "s-1", "allow_download": true, "file_count": 2,
    "created_at": "2026-02-01T10:00:00Z", "expires_at": "2026-02-08T10:00:00.5Z",
    "last_accessed_at": "2026-02-02T11:00:00Z", "created_by_name": "Ada", "created_by_you": false,
    "can_revoke": true, "source_changed": false, "viewer_url": "ignored"})";

const QByteArray externalShareMinimalJson = R"({"id": "s-1", "allow_download": false, "file_count": 1,
    "expires_at": "2026-02-08T10:00:00Z", "created_by_you": true, "can_revoke": false})";

TEST(AssetExternalShare, ReadsEveryField)
{
    const auto share = json::decode<AssetExternalShare>(externalShareFullJson);
    const AssetExternalShare expected{
        .id = QStringLiteral("s-1"),
        .allowDownload = true,
        .fileCount = 2,
        .createdAt = QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::UTC),
        .expiresAt = QDateTime(QDate(2026, 2, 8), QTime(10, 0, 0, 500), Qt::UTC),
        .lastAccessedAt = QDateTime(QDate(2026, 2, 2), QTime(11, 0), Qt::UTC),
        .createdByName = QStringLiteral("Ada"),
        .createdByYou = false,
        .canRevoke = true,
        .sourceChanged = false,
    };
    EXPECT_EQ(share, expected);

    // Each replacement must differ from the value in expected, such as 3 against a fileCount of 2,
    // or the row would prove nothing. A field added to the share needs a row here and a value in
    // expected.
    test::FieldCheck(expected)
        .field("id", &AssetExternalShare::id, QStringLiteral("s-2"))
        .field("allowDownload", &AssetExternalShare::allowDownload, false)
        .field("fileCount", &AssetExternalShare::fileCount, 3)
        .field("createdAt", &AssetExternalShare::createdAt, std::nullopt)
        .field("expiresAt", &AssetExternalShare::expiresAt, QDateTime(QDate(2026, 2, 9), QTime(10, 0), Qt::UTC))
        .field("lastAccessedAt", &AssetExternalShare::lastAccessedAt, std::nullopt)
        .field("createdByName", &AssetExternalShare::createdByName, QString())
        .field("createdByYou", &AssetExternalShare::createdByYou, true)
        .field("canRevoke", &AssetExternalShare::canRevoke, false)
        .field("sourceChanged", &AssetExternalShare::sourceChanged, std::nullopt);
}

TEST(AssetExternalShare, OptionalKeysMayBeAbsentOrNullAndRequiredOnesMayNot)
{
    const auto minimal = json::decode<AssetExternalShare>(externalShareMinimalJson);
    EXPECT_EQ(minimal.createdAt, std::nullopt);
    EXPECT_EQ(minimal.lastAccessedAt, std::nullopt);
    EXPECT_EQ(minimal.createdByName, std::nullopt);
    EXPECT_EQ(minimal.sourceChanged, std::nullopt);

    // The minimal text lacks source_changed, so the null has to be put in to test it apart from an
    // absent key.
    QJsonObject withNull = test::object(externalShareMinimalJson);
    withNull.insert(QStringLiteral("source_changed"), QJsonValue::Null);
    EXPECT_EQ(json::decode<AssetExternalShare>(QJsonDocument(withNull).toJson()).sourceChanged, std::nullopt);

    for (const char *key : {"id", "allow_download", "file_count", "expires_at", "created_by_you", "can_revoke"}) {
        // A fresh object on each pass keeps the other five required keys in place.
        QJsonObject object = test::object(externalShareMinimalJson);
        object.remove(QLatin1String(key));
        EXPECT_FALSE(test::reads<AssetExternalShare>(QJsonDocument(object).toJson())) << key;
    }
    // The pattern "1," occurs once, in file_count; the 1 of "s-1" is followed by a quote. The
    // count thus becomes the string "1". A new value ending in 1 before a comma would be changed
    // too. The copy is needed because replace edits the array in place.
    EXPECT_FALSE(test::reads<AssetExternalShare>(QByteArray(externalShareMinimalJson).replace("1,", "\"1\",")));
    EXPECT_FALSE(test::reads<AssetExternalShare>(
        QByteArray(externalShareMinimalJson).replace("2026-02-08T10:00:00Z", "next week")));
}

TEST(AssetExternalShare, CreatorLabel)
{
    const struct
    {
        bool byYou;
        std::optional<QString> name;
        const char *label;
    } cases[] = {
        {true, QStringLiteral("Ada"), "You"},
        {false, QStringLiteral("  Ada Lovelace\n"), "Ada Lovelace"},
        {false, QStringLiteral("   "), "A wyrle member"},
        {false, QString(), "A wyrle member"},
        {false, std::nullopt, "A wyrle member"},
    };
    for (const auto &c : cases) {
        // The fields that are not named keep their defaults, as the label depends on these two
        // alone in the table.
        const AssetExternalShare share{.createdByName = c.name, .createdByYou = c.byYou};
        EXPECT_EQ(share.creatorLabel(), QLatin1String(c.label))
            << c.name.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(AssetExternalShare, ViewableMimeTypes)
{
    const struct
    {
        const char *mime;
        bool viewable;
    } cases[] = {
        {"TEXT/Plain; charset=utf-8", true},
        {"  image/png\t", true},
        {";image/svg+xml", true},
        {"application/json;", true},
        {"application/pdf", false},
        {"", false},
        {";", false},
        {"image/png ;", true},
        {"image/png+x", false},
        {"text/html", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AssetExternalShare::isViewableMimeType(QLatin1String(c.mime)), c.viewable) << c.mime;
    // Adding or dropping a viewable type has to be matched here.
    EXPECT_EQ(AssetExternalShare::viewableMimeTypes().size(), 9);
}

TEST(AssetExternalShare, UnpaddedBase64URL)
{
    const struct
    {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {QByteArray::fromHex("fbffbf"), "-_-_"},
        {QByteArray(1, '\0'), "AA"},
        {QByteArray::fromHex("0000"), "AAA"},
        {QByteArray(), ""},
        {QByteArray("any carnal pleas"), "YW55IGNhcm5hbCBwbGVhcw"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unpaddedBase64URL(c.bytes), QLatin1String(c.text)) << c.bytes.toHex().constData();
}

} // namespace
} // namespace quorell
