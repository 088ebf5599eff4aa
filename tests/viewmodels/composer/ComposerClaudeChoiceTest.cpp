// What is in effect for a thread's Claude choice, and the complete settings
// each choice sends.

#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TEST(ComposerClaudeChoice, TheAccountInEffectIsTheAgentsClaudeAccountOrTheSavedOne)
{
    struct Case
    {
        const char *name;
        std::optional<QString> agentAccount;
        std::optional<ThreadClaude> stored;
        std::optional<QString> expected;
    };
    // The agent's own account is looked at first: unless it is a known Claude account, nothing is
    // in effect, whatever is saved. After that the saved account wins if it is a known Claude
    // account too, so mac-1 with key-1 saved gives key-1. If it isn't, as with "oa" or "gone", the
    // agent's account stays in effect.
    const QList<Case> cases{
        {"no agent account", std::nullopt, claudeFixtureSaved("mac-1"), std::nullopt},
        {"an OpenAI agent, whatever is saved", u8("oa"), claudeFixtureSaved("mac-1"), std::nullopt},
        {"an agent account nobody has", u8("gone"), std::nullopt, std::nullopt},
        {"nothing saved", u8("mac-1"), std::nullopt, u8("mac-1")},
        {"saved on another Mac account", u8("mac-1"), claudeFixtureSaved("mac-2"), u8("mac-2")},
        {"saved on the key moves an agent off the Mac", u8("mac-1"), claudeFixtureSaved("key-1"), u8("key-1")},
        {"saved on a non-Claude account", u8("mac-1"), claudeFixtureSaved("oa"), u8("mac-1")},
        {"saved on an unknown account", u8("key-1"), claudeFixtureSaved("gone"), u8("key-1")},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", c.stored);
        // The fixture takes a plain string and so sets an agent account each time; replacing it
        // afterwards makes the case without one possible.
        choice.agentAccountId = c.agentAccount;
        const std::optional<ProviderAccount> account = choice.claudeAccount();
        EXPECT_EQ(account ? std::optional<QString>(account->id) : std::nullopt, c.expected) << c.name;
    }
}

TEST(ComposerClaudeChoice, ActiveNeedsAClaudeAccountHereAndAWayToTheMac)
{
    struct Case
    {
        const char *name;
        const char *agentAccount;
        QStringList onHere;
        bool active;
        bool onMac;
    };
    // Active takes a Claude account on here, and also a Mac account, either as the one in effect
    // or as one on here. So key-1 with only keys on is inactive and becomes active once mac-2 is
    // on, while mac-1 needs nothing beyond the key. Running on the Mac depends on the account in
    // effect alone: mac-1 with just "oa" on here is inactive but still on the Mac.
    const QList<Case> cases{
        {"a key agent with only keys on here", "key-1", {u8("key-1"), u8("oa")}, false, false},
        {"a key agent once a Mac account is on", "key-1", {u8("key-1"), u8("mac-2")}, true, false},
        {"a Mac agent without a Claude account on here", "mac-1", {u8("oa")}, false, true},
        {"a Mac agent with only a key on here", "mac-1", {u8("key-1")}, true, true},
        {"an OpenAI agent", "oa", {u8("mac-1"), u8("oa")}, false, false},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice(c.agentAccount);
        choice.accounts.onHere = c.onHere;
        EXPECT_EQ(choice.isActive(), c.active) << c.name;
        EXPECT_EQ(choice.runsOnThisMac(), c.onMac) << c.name;
    }
    ComposerClaudeChoice choice = claudeFixtureChoice("mac-1");
    // mac-1 drops out because it isn't on here, even though it is the agent's account, and "oa"
    // drops out because it is no Claude account.
    choice.accounts.onHere = {u8("oa"), u8("mac-2"), u8("key-1")};
    QStringList here;
    for (const ProviderAccount &account : choice.claudeAccountsHere())
        here.append(account.id);
    EXPECT_EQ(here, (QStringList{u8("mac-2"), u8("key-1")})) << "list order, Claude accounts only";
}

