// An asset's stored file: defaults of the optional keys, the tolerant role
// that is written back as received, the preview pick and the size text.

#include "models/assets/AssetFile.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/text/ByteCountFormatter.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

using namespace quorell;
using test::object;

namespace {

const QByteArray assetFileMinimal = R"({"id":"f1","asset_id":"a1","file_name":"plan.pdf"})";

// The minimal file with extra members spliced in.
QByteArray assetFileJson(const QByteArray &extra)
{
    // Cuts the closing brace, adds the members and closes the object again. extra must hold at
    // least one member and no outer braces; an empty one would leave a trailing comma, which is
    // not valid JSON.
    return assetFileMinimal.chopped(1) + "," + extra + "}";
}

AssetFile assetFileWithRole(const char *id, AssetFileRole role)
{
    AssetFile file;
    file.id = QLatin1String(id);
    // A file holds both its role and the role's text in encodedRole, so the role is changed
    // through setRole rather than by assigning to the field alone.
    file.setRole(role);
    return file;
}

} // namespace

TEST(AssetFile, MinimalFileTakesDefaultsAndWritesThemBack)
{
    // Absent keys and explicit nulls must give the same file, so both forms run through the same
    // checks.
    for (const QByteArray &json : {assetFileMinimal,
             assetFileJson(R"("role":null,"mime_type":null,"size_bytes":null,"checksum":null,)"
                           R"("enc_v":null,"payload_format":null,"created_at":null)")}) {
        SCOPED_TRACE(json.constData());
        const AssetFile file = json::decode<AssetFile>(json);
        EXPECT_EQ(file.role, AssetFileRole::source);
        EXPECT_EQ(file.encodedRole, u"source");
        EXPECT_EQ(file.mimeType, u"application/octet-stream");
        EXPECT_EQ(file.sizeBytes, 0);
        EXPECT_FALSE(file.checksum || file.encV || file.payloadFormat || file.createdAt);
        EXPECT_FALSE(file.isChunkedAead());
        // Writing is not the mirror of the input: role, mime_type and size_bytes appear with their
        // defaults, while the four fields without a value are left out instead of being written as
        // null.
        EXPECT_EQ(file.toJson(),
            object(R"({"id":"f1","asset_id":"a1","role":"source","file_name":"plan.pdf",)"
                   R"("mime_type":"application/octet-stream","size_bytes":0})"));
    }
}

TEST(AssetFile, EveryFieldReadsAndWritesBack)
{
    const QByteArray json =
        assetFileJson(R"("role":"preview","mime_type":"image/png","size_bytes":5000000000,"checksum":"sha256:ab",)"
                      R"("enc_v":3,"payload_format":"chunked-aead-v1","created_at":"2026-02-03T04:05:06.789Z")");
    const AssetFile file = json::decode<AssetFile>(json);
    EXPECT_EQ(file.role, AssetFileRole::preview);
    // Beyond 32 bits, exactly.
    EXPECT_EQ(file.sizeBytes, Q_INT64_C(5000000000));
    EXPECT_EQ(file.encV, 3);
    EXPECT_TRUE(file.isChunkedAead());

    // Dates are written in whole seconds, so 04:05:06.789 comes back as 04:05:06, cut and not
    // rounded up. The other members must return exactly as sent.
    QJsonObject expected = object(json);
    expected.insert(QStringLiteral("created_at"), QStringLiteral("2026-02-03T04:05:06Z"));
    EXPECT_EQ(file.toJson(), expected);
}

TEST(AssetFile, RoleTextsAreTolerantAndKeptAsSent)
{
    struct Case
    {
        const char *text;
        AssetFileRole role;
    };
    // Matching is exact, so "Preview" with a capital is unknown. An empty text is unknown as well,
    // whereas an absent or null role means source. The enumerator export_ has its underscore
    // because export is a C++ keyword; the JSON word has none.
    const Case cases[] = {
        {"token_file", AssetFileRole::tokenFile},
        {"export", AssetFileRole::export_},
        {"thumbnail", AssetFileRole::thumbnail},
        {"unknown", AssetFileRole::unknown},
        {"Preview", AssetFileRole::unknown},
        {"cover_art", AssetFileRole::unknown},
        {"", AssetFileRole::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        const AssetFile file = json::decode<AssetFile>(assetFileJson("\"role\":" + json::encode(text)));
        EXPECT_EQ(file.role, c.role);
        EXPECT_EQ(file.toJson().value(QStringLiteral("role")).toString(), text);
        // On its own the role reads as tolerantly, and writes its raw value.
        EXPECT_EQ(json::decode<AssetFileRole>(json::encode(text)), c.role);
    }
    // The bare enum has no room for the received text, so unknown writes "unknown". Keeping a word
    // such as cover_art takes a whole AssetFile.
    EXPECT_EQ(json::encode(AssetFileRole::unknown), QByteArray(R"("unknown")"));
    EXPECT_EQ(json::encode(AssetFileRole::export_), QByteArray(R"("export")"));
}

TEST(AssetFile, MissingRequiredKeysAndWrongTypesFailTheFile)
{
    // Null is no substitute for a required key: each of the three fails both when removed and when
    // set to null.
    for (const char *key : {"id", "asset_id", "file_name"}) {
        QJsonObject json = object(assetFileMinimal);
        json.remove(QLatin1String(key));
        EXPECT_FALSE(test::reads<AssetFile>(json::encode(json))) << key;
        json.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_FALSE(test::reads<AssetFile>(json::encode(json))) << key << " null";
    }
    // Tolerance covers unfamiliar role texts, not wrong types. A numeric role fails the file, and
    // a size of 1.5 is refused rather than cut to 1.
    for (const char *extra : {R"("role":3)", R"("size_bytes":"12")", R"("size_bytes":1.5)", R"("enc_v":"1")",
             R"("checksum":false)", R"("mime_type":[])", R"("payload_format":{})"}) {
        EXPECT_FALSE(test::reads<AssetFile>(assetFileJson(extra))) << extra;
    }
    // Caught by hand instead of through reads, because the error's path and message are checked
    // too. ADD_FAILURE is reached when decode doesn't throw.
    try {
        json::decode<AssetFile>(assetFileJson(R"("created_at":"yesterday")"));
        ADD_FAILURE() << "a bad date was read";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.path(), u"created_at");
        EXPECT_TRUE(error.message().contains(u"Cannot decode date from: yesterday")) << error.message().toStdString();
    }
}

