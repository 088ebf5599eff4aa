// The reference for an agent outside the app: its five lines with and
// without a thread or a wyrle name, the trimmed instruction, and when Copy
// is offered.

#include "models/assets/Asset.h"
#include "viewmodels/assets/AssetAgentReference.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The id is fixed at a1, which the expected texts repeat as asset_id and parent_asset_id.
Asset agentReferenceAsset(const QString &title, const std::optional<QString> &threadId)
{
    Asset asset;
    asset.id = u"a1"_qs;
    asset.title = title;
    asset.threadId = threadId;
    return asset;
}

} // namespace

// Each expected text is put together from the shared pieces first, readLine and tail, with the
// Wyrle, Asset and Instruction lines spelled out per case. A change of wording in a shared piece
// therefore touches all the cases at once.
TEST(AssetAgentReference, BuildsItsLinesFromTheAssetTheWyrleAndTheTrimmedInstruction)
{
    const QString first = u"Work on a Quorell asset through the Quorell Workspace MCP server.\n"_qs;
    const QString readLine = u"Read the asset with asset_read. Save what you make with asset_create in the same wyrle, "
                             u"with parent_asset_id a1"_qs;
    // Kept apart from readLine because the thread id, when there is one, goes between them:
    // "parent_asset_id a1, thread_id t9 and propose true".
    const QString tail = u" and propose true, so it comes back for review."_qs;
    const struct
    {
        const char *what;
        std::optional<QString> threadId;
        // With a name the line reads "Sales (wyrle_id w7)"; without one it is the bare "wyrle_id
        // w7", with no brackets.
        std::optional<QString> wyrleName;
        // Goes in as stored, so a title with a line break spreads the Asset line over two lines.
        QString title;
        // Loses white space at its two ends; blank lines and double spaces inside stay, as in
        // "Step one\n\nStep  two".
        QString instruction;
        QString expected;
    } cases[] = {
        {"thread and name", u"t9"_qs, u"Sales"_qs, u"Q3 plan"_qs, u"Summarise it  "_qs,
            first + u"Wyrle: Sales (wyrle_id w7)\nAsset: Q3 plan (asset_id a1)\nInstruction: Summarise it\n"_qs
                + readLine + u", thread_id t9"_qs + tail},
        {"no thread", std::nullopt, u"Sales"_qs, u"Q3 plan"_qs, u"Summarise it"_qs,
            first + u"Wyrle: Sales (wyrle_id w7)\nAsset: Q3 plan (asset_id a1)\nInstruction: Summarise it\n"_qs
                + readLine + tail},
        {"no wyrle name", u"t9"_qs, std::nullopt, u"Q3 plan"_qs, u"Summarise it"_qs,
            first + u"Wyrle: wyrle_id w7\nAsset: Q3 plan (asset_id a1)\nInstruction: Summarise it\n"_qs + readLine
                + u", thread_id t9"_qs + tail},
        {"trimmed at both ends only", std::nullopt, std::nullopt, u"Q3 plan"_qs, u"  \n Draft a reply \n"_qs,
            first + u"Wyrle: wyrle_id w7\nAsset: Q3 plan (asset_id a1)\nInstruction: Draft a reply\n"_qs + readLine
                + tail},
        {"inner line breaks kept", std::nullopt, std::nullopt, u"Q3 plan"_qs, u"Step one\n\nStep  two\n"_qs,
            first + u"Wyrle: wyrle_id w7\nAsset: Q3 plan (asset_id a1)\nInstruction: Step one\n\nStep  two\n"_qs
                + readLine + tail},
        {"stored texts unescaped", std::nullopt, u"R&D (east)"_qs, u"Plan (v2)\n<b>final</b>"_qs, u"Go"_qs,
            first
                + u"Wyrle: R&D (east) (wyrle_id w7)\nAsset: Plan (v2)\n<b>final</b> (asset_id a1)\nInstruction: Go\n"_qs
                + readLine + tail},
    };
    for (const auto &c : cases) {
        // The wyrle id w7 is passed beside the asset, whose own wyrle is left unset, so the text
        // has to take it from the argument.
        const QString text =
            assetagentreference::text(agentReferenceAsset(c.title, c.threadId), u"w7"_qs, c.wyrleName, c.instruction);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_FALSE(text.endsWith(u'\n')) << c.what;
    }
}

TEST(AssetAgentReference, CopyWaitsForMoreThanWhiteSpace)
{
    const struct
    {
        QString instruction;
        bool canCopy;
    } cases[] = {
        {u""_qs, false},
        {u"   "_qs, false},
        {u" \n\t\r\n "_qs, false},
        {u"\u00A0\u2028"_qs, false},
        {u"x"_qs, true},
        {u"\n Summarise \n"_qs, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(assetagentreference::canCopy(c.instruction), c.canCopy) << c.instruction.toStdString();
}