TEST(ComposerClaudeChoice, StoredMatchesCountsTwoAbsencesAsEqual)
{
    // Compares the saved account with the one in effect. Without a Claude account and without
    // saved settings both sides are absent, which counts as a match.
    EXPECT_TRUE(claudeFixtureChoice("oa").storedMatches());
    EXPECT_FALSE(claudeFixtureChoice("oa", claudeFixtureSaved("mac-1")).storedMatches());
    // Here mac-1 is in effect but nothing is saved, so just one side is absent and they differ.
    EXPECT_FALSE(claudeFixtureChoice("mac-1").storedMatches());
    // Saving mac-2 also puts it in effect, so the two agree although the agent is on mac-1. The
    // settings for "oa" below can't do that: mac-1 stays in effect and the match fails.
    EXPECT_TRUE(claudeFixtureChoice("mac-1", claudeFixtureSaved("mac-2")).storedMatches());
    EXPECT_FALSE(claudeFixtureChoice("mac-1", claudeFixtureSaved("oa")).storedMatches());
}

TEST(ComposerClaudeChoice, TheModelAndItsTitleFollowTheAccountKind)
{
    // Only the title is looked up in the catalogue. The model in effect is found without it, which
    // is why a key model that the catalogue lacks is kept.
    const QList<ModelMetadata> catalogue{ModelMetadata{.id = u8("m1"), .name = u8("Model One")},
        ModelMetadata{.id = u8("m2")}};
    struct Case
    {
        const char *name;
        const char *agentAccount;
        bool saved;
        std::optional<QString> savedModel;
        std::optional<QString> agentModel;
        std::optional<QString> model;
        QString title;
    };
    // A Mac account accepts the models of its own list and turns anything else into "default", so
    // "claude-3" becomes that. A key account keeps any id that isn't empty, so "m9" stays and
    // serves as its own title. Without a model the title is the account's name, and without a
    // Claude account it is empty.
    const QList<Case> cases{
        {"a saved Mac model", "mac-1", true, u8("opus"), u8("sonnet"), u8("opus"), u8("Opus")},
        {"a Mac model outside the list", "mac-1", true, u8("claude-3"), u8("sonnet"), u8("default"), u8("Default")},
        {"no Mac model at all", "mac-1", true, std::nullopt, std::nullopt, u8("default"), u8("Default")},
        {"nothing saved: the agent's model", "mac-1", false, std::nullopt, u8("haiku"), u8("haiku"), u8("Haiku")},
        {"a key model from the catalogue", "key-1", true, u8("m1"), std::nullopt, u8("m1"), u8("Model One")},
        {"a catalogue entry without a name", "key-1", true, u8("m2"), std::nullopt, u8("m2"), u8("m2")},
        {"a key model outside the catalogue", "key-1", true, u8("m9"), std::nullopt, u8("m9"), u8("m9")},
        {"an empty key model", "key-1", true, u8(""), u8("m1"), std::nullopt, u8("Work key")},
        {"no key model", "key-1", true, std::nullopt, std::nullopt, std::nullopt, u8("Work key")},
        {"no Claude account", "oa", true, u8("opus"), u8("opus"), std::nullopt, u8("")},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice(c.agentAccount);
        choice.agentModel = c.agentModel;
        // Two different absences are kept apart. With no settings saved the agent's model counts;
        // with settings saved that hold no usable model it does not, so the empty key model gives
        // none although the agent has "m1".
        if (c.saved) {
            ThreadClaude saved = claudeFixtureSaved(c.agentAccount);
            saved.model = c.savedModel;
            choice.stored = saved;
        }
        EXPECT_EQ(choice.effectiveModel(), c.model) << c.name;
        EXPECT_EQ(choice.modelTitle(catalogue), c.title) << c.name;
    }
}

TEST(ComposerClaudeChoice, EffortIsTheSavedLevelOfTheAccountInEffectElseHigh)
{
    struct Case
    {
        const char *name;
        std::optional<QString> effort;
        ClaudeEffort expected;
    };
    // The saved text must match a level exactly, case included: "LOW" is not read as low and falls
    // back to High like any unknown text.
    const QList<Case> cases{
        {"saved max", u8("max"), ClaudeEffort::max},
        {"saved extra high", u8("xhigh"), ClaudeEffort::xhigh},
        {"an unknown level", u8("turbo"), ClaudeEffort::high},
        {"a level in other case", u8("LOW"), ClaudeEffort::high},
        {"none saved", std::nullopt, ClaudeEffort::high},
    };
    for (const Case &c : cases) {
        ThreadClaude saved = claudeFixtureSaved("mac-1");
        saved.effort = c.effort;
        EXPECT_EQ(claudeFixtureChoice("mac-1", saved).effectiveEffort(), c.expected) << c.name;
    }
    EXPECT_EQ(claudeFixtureChoice("mac-1").effectiveEffort(), ClaudeEffort::high) << "nothing saved";
}