TEST(AssetFile, EveryFieldMatters)
{
    // Every optional key has a value, so that clearing one below is a real change. The date has no
    // fraction, since writing drops it and the round trip would then give a different file.
    const AssetFile sample = json::decode<AssetFile>(
        assetFileJson(R"("role":"cover_art","mime_type":"text/csv","size_bytes":10,"checksum":"c","enc_v":1,)"
                      R"("payload_format":"p","created_at":"2026-02-03T04:05:06Z")"));
    // The role goes through setRole because changing the field alone would leave cover_art in
    // encodedRole. The last row does the reverse: cover_art becomes poster while the role stays
    // unknown, and the files must still differ.
    test::FieldCheck(sample, test::JSONRoundTrip::checked)
        .field("id", &AssetFile::id, QStringLiteral("f2"))
        .field("assetId", &AssetFile::assetId, QStringLiteral("a2"))
        .change("role", [](AssetFile &f) { f.setRole(AssetFileRole::spec); })
        .field("fileName", &AssetFile::fileName, QStringLiteral("other.csv"))
        .field("mimeType", &AssetFile::mimeType, QStringLiteral("text/plain"))
        .field("sizeBytes", &AssetFile::sizeBytes, 11)
        .field("checksum", &AssetFile::checksum, std::nullopt)
        .field("encV", &AssetFile::encV, std::nullopt)
        .field("payloadFormat", &AssetFile::payloadFormat, QString())
        .field("createdAt", &AssetFile::createdAt, std::nullopt)
        // Two texts this client does not know are two different files.
        .field("encodedRole", &AssetFile::encodedRole, QStringLiteral("poster"));
}

TEST(AssetFile, PreferredPreview)
{
    using R = AssetFileRole;
    struct Case
    {
        QList<AssetFile> files;
        const char *expected;
    };
    // The first preview wins, wherever it stands: p1 is picked over p2 and over an earlier source.
    // Without a preview the last source is taken, s2 rather than s1, and a thumbnail doesn't
    // compete with it. With neither, the first file is used whatever its role, and an empty list
    // gives no result.
    const Case cases[] = {
        {{assetFileWithRole("s1", R::source), assetFileWithRole("t1", R::thumbnail),
             assetFileWithRole("s2", R::source)},
            "s2"},
        {{assetFileWithRole("d1", R::data), assetFileWithRole("p1", R::preview), assetFileWithRole("p2", R::preview)},
            "p1"},
        {{assetFileWithRole("d1", R::data), assetFileWithRole("e1", R::export_)}, "d1"},
        {{assetFileWithRole("u1", R::unknown)}, "u1"},
        {{assetFileWithRole("s1", R::source), assetFileWithRole("p1", R::preview)}, "p1"},
        {{}, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<AssetFile> preview = AssetFile::preferredPreview(c.files);
        if (!c.expected) {
            EXPECT_FALSE(preview);
            continue;
        }
        // Stops before the dereference below, which would be undefined on an empty optional.
        ASSERT_TRUE(preview) << c.expected;
        EXPECT_EQ(preview->id, QLatin1String(c.expected));
    }
    // A role text that is no known role is neither preview nor source.
    const AssetFile odd = json::decode<AssetFile>(assetFileJson(R"("role":"Preview")"));
    // odd keeps the id f1 of the minimal file. Neither file is a preview or a source, so the
    // position alone decides and swapping them swaps the answer.
    EXPECT_EQ(AssetFile::preferredPreview({assetFileWithRole("d1", R::data), odd})->id, u"d1");
    EXPECT_EQ(AssetFile::preferredPreview({odd, assetFileWithRole("d1", R::data)})->id, u"f1");
}

TEST(AssetFile, SizesNeverGoPastGigabytes)
{
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because the setting is shared by the whole process. The US locale fixes the point and the
    // comma in the expected texts. The checks use EXPECT, which doesn't return early, so a failed
    // one still reaches the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Units step by 1,000, so 1,234,567 bytes read as 1.2 MB. 999,999,999,999 rounds up to 1,000
    // GB and stays there instead of turning into 1 TB. Zero has a wording of its own.
    const std::pair<qint64, const char *> cases[] = {
        {0, "Zero KB"},
        {999, "999 bytes"},
        {1'234'567, "1.2 MB"},
        {1'500'000'000, "1.5 GB"},
        {999'999'999'999, "1,000 GB"},
        {Q_INT64_C(5'000'000'000'000), "5,000 GB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(AssetFile::sizeFormatter().text(bytes), QLatin1String(text)) << bytes;
    // Without the cap the same count reads in terabytes.
    EXPECT_EQ(text::ByteCountFormatter().text(Q_INT64_C(5'000'000'000'000)), u"5 TB");
    QLocale::setDefault(previous);
}
