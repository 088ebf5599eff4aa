// What a brief's page shows in its last block, and the derived texts of a
// structured brief.

#include "viewmodels/assets/AssetBriefTexts.h"

#include "models/assets/Asset.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using BlockKind = AssetBriefBlock::Kind;

// A std::nullopt description and an empty one are different inputs, though both end up with no
// text to show.
Asset briefContentAsset(std::optional<QString> description)
{
    Asset asset;
    asset.id = u"asset-brief"_qs;
    asset.type = AssetType{u"implementation_brief"_qs};
    asset.description = std::move(description);
    return asset;
}

} // namespace

// The decoded id is compared with the asset's own first: unless they match, the block is loading
// and the other fields are ignored. After a match, a failed decode gives unstructured text, a
// decoded brief gives the structured block, and neither of them gives the plain description.
// Unstructured text is trimmed and becomes nothing when blank, but a description keeps its spaces,
// so " {} " comes back unchanged.
TEST(AssetBriefTexts, blockFollowsWhatThePaneReadForThisAsset)
{
    ImplementationBrief brief;
    brief.summary = u"Ship it"_qs;
    const QString id = u"asset-brief"_qs;
    struct Case
    {
        const char *name;
        std::optional<QString> description;
        // The asset the pane last read, which may lag behind the asset now shown.
        std::optional<QString> decodedId;
        bool failed;
        std::optional<ImplementationBrief> decoded;
        AssetBriefBlock block;
    };
    const Case cases[] = {
        {"not read yet", u"{}"_qs, std::nullopt, false, std::nullopt, {BlockKind::loading}},
        // Stale fields of another asset never show, even a brief.
        {"read for another asset", u"{}"_qs, u"asset-other"_qs, false, brief, {BlockKind::loading}},
        {"not JSON", u"  Build the page  \n"_qs, id, true, std::nullopt,
            {BlockKind::unstructured, u"Build the page"_qs}},
        {"blank and unreadable", u" \n "_qs, id, true, std::nullopt, {BlockKind::unstructured, std::nullopt}},
        {"empty brief shows its text as it stands", u" {} "_qs, id, false, std::nullopt,
            {BlockKind::description, u" {} "_qs}},
        {"no description", std::nullopt, id, false, std::nullopt, {BlockKind::description, std::nullopt}},
        {"empty description", u""_qs, id, false, std::nullopt, {BlockKind::description, std::nullopt}},
        {"a brief", u"{}"_qs, id, false, brief, {BlockKind::structured, std::nullopt, brief}},
    };
    for (const Case &c : cases) {
        // Names the case in the output of a failure, since the comparison below covers the whole
        // block at once.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assetBriefBlock(briefContentAsset(c.description), c.decodedId, c.failed, c.decoded), c.block);
    }
}

TEST(AssetBriefTexts, unreadableBlockComesFromTheRealDecode)
{
    // Whatever the pane's decode said, the text shown is the model's own
    // reading of a description that is not brief JSON.
    const Asset asset = briefContentAsset(u"\n not json ["_qs);
    // Asserted first, because the failed flag passed as true below stands for this very result.
    ASSERT_EQ(ImplementationBrief::decode(asset).kind, ImplementationBriefDecodeResult::Kind::failed);
    EXPECT_EQ(assetBriefBlock(asset, asset.id, true, std::nullopt).text, u"not json ["_qs);
}

// Filled means not empty, and nothing is trimmed: " " alone is kept as " ", while "" is dropped.
// Two filled notes are joined by one space, and a dropped one leaves no stray space, so "Grid"
// with "" stays "Grid".
TEST(AssetBriefTexts, layoutAndResponsiveJoinsWhatIsFilledUntrimmed)
{
    struct Case
    {
        std::optional<QString> layout;
        std::optional<QString> responsive;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {u"Two columns"_qs, u"Stacks below 600"_qs, u"Two columns Stacks below 600"_qs},
        {std::nullopt, u"Stacks below 600"_qs, u"Stacks below 600"_qs},
        {u"Grid"_qs, u""_qs, u"Grid"_qs},
        {u" "_qs, std::nullopt, u" "_qs},
        {u""_qs, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        ImplementationBrief brief;
        brief.layoutNotes = c.layout;
        brief.responsiveNotes = c.responsive;
        EXPECT_EQ(briefLayoutAndResponsiveText(brief), c.text);
    }
}

// Padding sets a least width, not a fixed one: 9 becomes "09", and 100 keeps its three digits.
TEST(AssetBriefTexts, criteriaNumbersHaveAtLeastTwoDigits)
{
    EXPECT_EQ(briefCriterionNumber(1), u"01"_qs);
    EXPECT_EQ(briefCriterionNumber(9), u"09"_qs);
    EXPECT_EQ(briefCriterionNumber(10), u"10"_qs);
    EXPECT_EQ(briefCriterionNumber(100), u"100"_qs);
}

// An accepted value is returned whole, so the eight digits of "#8036625F" are not cut to six.
// "#abc" has too few digits, and "36625F0" has enough but lacks the hash.
TEST(AssetBriefTexts, swatchTakesOnlyAHashWithSixOrMoreDigits)
{
    struct Case
    {
        std::optional<QString> value;
        std::optional<QString> hex;
    };
    const Case cases[] = {
        {u"#36625F"_qs, u"#36625F"_qs},
        {u"#8036625F"_qs, u"#8036625F"_qs},
        {u"#abc"_qs, std::nullopt},
        {u"36625F0"_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        BriefDesignToken token;
        token.name = u"accent"_qs;
        token.value = c.value;
        EXPECT_EQ(briefTokenSwatchHex(token), c.hex);
    }
}

TEST(AssetBriefTexts, targetFactsLeaveOutWhatIsNotFilled)
{
    using Kind = AssetDetailFact::Kind;
    // One target is filled step by step, so each check builds on the fields set before it.
    BriefTarget target;
    EXPECT_TRUE(briefTargetFacts(target).isEmpty());
    // Platform and framework share the Platform row. The framework stands there alone for now and
    // moves behind "Linux" once a platform is set.
    target.framework = u"Qt Widgets"_qs;
    EXPECT_EQ(briefTargetFacts(target), (QList<AssetDetailFact>{{u"Platform"_qs, u"Qt Widgets"_qs, Kind::plain}}));
    target.platform = u"Linux"_qs;
    target.repo = u"quorell/desktop"_qs;
    // Empty counts as not filled, so the next check still expects two rows.
    target.pathHint = u""_qs;
    EXPECT_EQ(briefTargetFacts(target),
        (QList<AssetDetailFact>{{u"Platform"_qs, u"Linux, Qt Widgets"_qs, Kind::plain},
            {u"Repo"_qs, u"quorell/desktop"_qs, Kind::code}}));
    // Once filled, the hint adds a row at the end, after Repo.
    target.pathHint = u"ui/assets/"_qs;
    EXPECT_EQ(briefTargetFacts(target).last(), (AssetDetailFact{u"Path hint"_qs, u"ui/assets/"_qs, Kind::code}));
}