TEST(ComposerClaudeChoice, DontAskNeedsTheWyrlesKnownAllowance)
{
    // The order is part of the check, with Don't Ask at the end when it is offered.
    const QList<ClaudePermission> three{ClaudePermission::askFirst, ClaudePermission::editFiles,
        ClaudePermission::planFirst};
    QList<ClaudePermission> four = three;
    four.append(ClaudePermission::dontAsk);
    struct Case
    {
        const char *name;
        const char *saved;
        std::optional<ClaudeToolsAllowance> allowance;
        ClaudePermission expected;
        QList<ClaudePermission> offered;
    };
    // What is offered depends on the allowance alone, and not on what is saved. The saved
    // permission takes effect if it is a known one and offered; else Ask First does. An unknown
    // allowance counts as a refusal of Don't Ask but leaves the other permissions untouched, so
    // "edit_files" still holds.
    const QList<Case> cases{
        {"allowed", "dont_ask", ClaudeToolsAllowance{.dontAsk = true}, ClaudePermission::dontAsk, four},
        {"not allowed", "dont_ask", ClaudeToolsAllowance{.dontAsk = false}, ClaudePermission::askFirst, three},
        {"allowance unknown", "dont_ask", std::nullopt, ClaudePermission::askFirst, three},
        {"edit files, unknown", "edit_files", std::nullopt, ClaudePermission::editFiles, three},
        {"plan first, allowed", "plan_first", ClaudeToolsAllowance{.dontAsk = true}, ClaudePermission::planFirst, four},
        {"an unknown raw value", "yolo", std::nullopt, ClaudePermission::askFirst, three},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", claudeFixtureSaved("mac-1", c.saved));
        choice.allowance = c.allowance;
        EXPECT_EQ(choice.effectivePermission(), c.expected) << c.name;
        EXPECT_EQ(choice.offeredPermissions(), c.offered) << c.name;
    }
    // "oa" is no Claude account, so mac-1 is in effect and the saved "edit_files" must not carry
    // over to it.
    ComposerClaudeChoice ignored = claudeFixtureChoice("mac-1", claudeFixtureSaved("oa", "edit_files"));
    EXPECT_EQ(ignored.effectivePermission(), ClaudePermission::askFirst) << "settings of another account";
}

TEST(ComposerClaudeChoice, TheSavedFolderHoldsWhileTheKnownAllowanceListsIt)
{
    const ClaudeFolder saved{.id = u8("f1"), .name = u8("Website")};
    ThreadClaude settings = claudeFixtureSaved("mac-1");
    settings.folder = saved;
    ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", settings);

    // An unknown allowance keeps the saved folder, whereas it would withhold Don't Ask. Only a
    // known list can take the folder away.
    EXPECT_EQ(choice.effectiveFolder(), saved) << "allowance unknown";
    choice.allowance = ClaudeToolsAllowance{.folders = {ClaudeFolder{.id = u8("f1"), .name = u8("Renamed")}}};
    EXPECT_EQ(choice.effectiveFolder(), saved) << "the id matches; the saved name stays";
    // The name is the same but the id is another, so this is a different folder and the saved one
    // falls out of effect.
    choice.allowance = ClaudeToolsAllowance{.folders = {ClaudeFolder{.id = u8("f2"), .name = u8("Website")}}};
    EXPECT_EQ(choice.effectiveFolder(), std::nullopt) << "no longer listed";
}

// The thread runs on mac-1 at Max effort, Edit Files, in folder f1, with the
// model "opus"; Don't Ask is allowed.
ComposerClaudeChoice choiceTestRunning()
{
    ThreadClaude saved{.providerAccountId = u8("mac-1"),
        .model = u8("opus"),
        .effort = u8("max"),
        .permissions = u8("edit_files"),
        .folder = ClaudeFolder{.id = u8("f1"), .name = u8("Website")}};
    ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", saved);
    // The listed folder has an id but no name, which is enough to keep the saved folder in effect.
    // The picks made from this choice therefore carry the saved name "Website".
    choice.allowance = ClaudeToolsAllowance{.folders = {ClaudeFolder{.id = u8("f1")}}, .dontAsk = true};
    return choice;
}

