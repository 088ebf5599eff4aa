// The texts the Claude controls show for a choice.

#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Builds a choice from which each test can take one thing away: the model is opus, the allowance
// permits Don’t Ask, and a given folder stands both in the saved choice and in the allowance. With
// no folder passed, both are left without one.
ComposerClaude composerClaudeTestOn(const char *account, const char *permissions,
    std::optional<ClaudeFolder> folder = std::nullopt)
{
    ThreadClaude saved = claudeFixtureSaved(account, permissions);
    saved.model = u8("opus");
    saved.folder = folder;
    // The saved value is handed over here, so its model and folder have to be set before this
    // line.
    ComposerClaude claude{.choice = claudeFixtureChoice(account, saved)};
    claude.choice.allowance = ClaudeToolsAllowance{.dontAsk = true};
    if (folder)
        claude.choice.allowance->folders = {*folder};
    return claude;
}

TEST(ComposerClaude, SummariesNameTheModelEffortAndDontAsk)
{
    const ComposerClaude plain = composerClaudeTestOn("mac-1", "edit_files");
    EXPECT_EQ(plain.summary(), u8("Opus · High"));
    EXPECT_EQ(plain.spokenSummary(), u8("Opus, High effort"));
    EXPECT_EQ(plain.permissionLabel(), u8("Edit Files"));
    EXPECT_EQ(plain.dontAskNotice(), std::nullopt);

    // With no folder chosen the notice stops after its first sentence; the folder test below shows
    // the longer form.
    const ComposerClaude dontAsk = composerClaudeTestOn("mac-1", "dont_ask");
    EXPECT_EQ(dontAsk.summary(), u8("Don’t Ask · Opus · High"));
    EXPECT_EQ(dontAsk.spokenSummary(), u8("Don’t Ask on, Opus, High effort"));
    EXPECT_EQ(dontAsk.permissionLabel(), u8("Don’t Ask, on"));
    EXPECT_EQ(dontAsk.dontAskNotice(), u8("Don’t Ask is on."));

    // Works on a copy, because the Don’t Ask value is the starting point again for the inactive
    // case below.
    ComposerClaude unknown = dontAsk;
    unknown.choice.allowance.reset();
    EXPECT_EQ(unknown.summary(), u8("Opus · High")) << "an unknown allowance does not allow it";
    EXPECT_EQ(unknown.dontAskNotice(), std::nullopt);

    ComposerClaude inactive = dontAsk;
    // The list of accounts here no longer holds mac-1. Effort and the Don’t Ask prefix drop out of
    // both summaries and the notice goes, yet the permission label still reports the stored
    // choice.
    inactive.choice.accounts.onHere = {u8("oa")};
    EXPECT_EQ(inactive.summary(), u8("Opus")) << "not active: the model title only";
    EXPECT_EQ(inactive.spokenSummary(), u8("Opus"));
    EXPECT_EQ(inactive.permissionLabel(), u8("Don’t Ask, on"));
    EXPECT_EQ(inactive.dontAskNotice(), std::nullopt);
}

TEST(ComposerClaude, AKeyAccountIsSummarisedByItsCatalogueTitle)
{
    ComposerClaude claude{.choice = claudeFixtureChoice("key-1", claudeFixtureSaved("key-1"))};
    // Writes through the stored choice, so the fixture has to be given a saved value above.
    claude.choice.stored->model = u8("m1");
    EXPECT_EQ(claude.summary(), u8("m1")) << "no catalogue";
    // The title is looked up by account id and then by model id: m1 under key-1 gives Claude Max.
    // Without that entry the raw id is shown, and in neither case does an effort follow it.
    claude.modelsByAccount.insert(u8("key-1"), {ModelMetadata{.id = u8("m1"), .name = u8("Claude Max")}});
    EXPECT_EQ(claude.modelTitle(), u8("Claude Max"));
    EXPECT_EQ(claude.summary(), u8("Claude Max"));
    // With no saved choice for this account the title is empty, not a fallback name.
    EXPECT_EQ(ComposerClaude{.choice = claudeFixtureChoice("oa")}.modelTitle(), u8(""));
}

TEST(ComposerClaude, TheFolderTextsNameTheFolderInEffect)
{
    // Both explanations end in this same text, so only their first sentence depends on the folder.
    const QString tail =
        u8(" Add folders on the computer, in Settings › This Computer. Changes apply to this thread from "
           "your next message.");
    const ComposerClaude withFolder =
        composerClaudeTestOn("mac-1", "dont_ask", ClaudeFolder{.id = u8("f1"), .name = u8("Website")});
    EXPECT_EQ(withFolder.folderExplanation(), u8("Claude works in this folder on your computer.") + tail);
    EXPECT_EQ(withFolder.dontAskNotice(),
        u8("Don’t Ask is on. Claude edits and runs commands in Website without asking."));

    const ComposerClaude without = composerClaudeTestOn("mac-1", "ask_first");
    EXPECT_EQ(without.folderExplanation(),
        u8("With No Folder, Claude answers without reading or changing files.") + tail);
}

TEST(ClaudeVocabulary, RawValuesReadExactlyAndTitlesFollowTheMenus)
{
    EXPECT_EQ(claude::permission(u8("dont_ask")), ClaudePermission::dontAsk);
    // Raw values are matched without case folding, and the leading space below shows that they are
    // not trimmed either.
    EXPECT_EQ(claude::permission(u8("Dont_Ask")), std::nullopt);
    EXPECT_EQ(claude::effort(u8("xhigh")), ClaudeEffort::xhigh);
    EXPECT_EQ(claude::effort(u8(" high")), std::nullopt);
    EXPECT_EQ(claude::title(ClaudeEffort::xhigh), u8("Extra High"));
    EXPECT_EQ(claude::detail(ClaudeEffort::max), u8("Slowest, uses your limit fastest"));
    EXPECT_EQ(claude::detail(ClaudeEffort::high), std::nullopt);
    QStringList ids;
    for (const ClaudeMacModel &model : ClaudeMacModel::all())
        ids.append(model.id);
    // Compares the order as well as the content, so moving a model in the list fails here.
    EXPECT_EQ(ids, (QStringList{u8("default"), u8("opus"), u8("sonnet"), u8("haiku")}));
    EXPECT_EQ(ClaudeMacModel::withId(u8("Opus")), std::nullopt) << "ids compare exactly";
}

} // namespace
} // namespace quorell::test
