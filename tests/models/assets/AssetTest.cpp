// The asset record: tolerant status and custody texts that survive a round
// trip, defaults of absent flags, and the one field whose failure is forgiven.

#include "models/assets/Asset.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "models/common/EnumCases.h"
#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;

namespace {

// Text that does not parse gives an empty object here, not an error, so a typing slip in a sample
// shows up as missing keys.
QJsonObject assetTestObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Holds the five keys an asset cannot do without here. It must decode by itself, since the failing
// cases below change one key of it and blame the failure on that key.
const QByteArray assetTestMinimal =
    R"({"id":"a1","type":"deck","title":"Plan","status":"draft","custody":"server_blind"})";

// The minimal asset with one key set (or replaced) to raw JSON text.
QByteArray assetTestWith(const char *key, const char *valueJson)
{
    // Inserting replaces a key that is already there, so the same helper can spoil a required key
    // or add an optional one. The value is parsed inside brackets, because a bare number or string
    // is not a full document to QJsonDocument, and then taken out as element 0.
    QJsonObject object = assetTestObject(assetTestMinimal);
    object.insert(QLatin1String(key), QJsonDocument::fromJson(QByteArray("[") + valueJson + "]").array().at(0));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(Asset, DecodesEveryFieldAndWritesItBack)
{
    const QByteArray full = R"({
        "id":"a1","wyrle_id":"w1","thread_id":"t1","type":"report","title":"Q3","description":"d",
        "status":"approved","custody":"server_readable","created_by_user_id":"u1","created_by_agent_id":"g1",
        "created_by_name":"Ada","created_by_is_agent":true,"in_open_proposal":true,"proposal_id":"p1",
        "can_delete_proposal":true,"source_message_id":"m1","source_run_id":"r1","parent_asset_id":"a0",
        "thread_title":"Launch","version_number":2,"version_count":3,"file_count":4,"text_document":true,
        "enc_v":2,"key_id":"k1","key_fingerprint":"fp","reconciliation_status":"pending",
        "reconciliation_attempted_at":"2026-01-02T03:04:05.250Z","reconciliation_error_code":"E1",
        "reconciled_at":"2026-01-02T03:04:06Z","created_at":"2026-01-01T00:00:00Z",
        "updated_at":"2026-01-03T00:00:00Z","archived_at":"2026-01-04T00:00:00Z",
        "import_provenance":{"transfer_id":"x1","imported_at":"2026-01-01T00:00:00Z","imported_by_you":false,
                             "imported_by_name":"Bo","source_type":"deck","source_status":"approved"}})";
    const Asset asset = json::decode<Asset>(full);
    EXPECT_EQ(asset.status, AssetStatus::approved);
    EXPECT_EQ(asset.custody, AssetCustody::serverReadable);
    EXPECT_EQ(asset.versionCount, 3);
    EXPECT_TRUE(asset.isTextDocument);
    EXPECT_EQ(asset.reconciliationStatus.rawValue, QStringLiteral("pending"));
    // Must stop the test when the provenance is missing, because the next lines dereference it.
    ASSERT_TRUE(asset.importProvenance);
    EXPECT_EQ(asset.importProvenance->importedByName, QStringLiteral("Bo"));
    EXPECT_EQ(asset.importProvenance->sourceType, AssetType{QStringLiteral("deck")});

    // Dates go back with whole seconds; everything else as read.
    QJsonObject expected = assetTestObject(full);
    // The attempt time is the one date in the sample with a fraction, 05.250, so it is the one key
    // that must be adjusted before comparing.
    expected.insert(QStringLiteral("reconciliation_attempted_at"), QStringLiteral("2026-01-02T03:04:05Z"));
    EXPECT_EQ(asset.toJson(), expected);
    // The first trip drops the quarter second, so the result may not equal the original asset.
    // From then on nothing more is lost, which is why the second trip is compared with the first.
    const Asset again = json::decode<Asset>(json::encode(asset));
    EXPECT_EQ(json::decode<Asset>(json::encode(again)), again);
}

TEST(Asset, UnsetOptionalsLeaveOnlyTheAlwaysWrittenKeys)
{
    const Asset asset = json::decode<Asset>(assetTestMinimal);
    // Ten keys are always written: the five required ones, four flags and the reconciliation
    // status. Absent flags go out as false, while other absent fields leave no key behind.
    const QStringList keys = asset.toJson().keys();
    QStringList expected;
    for (const char *key : {"id", "type", "title", "status", "custody", "created_by_is_agent", "in_open_proposal",
             "can_delete_proposal", "text_document", "reconciliation_status"})
        expected.append(QLatin1String(key));
    // QJsonObject returns its keys in sorted order, so the expected list has to be sorted as well.
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(asset.toJson().value(QStringLiteral("reconciliation_status")).toString(), u"not_required");
    EXPECT_FALSE(asset.createdByIsAgent);
}

