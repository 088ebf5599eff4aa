// Which Claude controls show, and what each chip, sheet row and the sheet
// chip say about the choice in effect.

#include "viewmodels/composer/ClaudeControlFaces.h"

#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Drops the model "sonnet" that the shared fixture gives the agent. With nothing saved, a Mac
// account then falls back to "default" and a key account has no model at all.
ComposerClaude claudeFacesValue(const char *account, std::optional<ThreadClaude> stored = std::nullopt)
{
    ComposerClaude claude{.choice = claudeFixtureChoice(account, std::move(stored))};
    claude.choice.agentModel.reset();
    return claude;
}

// Don't Ask is saved either way, so the flag alone decides whether it is in effect or falls back
// to Ask First. The allowance is known in both cases.
ComposerClaude claudeFacesDontAsk(bool allowed)
{
    ComposerClaude claude = claudeFacesValue("mac-1", claudeFixtureSaved("mac-1", "dont_ask"));
    claude.choice.allowance = ClaudeToolsAllowance{.dontAsk = allowed};
    return claude;
}

TEST(ClaudeControlFaces, ChipsNeedAnActiveChoiceAndTheMacForAllFour)
{
    using enum ClaudeControl;
    // The order matters, as the lists are compared element by element: chips and sheet rows must
    // come as model, effort, permissions, folder.
    const QList<ClaudeControl> all{model, effort, permissions, folder};
    ComposerClaude inactiveKey = claudeFacesValue("key-1");
    // Leaves the key as the only account on here. An agent on a key needs a Mac account on here
    // too before the choice is active, so this value is inactive although its own account is on.
    inactiveKey.choice.accounts.onHere = {u8("key-1")};
    struct Case
    {
        const char *name;
        ComposerClaude claude;
        QList<ClaudeControl> chips;
        QList<ClaudeControl> sheet;
    };
    // The chips go away when the choice isn't active, but the sheet keeps its model row even then.
    // Effort, permissions and folder appear in both places for a Mac account and in neither for a
    // key.
    const QList<Case> cases{
        {"no Claude account", claudeFacesValue("oa"), {}, {model}},
        {"an API key without a Mac account here", inactiveKey, {}, {model}},
        {"an active API key", claudeFacesValue("key-1"), {model}, {model}},
        {"the Mac account", claudeFacesValue("mac-1"), all, all},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(claude::composerChips(c.claude), c.chips) << c.name;
        EXPECT_EQ(claude::sheetRows(c.claude), c.sheet) << c.name;
    }
}

TEST(ClaudeControlFaces, TheMacWithNothingSavedShowsTheDefaults)
{
    const ComposerClaude claude = claudeFacesValue("mac-1");
    struct Case
    {
        ClaudeControl control;
        ClaudeControlFace face;
    };
    // The spoken value equals the shown one while nothing is hot. Model and effort leave the
    // symbol unset, and a face that gained one would fail the comparison, as whole faces are
    // compared.
    const QList<Case> cases{
        {ClaudeControl::model,
            {.title = u8("Model"),
                .value = u8("Default"),
                .accessibilityValue = u8("Default"),
                .hint = u8("Choose the model for this thread"),
                .identifier = u8("composer-claude-model")}},
        {ClaudeControl::effort,
            {.title = u8("Effort"),
                .value = u8("High"),
                .accessibilityValue = u8("High"),
                .hint = u8("Choose how hard Claude thinks in this thread"),
                .identifier = u8("composer-claude-effort")}},
        {ClaudeControl::permissions,
            {.title = u8("Permissions"),
                .value = u8("Ask First"),
                .symbol = u8("hand.raised"),
                .accessibilityValue = u8("Ask First"),
                .hint = u8("Choose what Claude may do in this thread’s folder"),
                .identifier = u8("composer-claude-permissions")}},
        {ClaudeControl::folder,
            {.title = u8("Folder"),
                .value = u8("No Folder"),
                .symbol = u8("folder"),
                .accessibilityValue = u8("No Folder"),
                .hint = u8("Choose the folder Claude works in for this thread"),
                .identifier = u8("composer-claude-folder")}},
    };
    // Enum class values have no stream output of their own, so the control is cast to a number for
    // the failure message.
    for (const Case &c : cases)
        EXPECT_EQ(claude::controlFace(claude, c.control), c.face) << int(c.control);
}

