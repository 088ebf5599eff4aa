// A typed link between two assets: every key optional, a fresh id when none
// is sent, the tolerant kind written back as received, and its labels.

#include "models/assets/AssetRelation.h"

#include "base/json/Document.h"
#include "base/text/UUID.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

TEST(AssetRelation, EmptyObjectTakesDefaultsAndAFreshId)
{
    // Missing keys and explicit nulls must give the same result, so one set of checks runs over
    // both.
    for (const QByteArray &json : {QByteArray("{}"),
             QByteArray(R"({"id":null,"from_asset_id":null,"to_asset_id":null,"relation":null,)"
                        R"("related_title":null})")}) {
        SCOPED_TRACE(json.constData());
        const AssetRelation first = json::decode<AssetRelation>(json);
        // The id is new for each decode and cannot be compared with a fixed text. Instead it must
        // come back unchanged from normalizing, which shows it is already an upper-case UUID.
        EXPECT_EQ(text::normalizedUuid(first.id, text::LetterCase::upper), first.id);
        EXPECT_TRUE(first.fromAssetId.isEmpty() && first.toAssetId.isEmpty());
        EXPECT_EQ(first.relation, AssetRelationKind::unknown);
        EXPECT_EQ(first.encodedRelation, u"unknown");
        EXPECT_EQ(label(first.relation), u"Related to");
        EXPECT_FALSE(first.relatedTitle);
        // Defaults are written out, with empty texts for the two asset ids, but an absent title
        // leaves its key out altogether.
        EXPECT_EQ(first.toJson(),
            object(R"({"id":")" + first.id.toUtf8()
                + R"(","from_asset_id":"","to_asset_id":"","relation":"unknown"})"));
        // Each decode makes its own id.
        EXPECT_NE(json::decode<AssetRelation>(json), first);
    }
}

TEST(AssetRelation, EveryFieldReadsAndWritesBack)
{
    const QByteArray json = R"({"id":"r1","from_asset_id":"a1","to_asset_id":"a2","relation":"implements",)"
                            R"("related_title":"Spec"})";
    const AssetRelation relation = json::decode<AssetRelation>(json);
    EXPECT_EQ(relation.relation, AssetRelationKind::implements);
    EXPECT_EQ(relation.relatedTitle, QStringLiteral("Spec"));
    EXPECT_EQ(relation.toJson(), object(json));
}

TEST(AssetRelation, KindsAreTolerantKeptAsSentAndLabelled)
{
    using K = AssetRelationKind;
    struct Case
    {
        const char *text;
        K kind;
        const char *label;
    };
    // Matching is exact, so "Derived_From" is as unknown as "inspired_by". The label comes from
    // the kind, hence "Related to" for both.
    const Case cases[] = {
        {"derived_from", K::derivedFrom, "Derived from"},
        {"variant_of", K::variantOf, "Variant of"},
        {"implements", K::implements, "Implements"},
        {"implemented_by", K::implementedBy, "Implemented by"},
        {"exported_as", K::exportedAs, "Exported as"},
        {"used_in", K::usedIn, "Used in"},
        {"replaces", K::replaces, "Replaces"},
        {"references", K::references, "References"},
        {"handoff_for", K::handoffFor, "Handoff for"},
        {"unknown", K::unknown, "Related to"},
        {"Derived_From", K::unknown, "Related to"},
        {"inspired_by", K::unknown, "Related to"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        // Encoding the text as JSON supplies its quotes, so the table can hold plain words.
        const AssetRelation relation =
            json::decode<AssetRelation>(R"({"id":"r1","relation":)" + json::encode(text) + "}");
        EXPECT_EQ(relation.relation, c.kind);
        EXPECT_EQ(label(relation.relation), QLatin1String(c.label));
        // The text received is written back, not the name of the kind. "inspired_by" therefore
        // survives a client that only knows it as unknown.
        EXPECT_EQ(relation.toJson().value(QStringLiteral("relation")).toString(), text);
        EXPECT_EQ(json::decode<AssetRelationKind>(json::encode(text)), c.kind);
    }
    // A kind encoded by itself carries no received text, so an unknown one can only be written as
    // "unknown".
    EXPECT_EQ(json::encode(K::handoffFor), QByteArray(R"("handoff_for")"));
    EXPECT_EQ(json::encode(K::unknown), QByteArray(R"("unknown")"));
}

TEST(AssetRelation, WrongTypesFailTheRelation)
{
    // Optional means absent or null. A present value of the wrong JSON type fails the relation
    // instead of taking the default.
    for (const char *json : {R"({"id":5})", R"({"from_asset_id":true})", R"({"to_asset_id":[]})", R"({"relation":1})",
             R"({"related_title":{}})"})
        EXPECT_FALSE(test::reads<AssetRelation>(json)) << json;
}

TEST(AssetRelation, EveryFieldMatters)
{
    // The relation word is one the enum does not have, so the kind is unknown and the received
    // text carries the difference.
    const AssetRelation sample = json::decode<AssetRelation>(
        R"({"id":"r1","from_asset_id":"a1","to_asset_id":"a2","relation":"inspired_by","related_title":"T"})");
    // Each new value must differ from the sample's, or the entry would test nothing. The kind goes
    // through its setter, since the received text is stored beside it. The last entry swaps one
    // unknown word for another, leaving the kind as it was.
    test::FieldCheck(sample, test::JSONRoundTrip::checked)
        .field("id", &AssetRelation::id, QStringLiteral("r2"))
        .field("fromAssetId", &AssetRelation::fromAssetId, QString())
        .field("toAssetId", &AssetRelation::toAssetId, QString())
        .change("relation", [](AssetRelation &r) { r.setRelation(AssetRelationKind::replaces); })
        .field("relatedTitle", &AssetRelation::relatedTitle, std::nullopt)
        .field("encodedRelation", &AssetRelation::encodedRelation, QStringLiteral("based_on"));
}
