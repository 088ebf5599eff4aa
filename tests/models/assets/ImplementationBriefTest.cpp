// The implementation brief in an asset's description: its JSON, when it is
// empty, what reading it out of an asset gives, and the target's stack label.

#include "models/assets/ImplementationBrief.h"

#include "base/json/Document.h"
#include "base/text/UUID.h"
#include "models/assets/Asset.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

using Kind = ImplementationBrief::DecodeResult::Kind;

// The description is passed through as given, so absent, empty and blank texts reach the decoder
// as three different inputs.
Asset briefTestAsset(std::optional<QString> description, const char *type = "implementation_brief")
{
    Asset asset;
    asset.id = QStringLiteral("a1");
    asset.type = AssetType{QLatin1String(type)};
    asset.description = std::move(description);
    return asset;
}

// Returns the brief itself, so it suits only JSON that must read. Input expected to fail goes
// through test::reads instead.
ImplementationBrief briefTestRead(const char *json)
{
    return json::decode<ImplementationBrief>(QByteArray(json));
}

} // namespace

TEST(ImplementationBrief, ReadsItsKeysWithDefaults)
{
    // Fills every key, adds an unknown one that must be ignored, and ends both object lists with
    // an empty entry to show what the defaults supply.
    const ImplementationBrief brief = briefTestRead(R"({
        "summary": "Build it", "component_tree": "App\n  List", "acceptance_criteria": ["Loads", "Saves"],
        "target": {"platform": "web", "framework": "react", "repo": "org/app", "path_hint": "src/"},
        "source_assets": [{"asset_id": "as-1", "title": "Mock", "type": "image"}, {"type": "figma_file"}, {}],
        "design_tokens": [{"name": "primary", "value": "#fff"}, {}],
        "layout_notes": "grid", "responsive_notes": "stack", "constraints": "none",
        "interaction_notes": "hover", "accessibility_notes": "labels", "unknown": 1})");
    EXPECT_EQ(brief.summary, QStringLiteral("Build it"));
    EXPECT_EQ(brief.componentTree, QStringLiteral("App\n  List"));
    EXPECT_EQ(brief.acceptanceCriteria, (QStringList{QStringLiteral("Loads"), QStringLiteral("Saves")}));
    EXPECT_EQ(brief.target,
        (BriefTarget{QStringLiteral("web"), QStringLiteral("react"), QStringLiteral("org/app"),
            QStringLiteral("src/")}));
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(brief.sourceAssets.size(), 3);
    // One asset_id key fills both fields: id takes its value, and assetId records that it was
    // given. In the third entry, which has no such key, assetId stays absent.
    EXPECT_EQ(brief.sourceAssets[0].id, QStringLiteral("as-1"));
    EXPECT_EQ(brief.sourceAssets[0].assetId, QStringLiteral("as-1"));
    EXPECT_EQ(brief.sourceAssets[0].type, AssetType{QStringLiteral("image")});
    // A missing title gets a placeholder, just as a missing token name becomes "token" below. A
    // missing type or value gets none and stays absent.
    EXPECT_EQ(brief.sourceAssets[1].title, QStringLiteral("Untitled asset"));
    EXPECT_EQ(brief.sourceAssets[1].type, AssetType{QStringLiteral("figma_file")}) << "any word is a type";
    EXPECT_EQ(brief.sourceAssets[2].assetId, std::nullopt);
    EXPECT_EQ(brief.sourceAssets[2].type, std::nullopt);
    ASSERT_EQ(brief.designTokens.size(), 2);
    EXPECT_EQ(brief.designTokens[0].name, QStringLiteral("primary"));
    EXPECT_EQ(brief.designTokens[0].value, QStringLiteral("#fff"));
    EXPECT_EQ(brief.designTokens[1].name, QStringLiteral("token"));
    EXPECT_EQ(brief.designTokens[1].value, std::nullopt);
    EXPECT_EQ(brief.layoutNotes, QStringLiteral("grid"));
    EXPECT_EQ(brief.responsiveNotes, QStringLiteral("stack"));
    EXPECT_EQ(brief.constraints, QStringLiteral("none"));
    EXPECT_EQ(brief.interactionNotes, QStringLiteral("hover"));
    EXPECT_EQ(brief.accessibilityNotes, QStringLiteral("labels"));
}