TEST(Asset, StatusAndCustodyTextsAreTolerantAndKeptAsSent)
{
    struct Case
    {
        const char *key;
        const char *value;
        AssetStatus status;
        AssetCustody custody;
    };
    // Each case changes one of the two texts and states both results, so a mix-up between status
    // and custody would show. Matching is exact: "Draft" and "Server_Blind" are unknown because of
    // their capitals, not errors.
    const Case cases[] = {
        {"status", "\"in_review\"", AssetStatus::unknown, AssetCustody::serverBlind},
        {"status", "\"unknown\"", AssetStatus::unknown, AssetCustody::serverBlind},
        {"status", "\"Draft\"", AssetStatus::unknown, AssetCustody::serverBlind},
        {"status", "\"superseded\"", AssetStatus::superseded, AssetCustody::serverBlind},
        {"custody", "\"Server_Blind\"", AssetStatus::draft, AssetCustody::unknown},
        {"custody", "\"server_readable\"", AssetStatus::draft, AssetCustody::serverReadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const QByteArray json = assetTestWith(c.key, c.value);
        const Asset asset = json::decode<Asset>(json);
        EXPECT_EQ(asset.status, c.status);
        EXPECT_EQ(asset.custody, c.custody);
        // Compares with the JSON that was read, not with the enum's own text. "in_review" has to
        // go back as "in_review", or saving the asset would overwrite a state this client does not
        // know.
        EXPECT_EQ(asset.toJson().value(QLatin1String(c.key)), assetTestObject(json).value(QLatin1String(c.key)));
    }
}

TEST(Asset, AssetsDifferingOnlyInUnknownStatusTextAreNotEqual)
{
    const Asset first = json::decode<Asset>(assetTestWith("status", "\"in_review\""));
    const Asset second = json::decode<Asset>(assetTestWith("status", "\"on_hold\""));
    // Both statuses read as unknown, so the enum cannot tell the two assets apart. The received
    // text has to count in equality.
    EXPECT_EQ(first.status, second.status);
    EXPECT_NE(first, second);
    // The hash must take in the received text too for these to differ. Unequal values may collide
    // in general, but these two fixed texts are expected not to.
    EXPECT_NE(qHash(first), qHash(second));
}

TEST(Asset, AbsentOrNullDefaultsAndOpenWords)
{
    // The key that is set and the key that is checked can differ, which lets a case show that a
    // similar key is ignored and the real one keeps its default.
    struct Case
    {
        const char *key;
        const char *value;
        const char *writtenKey;
        QJsonValue written;
    };
    // Types and reconciliation states are open words: "storyboard" and "quarantined" are kept and
    // written back as they came. A null takes the default, "not_required" or false.
    const Case cases[] = {
        {"reconciliation_status", "null", "reconciliation_status", QStringLiteral("not_required")},
        {"reconciliation_status", "\"quarantined\"", "reconciliation_status", QStringLiteral("quarantined")},
        {"created_by_is_agent", "null", "created_by_is_agent", false},
        {"type", "\"storyboard\"", "type", QStringLiteral("storyboard")},
        // Only "text_document" is read for the flag.
        {"is_text_document", "true", "text_document", false},
        {"textDocument", "true", "text_document", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const Asset asset = json::decode<Asset>(assetTestWith(c.key, c.value));
        EXPECT_EQ(asset.toJson().value(QLatin1String(c.writtenKey)), c.written);
    }
}

TEST(Asset, BadProvenanceIsDroppedButOtherBadFieldsFailTheAsset)
{
    // The four fail in different ways: imported_by_you is missing, the transfer id is a number,
    // the date cannot be read, and the value is no object at all. Bad content is forgiven here as
    // well as a bad type.
    const char *badProvenance[] = {
        R"({"transfer_id":"x","source_status":"approved"})",
        R"({"transfer_id":7,"imported_by_you":true,"source_status":"approved"})",
        R"({"transfer_id":"x","imported_by_you":true,"source_status":"approved","imported_at":"yesterday"})",
        R"("not an object")",
    };
    for (const char *value : badProvenance) {
        SCOPED_TRACE(value);
        // The provenance is dropped as a whole, with no half-filled record left behind, and the
        // rest of the asset still reads.
        const Asset asset = json::decode<Asset>(assetTestWith("import_provenance", value));
        EXPECT_FALSE(asset.importProvenance);
        EXPECT_EQ(asset.title, QStringLiteral("Plan"));
    }

    struct Failing
    {
        const char *key;
        const char *value;
    };
    // Tolerance covers unknown words, not wrong types: a status of "in_review" reads, but a null
    // status or the number 3 as custody fails. Numbers and flags are not converted from strings,
    // so "2" and "yes" fail. The date lacks its seconds and time zone.
    const Failing failing[] = {
        {"enc_v", "\"2\""},
        {"title", "7"},
        {"id", "null"},
        {"status", "null"},
        {"custody", "3"},
        {"created_at", "\"2026-01-01 00:00\""},
        {"text_document", "\"yes\""},
    };
    for (const Failing &f : failing) {
        SCOPED_TRACE(std::string(f.key) + "=" + f.value);
        EXPECT_THROW(json::decode<Asset>(assetTestWith(f.key, f.value)), json::JSONError);
    }
    // The helper can set a key but not remove one, so the missing type is built by hand.
    QJsonObject noType = assetTestObject(assetTestMinimal);
    noType.remove(QStringLiteral("type"));
    EXPECT_THROW(json::decode<Asset>(QJsonDocument(noType).toJson()), json::JSONError);
}

TEST(AssetEnums, MakingFromRawIsExactWhileDecodingIsTolerant)
{
    // Two ways from text to enum are kept apart. Making a value from raw text says when there is
    // no match, while decoding turns the same "Draft" into unknown. The word "unknown" is itself a
    // raw text, so it matches in both.
    EXPECT_EQ(json::fromRawValue<AssetStatus>(u"Draft"), std::nullopt);
    EXPECT_EQ(json::fromRawValue<AssetStatus>(u"unknown"), AssetStatus::unknown);
    EXPECT_EQ(json::decode<AssetStatus>(R"("Draft")"), AssetStatus::unknown);
    EXPECT_EQ(json::decode<AssetCustody>(R"("server_blind")"), AssetCustody::serverBlind);
    EXPECT_EQ(json::encode(AssetStatus::unknown), QByteArray(R"("unknown")"));
    // The seven statuses include unknown, so code that lists the cases as choices has to leave it
    // out itself.
    EXPECT_EQ(allCases<AssetStatus>().size(), 7u);
    EXPECT_EQ(allCases<AssetCustody>().back(), AssetCustody::unknown);
}

TEST(AssetDetailRevision, FollowsOnlyItsSlice)
{
    // The minimal asset has no file count, so setting it to 2 is a change from absent. A new title
    // must leave the revision equal, or anything that reloads on a new revision would do so for a
    // mere rename.
    Asset asset = json::decode<Asset>(assetTestMinimal);
    const AssetDetailRevision before = AssetDetailRevision::of(asset);
    asset.title = QStringLiteral("Renamed");
    EXPECT_EQ(AssetDetailRevision::of(asset), before);
    asset.fileCount = 2;
    EXPECT_NE(AssetDetailRevision::of(asset), before);
}

TEST(Asset, EveryFieldMatters)
{
    // The values are picked so that each entry below is a real change. Status and custody are
    // words the enums lack, so the received texts can vary while the enums stay unknown. The
    // agent, delete and text-document flags are left out and start as false, and the provenance
    // has no source type, so these can be switched on.
    const Asset sample = json::decode<Asset>(R"({
        "id":"a1","wyrle_id":"w1","thread_id":"t1","type":"report","title":"Q3","description":"d",
        "status":"in_review","custody":"sealed_elsewhere","created_by_user_id":"u1","created_by_agent_id":"g1",
        "created_by_name":"Ada","in_open_proposal":true,"proposal_id":"p1","source_message_id":"m1",
        "source_run_id":"r1","parent_asset_id":"a0","thread_title":"Launch","version_number":2,"version_count":3,
        "file_count":4,"enc_v":2,"key_id":"k1","key_fingerprint":"fp","reconciliation_status":"pending",
        "reconciliation_attempted_at":"2026-01-02T03:04:05Z","reconciliation_error_code":"E1",
        "reconciled_at":"2026-01-02T03:04:06Z","created_at":"2026-01-01T00:00:00Z",
        "updated_at":"2026-01-03T00:00:00Z","archived_at":"2026-01-04T00:00:00Z",
        "import_provenance":{"transfer_id":"x1","imported_by_you":false,"source_status":"approved"}})");
    // A whole number of seconds in UTC, because dates are written without fractions and a finer
    // value would not survive a round trip. It also differs from every date in the sample.
    const QDateTime later = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
    // Status and custody go through their setters, since each has a received text stored beside
    // it. The last two entries set those texts directly, leaving the enums untouched. The nested
    // changes dereference the provenance, so the sample must carry one. An empty thread id and a
    // file count of 0 are values of their own, not the same as absent.
    test::FieldCheck(sample, test::JSONRoundTrip::checked)
        .field("id", &Asset::id, QStringLiteral("a2"))
        .field("wyrleId", &Asset::wyrleId, std::nullopt)
        .field("threadId", &Asset::threadId, QString())
        .field("type", &Asset::type, AssetType{QStringLiteral("deck")})
        .field("title", &Asset::title, QStringLiteral("Q4"))
        .field("description", &Asset::description, std::nullopt)
        .change("status", [](Asset &a) { a.setStatus(AssetStatus::draft); })
        .change("custody", [](Asset &a) { a.setCustody(AssetCustody::serverBlind); })
        .field("createdByUserId", &Asset::createdByUserId, std::nullopt)
        .field("createdByAgentId", &Asset::createdByAgentId, std::nullopt)
        .field("createdByName", &Asset::createdByName, QStringLiteral("Bo"))
        .field("createdByIsAgent", &Asset::createdByIsAgent, true)
        .field("inOpenProposal", &Asset::inOpenProposal, false)
        .field("proposalId", &Asset::proposalId, std::nullopt)
        .field("canDeleteProposal", &Asset::canDeleteProposal, true)
        .field("sourceMessageId", &Asset::sourceMessageId, std::nullopt)
        .field("sourceRunId", &Asset::sourceRunId, std::nullopt)
        .field("parentAssetId", &Asset::parentAssetId, std::nullopt)
        .field("threadTitle", &Asset::threadTitle, std::nullopt)
        .field("versionNumber", &Asset::versionNumber, 5)
        .field("versionCount", &Asset::versionCount, std::nullopt)
        .field("fileCount", &Asset::fileCount, 0)
        .field("isTextDocument", &Asset::isTextDocument, true)
        .field("encV", &Asset::encV, 1)
        .field("keyId", &Asset::keyId, std::nullopt)
        .field("keyFingerprint", &Asset::keyFingerprint, QStringLiteral("fp2"))
        .field("reconciliationStatus", &Asset::reconciliationStatus, AssetReconciliationStatus::notRequired())
        .field("reconciliationAttemptedAt", &Asset::reconciliationAttemptedAt, later)
        .field("reconciliationErrorCode", &Asset::reconciliationErrorCode, std::nullopt)
        .field("reconciledAt", &Asset::reconciledAt, later)
        .field("createdAt", &Asset::createdAt, later)
        .field("updatedAt", &Asset::updatedAt, std::nullopt)
        .field("archivedAt", &Asset::archivedAt, later)
        .field("importProvenance", &Asset::importProvenance, std::nullopt)
        .change("importProvenance.importedByYou", [](Asset &a) { a.importProvenance->importedByYou = true; })
        .change("importProvenance.sourceType",
            [](Asset &a) { a.importProvenance->sourceType = AssetType{QStringLiteral("deck")}; })
        // Two words this client does not know are two different assets.
        .field("encodedStatus", &Asset::encodedStatus, QStringLiteral("on_hold"))
        .field("encodedCustody", &Asset::encodedCustody, QStringLiteral("sealed_twice"));
}

TEST(AssetImportProvenance, EveryFieldMatters)
{
    // Every optional key is given, so clearing one below is a real change. The import time has
    // whole seconds and so comes back unaltered from a round trip.
    const AssetImportProvenance sample = json::decode<AssetImportProvenance>(
        R"({"transfer_id":"x1","imported_at":"2026-01-01T00:00:00Z","imported_by_you":false,)"
        R"("imported_by_name":"Bo","source_type":"deck","source_status":"approved"})");
    test::FieldCheck(sample, test::JSONRoundTrip::checked)
        .field("transferId", &AssetImportProvenance::transferId, QStringLiteral("x2"))
        .field("importedAt", &AssetImportProvenance::importedAt, std::nullopt)
        .field("importedByYou", &AssetImportProvenance::importedByYou, true)
        .field("importedByName", &AssetImportProvenance::importedByName, std::nullopt)
        .field("sourceType", &AssetImportProvenance::sourceType, std::nullopt)
        .field("sourceStatus", &AssetImportProvenance::sourceStatus, QStringLiteral("draft"));
}