TEST(ClaudeControlFaces, DontAskInEffectIsHotAndSpokenAsOn)
{
    const ClaudeControlFace on = claude::controlFace(claudeFacesDontAsk(true), ClaudeControl::permissions);
    EXPECT_EQ(on.value, u8("Don’t Ask"));
    EXPECT_EQ(on.symbol, u8("bolt"));
    // Hot marks the one permission that runs without asking. Screen readers can't rely on the
    // symbol or the colour, so the spoken value adds "on" to the name.
    EXPECT_TRUE(on.isHot);
    EXPECT_EQ(on.accessibilityValue, u8("Don’t Ask, on"));
    // The heat belongs to the permissions face and must not spread to the other three while Don't
    // Ask is in effect.
    for (const ClaudeControl other : {ClaudeControl::model, ClaudeControl::effort, ClaudeControl::folder})
        EXPECT_FALSE(claude::controlFace(claudeFacesDontAsk(true), other).isHot) << int(other);

    // Saved, but the wyrle no longer allows it.
    const ClaudeControlFace refused = claude::controlFace(claudeFacesDontAsk(false), ClaudeControl::permissions);
    EXPECT_EQ(refused.value, u8("Ask First"));
    EXPECT_EQ(refused.symbol, u8("hand.raised"));
    EXPECT_FALSE(refused.isHot);

    // Walks the complete list of permissions, so the check covers both the symbol of each one and
    // the order they are listed in, with Don't Ask last.
    QStringList symbols;
    for (const ClaudePermission permission : claude::allPermissions())
        symbols.append(claude::permissionSymbol(permission));
    EXPECT_EQ(symbols, (QStringList{u8("hand.raised"), u8("pencil"), u8("list.bullet.clipboard"), u8("bolt")}));
}

TEST(ClaudeControlFaces, TheFolderChipNamesTheFolderInEffect)
{
    ThreadClaude saved = claudeFixtureSaved("mac-1", "edit_files");
    saved.folder = ClaudeFolder{.id = u8("f1"), .name = u8("Site")};
    // The allowance is still unknown at this point, and an unknown allowance leaves the saved
    // folder in effect.
    ComposerClaude claude = claudeFacesValue("mac-1", saved);
    EXPECT_EQ(claude::controlFace(claude, ClaudeControl::folder).value, u8("Site"));
    EXPECT_EQ(claude::controlFace(claude, ClaudeControl::folder).accessibilityValue, u8("Site"));
    // The wyrle no longer lists it.
    claude.choice.allowance = ClaudeToolsAllowance{};
    EXPECT_EQ(claude::controlFace(claude, ClaudeControl::folder).value, u8("No Folder"));
}

TEST(ClaudeControlFaces, TheSheetChipSummarisesAndWarnsOnlyOnTheMac)
{
    ThreadClaude saved = claudeFixtureSaved("mac-1", "dont_ask");
    saved.model = u8("opus");
    ComposerClaude mac = claudeFacesValue("mac-1", saved);
    mac.choice.allowance = ClaudeToolsAllowance{.dontAsk = true};
    // The parts are joined as permission, model, effort, with the permission named because it is
    // hot. The spoken text words them differently: "on" follows the permission and "effort"
    // follows the level, since a bare "High" would say little when read aloud.
    EXPECT_EQ(claude::sheetChipFace(mac),
        (ClaudeSheetChipFace{.value = u8("Don’t Ask · Opus · High"),
            .symbol = u8("bolt"),
            .isHot = true,
            .accessibilityLabel = u8("Model and effort"),
            .accessibilityValue = u8("Don’t Ask on, Opus, High effort"),
            .hint = u8("Choose the model, effort, permissions and folder for this thread")}));

    // Refusing Don't Ask puts Ask First in effect, which the sheet chip doesn't mention. The text
    // shrinks from "Don’t Ask · Opus · High" to "Opus · High", and symbol and heat go with it.
    mac.choice.allowance->dontAsk = false;
    const ClaudeSheetChipFace calm = claude::sheetChipFace(mac);
    EXPECT_EQ(calm.value, u8("Opus · High"));
    EXPECT_FALSE(calm.symbol);
    EXPECT_FALSE(calm.isHot);

    ComposerClaude key = claudeFacesValue("key-1");
    // Set again because the helper cleared it. Nothing is saved, so this is the model in effect,
    // and the catalogue entry below turns its id into the title "Claude X".
    key.choice.agentModel = u8("claude-x");
    ModelMetadata model;
    model.id = u8("claude-x");
    model.name = u8("Claude X");
    key.modelsByAccount.insert(u8("key-1"), {model});
    // A key account has no effort, so the chip holds the model's title alone, and its label and
    // hint speak of the model only.
    EXPECT_EQ(claude::sheetChipFace(key),
        (ClaudeSheetChipFace{.value = u8("Claude X"),
            .accessibilityLabel = u8("Model"),
            .accessibilityValue = u8("Claude X"),
            .hint = u8("Choose the model for this thread")}));
}

} // namespace
} // namespace quorell::test