TEST(ImplementationBrief, IdsMadeAtEachReadAreUpperCaseUuids)
{
    // The first source asset has no asset_id, and tokens have no id key in their JSON, so both get
    // ids made while reading. The second asset takes "x" as its id.
    const char *json = R"({"source_assets": [{"title": "A"}, {"asset_id": "x"}], "design_tokens": [{"name": "n"}]})";
    const ImplementationBrief first = briefTestRead(json);
    const ImplementationBrief second = briefTestRead(json);
    for (const QString &id : {first.sourceAssets[0].id, first.designTokens[0].id}) {
        EXPECT_TRUE(text::isUuid(id)) << id.toStdString();
        // Comparing the id with its own upper-case form pins the letter case separately from the
        // UUID check.
        EXPECT_EQ(id, id.toUpper());
    }
    // The made id takes part in equality, so the same JSON read twice gives unequal entries.
    EXPECT_NE(first.sourceAssets[0], second.sourceAssets[0]);
    EXPECT_EQ(first.sourceAssets[1], second.sourceAssets[1]) << "a named asset keeps its id";
    EXPECT_NE(first.designTokens[0], second.designTokens[0]);
    // One such entry is enough to make whole briefs unequal. Comparing a brief with a fresh read
    // of the same text therefore does not tell whether the text changed.
    EXPECT_NE(first, second);
}

TEST(ImplementationBrief, NullListsAreEmptyAndWrongTypesFail)
{
    // A null list or target is treated like a missing key.
    const ImplementationBrief nulls =
        briefTestRead(R"({"source_assets": null, "acceptance_criteria": null, "design_tokens": null, "target": null})");
    EXPECT_TRUE(nulls.sourceAssets.isEmpty());
    EXPECT_TRUE(nulls.acceptanceCriteria.isEmpty());
    EXPECT_TRUE(nulls.designTokens.isEmpty());
    EXPECT_EQ(nulls.target, std::nullopt);

    // One wrong value at any depth fails the whole brief: a good first asset does not save the
    // list whose second entry is a plain string. Null is accepted for a list but not as an item
    // inside one, as the criteria case shows.
    const char *bad[] = {
        R"({"design_tokens": [{"name": 5}]})",
        R"({"source_assets": [{"title": "ok"}, "Mock"]})",
        R"({"acceptance_criteria": ["a", null]})",
        R"({"target": "web"})",
        R"({"target": {"path_hint": 1}})",
        R"({"summary": ["x"]})",
        R"({"layout_notes": 3})",
        R"([])",
    };
    for (const char *json : bad)
        EXPECT_FALSE(test::reads<ImplementationBrief>(QByteArray(json))) << json;
}

TEST(ImplementationBrief, WritesListsAlwaysAndLeavesOutAbsentKeys)
{
    // The three lists are written even when empty, while absent texts and an absent target are
    // left out rather than written as null.
    EXPECT_EQ(ImplementationBrief{}.toJson(),
        test::object(R"({"source_assets": [], "acceptance_criteria": [], "design_tokens": []})"));

    ImplementationBrief brief;
    brief.summary = QStringLiteral("S");
    // The id "ID" does not appear in the expected JSON. Only assetId would be written, and it is
    // absent, so the title is all that remains. The same holds for the token's id below, which
    // means that a made id does not survive writing and reading.
    brief.sourceAssets = {BriefSourceAsset{QStringLiteral("ID"), std::nullopt, QStringLiteral("Mock"), std::nullopt}};
    brief.designTokens = {BriefDesignToken{QStringLiteral("ID"), QStringLiteral("gap"), std::nullopt}};
    // The target starts absent, so it needs a value before a field can be set through the arrow;
    // doing that on an empty optional is undefined.
    brief.target = BriefTarget{};
    brief.target->pathHint = QStringLiteral("src");
    EXPECT_EQ(brief.toJson(), test::object(R"({"summary": "S", "source_assets": [{"title": "Mock"}],
        "acceptance_criteria": [], "design_tokens": [{"name": "gap"}], "target": {"path_hint": "src"}})"));
}