TEST(ComposerClaudeChoice, AModelRowStartsAnotherAccountAtAskFirstWithoutAFolder)
{
    const ComposerClaudeChoice choice = choiceTestRunning();
    const AgentAccountList accounts = claudeFixtureAccounts();
    const ClaudeFolder folder{.id = u8("f1"), .name = u8("Website")};

    // The accounts stand in the fixture's order: index 0 is mac-1, 1 is mac-2 and 2 is key-1.
    // Staying on mac-1 changes the model and nothing else.
    EXPECT_EQ(choice.choosing(accounts.accounts[0], u8("haiku")),
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("haiku"),
            .effort = u8("max"),
            .permissions = u8("edit_files"),
            .folder = folder}))
        << "same Mac account keeps everything";
    // Permission and folder were granted for a thread on mac-1, so a move to mac-2 begins again at
    // Ask First without a folder, even though this allowance would permit both.
    EXPECT_EQ(choice.choosing(accounts.accounts[1], u8("default")),
        (ThreadClaude{.providerAccountId = u8("mac-2"),
            .model = u8("default"),
            .effort = u8("max"),
            .permissions = u8("ask_first")}))
        << "another Mac account keeps the effort only";
    EXPECT_EQ(choice.choosing(accounts.accounts[2], std::nullopt),
        (ThreadClaude{.providerAccountId = u8("key-1"), .permissions = u8("ask_first")}))
        << "a key account carries no effort";
    // With no effort saved the pick leaves it unset. The High that is in effect by default is not
    // written into the settings.
    EXPECT_EQ(claudeFixtureChoice("mac-1").choosing(accounts.accounts[1], u8("opus")),
        (ThreadClaude{.providerAccountId = u8("mac-2"), .model = u8("opus"), .permissions = u8("ask_first")}))
        << "nothing saved";
}

TEST(ComposerClaudeChoice, EffortPermissionAndFolderRowsCarryWhatIsInEffect)
{
    const ComposerClaudeChoice choice = choiceTestRunning();
    const ClaudeFolder folder{.id = u8("f1"), .name = u8("Website")};
    // The expected picks below are copies of these settings with one field changed, because a pick
    // replaces the saved settings as a whole: a field left out would be lost.
    const ThreadClaude base{.providerAccountId = u8("mac-1"),
        .model = u8("opus"),
        .effort = u8("max"),
        .permissions = u8("edit_files"),
        .folder = folder};

    ThreadClaude effort = base;
    effort.effort = u8("low");
    EXPECT_EQ(choice.choosing(ClaudeEffort::low), effort);
    ThreadClaude permission = base;
    // Sent as chosen, and the folder comes along, as the account stays the same.
    permission.permissions = u8("dont_ask");
    EXPECT_EQ(choice.choosing(ClaudePermission::dontAsk), permission);
    ThreadClaude noFolder = base;
    noFolder.folder.reset();
    // An empty folder is a choice of its own. It clears the folder and keeps model, effort and
    // permission.
    EXPECT_EQ(choice.choosing(std::optional<ClaudeFolder>()), noFolder);

    ThreadClaude outside = claudeFixtureSaved("mac-1");
    // The settings are saved for mac-1, whose list has no such model, so a pick sends the model in
    // effect and not the saved text.
    outside.model = u8("gpt-9");
    EXPECT_EQ(claudeFixtureChoice("mac-1", outside).choosing(ClaudePermission::planFirst),
        (ThreadClaude{.providerAccountId = u8("mac-1"), .model = u8("default"), .permissions = u8("plan_first")}))
        << "a model outside the list is sent as default";
    // Choosing High writes it out even though it was in effect before. The pick also fixes the
    // agent's model and Ask First, which until then were in effect without being saved.
    EXPECT_EQ(claudeFixtureChoice("mac-1").choosing(ClaudeEffort::high),
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("sonnet"),
            .effort = u8("high"),
            .permissions = u8("ask_first")}))
        << "nothing saved: the agent's model";

    // Without a Claude account in effect there is no account to put into the settings, so each of
    // the three choices returns nothing to send, even when a real folder is given.
    const ComposerClaudeChoice none = claudeFixtureChoice("oa");
    EXPECT_EQ(none.choosing(ClaudeEffort::low), std::nullopt);
    EXPECT_EQ(none.choosing(ClaudePermission::editFiles), std::nullopt);
    EXPECT_EQ(none.choosing(std::optional<ClaudeFolder>(folder)), std::nullopt);
}

} // namespace
} // namespace quorell::test