TEST(ImplementationBrief, EveryFieldMatters)
{
    // The default AssetType makes the type present, so changing it to absent is a real difference.
    BriefSourceAsset source{QStringLiteral("as-1"), QStringLiteral("as-1"), QStringLiteral("Mock"), AssetType{}};
    test::FieldCheck(source)
        .field("id", &BriefSourceAsset::id, u8("other"))
        .field("assetId", &BriefSourceAsset::assetId, std::nullopt)
        .field("title", &BriefSourceAsset::title, u8("Other"))
        .field("type", &BriefSourceAsset::type, std::nullopt);
    // No JSON round trip for this type or the source asset above, because ids are not written: a
    // token would come back with a new id, and a source whose id is "other" would come back with
    // "as-1" from its assetId.
    test::FieldCheck(BriefDesignToken{QStringLiteral("id"), QStringLiteral("gap"), QStringLiteral("4")})
        .field("id", &BriefDesignToken::id, u8("other"))
        .field("name", &BriefDesignToken::name, u8("pad"))
        .field("value", &BriefDesignToken::value, u8(""));
    test::FieldCheck(BriefTarget{u8("web"), u8("react"), u8("org/app"), u8("src")}, test::JSONRoundTrip::checked)
        .field("platform", &BriefTarget::platform, std::nullopt)
        .field("framework", &BriefTarget::framework, u8(""))
        .field("repo", &BriefTarget::repo, std::nullopt)
        .field("pathHint", &BriefTarget::pathHint, std::nullopt);

    // Source assets and tokens stay empty here so that the brief can be compared after a JSON
    // round trip; a token read back would have a new id and never be equal. The target stays
    // absent, so that the change below to a present but empty one counts as a difference.
    ImplementationBrief brief;
    brief.summary = u8("S");
    brief.componentTree = u8("T");
    brief.acceptanceCriteria = {u8("A")};
    brief.layoutNotes = u8("L");
    brief.responsiveNotes = u8("R");
    brief.constraints = u8("C");
    brief.interactionNotes = u8("I");
    brief.accessibilityNotes = u8("X");
    test::FieldCheck(brief, test::JSONRoundTrip::checked)
        .field("summary", &ImplementationBrief::summary, std::nullopt)
        .field("componentTree", &ImplementationBrief::componentTree, std::nullopt)
        .field("acceptanceCriteria", &ImplementationBrief::acceptanceCriteria, {})
        .field("target", &ImplementationBrief::target, BriefTarget{})
        .field("layoutNotes", &ImplementationBrief::layoutNotes, u8(""))
        .field("responsiveNotes", &ImplementationBrief::responsiveNotes, std::nullopt)
        .field("constraints", &ImplementationBrief::constraints, std::nullopt)
        .field("interactionNotes", &ImplementationBrief::interactionNotes, std::nullopt)
        .field("accessibilityNotes", &ImplementationBrief::accessibilityNotes, std::nullopt);
    // The two lists are changed without the round trip, since the default token's id would not be
    // kept by it.
    test::FieldCheck(brief)
        .change("sourceAssets", [&](ImplementationBrief &b) { b.sourceAssets = {source}; })
        .change("designTokens", [](ImplementationBrief &b) { b.designTokens = {BriefDesignToken{}}; });
}

TEST(ImplementationBrief, Emptiness)
{
    struct Case
    {
        const char *json;
        bool empty;
    };
    // Only the summary is trimmed before the test. The other texts must be truly empty, so a
    // component tree of one space already makes the brief non-empty. A target counts by being
    // present, even with nothing in it, and a list by having an entry, even a blank one. A
    // non-empty brief can therefore still give no Markdown.
    const Case cases[] = {
        {"{}", true},
        {R"({"summary": "  \n"})", true},
        {R"({"summary": "", "component_tree": "", "layout_notes": "", "accessibility_notes": ""})", true},
        {R"({"summary": " x "})", false},
        {R"({"component_tree": " "})", false},
        {R"({"constraints": "\n"})", false},
        {R"({"target": {}})", false},
        {R"({"acceptance_criteria": [""]})", false},
        {R"({"source_assets": [{}]})", false},
        {R"({"design_tokens": [{}]})", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(briefTestRead(c.json).isEmpty(), c.empty) << c.json;
}

// Checks that the three ways of reading an asset agree: the full result, the brief alone, and the
// plain text that is left when no brief could be read.
TEST(ImplementationBrief, ReadFromAnAsset)
{
    struct Case
    {
        const char *name;
        Asset asset;
        Kind kind;
        bool hasBrief;
        std::optional<QString> unstructured;
    };
    // Another type, or an absent or empty description, is notApplicable. JSON that fits gives
    // success, but an empty brief is then withheld, so success alone does not mean that there is a
    // brief to use. Other descriptions are failed, and their trimmed text becomes the unstructured
    // text: JSON with one wrong type is handed back whole, while three spaces trim to nothing and
    // give none.
    const Case cases[] = {
        {"brief JSON", briefTestAsset(u8(R"({"summary": "Do it"})")), Kind::success, true, std::nullopt},
        {"an empty brief", briefTestAsset(u8("{}")), Kind::success, false, std::nullopt},
        {"a blank summary only", briefTestAsset(u8("{\"summary\": \"  \\n\"}")), Kind::success, false, std::nullopt},
        {"a target with nothing in it", briefTestAsset(u8(R"({"target": {}})")), Kind::success, true, std::nullopt},
        {"plain words", briefTestAsset(u8("\n  Make the list faster. \n")), Kind::failed, false,
            u8("Make the list faster.")},
        {"three spaces", briefTestAsset(u8("   ")), Kind::failed, false, std::nullopt},
        {"a token of the wrong type", briefTestAsset(u8(R"({"design_tokens": [{"name": 5}]})")), Kind::failed, false,
            u8(R"({"design_tokens": [{"name": 5}]})")},
        {"JSON that is no object", briefTestAsset(u8("[1]")), Kind::failed, false, u8("[1]")},
        {"no description", briefTestAsset(std::nullopt), Kind::notApplicable, false, std::nullopt},
        {"an empty description", briefTestAsset(u8("")), Kind::notApplicable, false, std::nullopt},
        {"a deck holding brief JSON", briefTestAsset(u8(R"({"summary": "Do it"})"), "deck"), Kind::notApplicable, false,
            std::nullopt},
        {"type compared exactly", briefTestAsset(u8("words"), "Implementation_brief"), Kind::notApplicable, false,
            std::nullopt},
    };
    for (const Case &c : cases) {
        const ImplementationBrief::DecodeResult result = ImplementationBrief::decode(c.asset);
        EXPECT_EQ(result.kind, c.kind) << c.name;
        EXPECT_EQ(result.brief.has_value(), c.hasBrief) << c.name;
        // structured is called separately from decode, and the two results can be equal only
        // because no successful case contains a token or a source asset without an asset_id. Such
        // an entry would get a different id in each read, so a case with one would need another
        // comparison.
        EXPECT_EQ(ImplementationBrief::structured(c.asset), result.brief) << c.name;
        EXPECT_EQ(ImplementationBrief::unstructuredText(c.asset), c.unstructured) << c.name;
    }
    // The loop checks only that a brief is present and that both calls agree, so this looks at its
    // content.
    EXPECT_EQ(ImplementationBrief::structured(briefTestAsset(u8(R"({"summary": "Do it"})")))->summary, u8("Do it"));
}

TEST(ImplementationBrief, StackLabel)
{
    struct Case
    {
        std::optional<QString> platform;
        std::optional<QString> framework;
        std::optional<QString> expected;
    };
    // Non-empty parts are joined with a comma and a space, and a single part stands alone without
    // a comma. Nothing is trimmed, so a platform of one space is kept as the label. When both
    // parts are absent or empty there is no label at all, rather than an empty one.
    const Case cases[] = {
        {u8("iOS"), u8("SwiftUI"), u8("iOS, SwiftUI")},
        {u8("web"), u8(""), u8("web")},
        {std::nullopt, u8("react"), u8("react")},
        {u8(" "), std::nullopt, u8(" ")},
        {std::nullopt, std::nullopt, std::nullopt},
        {u8(""), u8(""), std::nullopt},
    };
    for (const Case &c : cases) {
        BriefTarget target;
        target.platform = c.platform;
        target.framework = c.framework;
        // The repo is set in every case to show that it never reaches the label, so a target with
        // only a repo has none.
        target.repo = u8("org/app");
        EXPECT_EQ(target.stackLabel(), c.expected);
    }
}
