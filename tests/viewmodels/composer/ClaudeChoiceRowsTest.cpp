// The rows of the Claude menus: which choices are listed, which one is in
// effect and what choosing each sends.

#include "viewmodels/composer/ClaudeChoiceRows.h"

#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Leaves modelsByAccount empty, so an API key account has no catalogue until a test inserts one.
ComposerClaude claudeRowsValue(ComposerClaudeChoice choice)
{
    return ComposerClaude{.choice = std::move(choice)};
}

QStringList claudeRowsIds(const QList<ClaudeChoiceRow> &rows)
{
    QStringList ids;
    for (const ClaudeChoiceRow &row : rows)
        ids.append(row.id);
    return ids;
}

QStringList claudeRowsTicked(const QList<ClaudeChoiceRow> &rows)
{
    QStringList ids;
    for (const ClaudeChoiceRow &row : rows) {
        if (row.ticked)
            ids.append(row.id);
    }
    return ids;
}

// The name stays optional, because a model without one is a case of its own: its row is then
// titled by the id.
ModelMetadata claudeRowsModel(const char *id, std::optional<QString> name)
{
    ModelMetadata model;
    model.id = u8(id);
    model.name = std::move(name);
    return model;
}

TEST(ClaudeChoiceRows, SectionsAreTitledOnlyWhenSeveralClaudeAccountsAreHere)
{
    struct Case
    {
        const char *name;
        QStringList onHere;
        QList<std::optional<QString>> titles;
    };
    const QString mac = u8("Your Claude subscription · on your computer");
    const QString key = u8("Anthropic API key");
    // One section needs no title. With several, an account that is the sole one of its kind here
    // gets the title of the kind, and accounts sharing a kind get their own names. Sections follow
    // the account list and not onHere: in "two kinds" key-1 comes first in onHere, yet the Mac
    // section leads.
    const QList<Case> cases{
        {"no Claude account here", {u8("oa")}, {}},
        {"one Claude account", {u8("mac-1"), u8("oa")}, {std::nullopt}},
        {"two kinds", {u8("key-1"), u8("mac-1")}, {mac, key}},
        {"two Mac accounts and a key", {u8("mac-1"), u8("mac-2"), u8("key-1")}, {u8("My Mac"), u8("Studio Mac"), key}},
        {"two keys and a Mac", {u8("key-1"), u8("key-2"), u8("mac-1")}, {mac, u8("Work key"), u8("Home key")}},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice("mac-1");
        // Appended after the OpenAI account, so key-2 is the last section when it is on. In the
        // other cases it is an account that isn't on here and must not count as a second key, or
        // the key's title would turn into "Work key".
        choice.accounts.accounts.append(claudeFixtureAccount("key-2", "anthropic", "Home key"));
        choice.accounts.onHere = c.onHere;
        const QList<ClaudeModelSection> sections = claude::modelSections(claudeRowsValue(choice));
        QList<std::optional<QString>> titles;
        for (const ClaudeModelSection &section : sections)
            titles.append(section.title);
        EXPECT_EQ(titles, c.titles) << c.name;
    }
}

TEST(ClaudeChoiceRows, MacRowsTickOnlyTheAccountInEffectAndMoveOthersToAskFirst)
{
    // The saved model is opus while the fixture's agent model is sonnet, so the single tick on
    // opus shows that the saved settings win over the agent's model.
    ThreadClaude saved = claudeFixtureSaved("mac-1", "edit_files");
    saved.model = u8("opus");
    saved.effort = u8("max");
    saved.folder = ClaudeFolder{.id = u8("f1"), .name = u8("Site")};
    const ComposerClaude claude = claudeRowsValue(claudeFixtureChoice("mac-1", saved));
    const QList<ClaudeModelSection> sections = claude::modelSections(claude);
    // Stops the test here if a section is missing, since the indexing below would otherwise read
    // past the end. The three sections are mac-1, mac-2 and key-1; the OpenAI account gets none.
    ASSERT_EQ(sections.size(), 3);

    const QList<ClaudeChoiceRow> &current = sections[0].rows;
    EXPECT_EQ(sections[0].id, u8("mac-1"));
    // A row id joins the account id and the model id, which keeps the opus row of mac-1 apart from
    // the opus row of mac-2.
    EXPECT_EQ(claudeRowsIds(current),
        (QStringList{u8("mac-1/default"), u8("mac-1/opus"), u8("mac-1/sonnet"), u8("mac-1/haiku")}));
    EXPECT_EQ(claudeRowsTicked(current), QStringList{u8("mac-1/opus")});
    EXPECT_EQ(current[0].title, u8("Default"));
    EXPECT_EQ(current[0].detail, u8("Claude picks for your plan"));
    EXPECT_EQ(current[3].detail, u8("Fastest"));
    // The same account keeps its permission and folder.
    EXPECT_EQ(current[3].pick,
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("haiku"),
            .effort = u8("max"),
            .permissions = u8("edit_files"),
            .folder = saved.folder}));

    const QList<ClaudeChoiceRow> &other = sections[1].rows;
    // The saved opus is also a model of mac-2, but a tick needs the account in effect as well as
    // the model, so nothing is ticked in this section.
    EXPECT_TRUE(claudeRowsTicked(other).isEmpty());
    // Another Mac account keeps the saved effort but starts at Ask First without a folder.
    EXPECT_EQ(other[1].pick,
        (ThreadClaude{.providerAccountId = u8("mac-2"),
            .model = u8("opus"),
            .effort = u8("max"),
            .permissions = u8("ask_first")}));
}

TEST(ClaudeChoiceRows, ApiKeyRowsComeFromTheCatalogueOrNameTheAccount)
{
    // Nothing is saved here, so the agent's model claude-y is the one in effect and decides the
    // tick once the catalogue lists it.
    ComposerClaude claude = claudeRowsValue(claudeFixtureChoice("key-1"));
    claude.choice.agentModel = u8("claude-y");
    // Index 2 is key-1 in the order of the fixture's list.
    const ProviderAccount key = claude.choice.accounts.accounts[2];

    // No catalogue, or an empty one: the account alone, without a model.
    for (const bool emptyList : {false, true}) {
        // The first pass runs with no entry for the account and the second with an entry holding
        // no models; both must give the same single row.
        if (emptyList)
            claude.modelsByAccount.insert(u8("key-1"), {});
        const QList<ClaudeChoiceRow> rows = claude::modelRows(claude, key);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].id, u8("key-1"));
        EXPECT_EQ(rows[0].title, u8("Work key"));
        EXPECT_FALSE(rows[0].detail);
        // The row stands for the account and not for a model, so it is ticked although the agent's
        // model is claude-y. Its pick names no model either.
        EXPECT_TRUE(rows[0].ticked);
        EXPECT_EQ(rows[0].pick, (ThreadClaude{.providerAccountId = u8("key-1"), .permissions = u8("ask_first")}));
    }

    // Takes the place of the empty list from the loop. The second model has no name, which makes
    // its title fall back to the id.
    claude.modelsByAccount.insert(u8("key-1"),
        {claudeRowsModel("claude-x", u8("Claude X")), claudeRowsModel("claude-y", std::nullopt)});
    const QList<ClaudeChoiceRow> rows = claude::modelRows(claude, key);
    EXPECT_EQ(claudeRowsIds(rows), (QStringList{u8("key-1/claude-x"), u8("key-1/claude-y")}));
    EXPECT_EQ(rows[0].title, u8("Claude X"));
    EXPECT_EQ(rows[1].title, u8("claude-y"));
    EXPECT_EQ(claudeRowsTicked(rows), QStringList{u8("key-1/claude-y")});
    EXPECT_EQ(rows[0].pick,
        (ThreadClaude{.providerAccountId = u8("key-1"), .model = u8("claude-x"), .permissions = u8("ask_first")}))
        << "an API key carries no effort";
}

TEST(ClaudeChoiceRows, EffortRowsTickHighUnlessAValidLevelIsSaved)
{
    // With nothing saved, the level in effect is High and the picks are filled in from the agent's
    // model and Ask First.
    const QList<ClaudeChoiceRow> fresh = claude::effortRows(claudeRowsValue(claudeFixtureChoice("mac-1")));
    EXPECT_EQ(claudeRowsIds(fresh), (QStringList{u8("low"), u8("medium"), u8("high"), u8("xhigh"), u8("max")}));
    EXPECT_EQ(claudeRowsTicked(fresh), QStringList{u8("high")});
    EXPECT_EQ(fresh[3].title, u8("Extra High"));
    // The first four levels carry no detail; the warning about the usage limit belongs to the
    // fifth, Max.
    for (int index = 0; index < 4; ++index)
        EXPECT_FALSE(fresh[index].detail) << index;
    EXPECT_EQ(fresh[4].detail, u8("Slowest, uses your limit fastest"));
    EXPECT_EQ(fresh[0].pick,
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("sonnet"),
            .effort = u8("low"),
            .permissions = u8("ask_first")}));

    ThreadClaude saved = claudeFixtureSaved("mac-1");
    saved.effort = u8("xhigh");
    EXPECT_EQ(claudeRowsTicked(claude::effortRows(claudeRowsValue(claudeFixtureChoice("mac-1", saved)))),
        QStringList{u8("xhigh")});
    // "turbo" is no known level, so the saved text counts as if no effort were saved: High is
    // ticked, and no row is added for it.
    saved.effort = u8("turbo");
    EXPECT_EQ(claudeRowsTicked(claude::effortRows(claudeRowsValue(claudeFixtureChoice("mac-1", saved)))),
        QStringList{u8("high")});
}

TEST(ClaudeChoiceRows, DontAskIsListedOnlyWhenOffered)
{
    struct Case
    {
        const char *name;
        const char *saved;
        std::optional<bool> allowsDontAsk;
        QStringList ids;
        const char *ticked;
    };
    const QStringList three{u8("ask_first"), u8("edit_files"), u8("plan_first")};
    const QStringList four = three + QStringList{u8("dont_ask")};
    // The allowance decides which rows are listed, and the tick then falls on the saved permission
    // if it is listed, else on Ask First. With "dont_ask" saved and refused, three rows remain and
    // ask_first is ticked, so the menu still has one tick.
    const QList<Case> cases{
        {"allowed", "plan_first", true, four, "plan_first"},
        {"not allowed", "dont_ask", false, three, "ask_first"},
        // Until the wyrle has said it may, nothing runs without asking.
        {"allowance unknown, Don't Ask saved", "dont_ask", std::nullopt, three, "ask_first"},
        {"allowance unknown, nothing risky saved", "edit_files", std::nullopt, three, "edit_files"},
    };
    for (const Case &c : cases) {
        ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", claudeFixtureSaved("mac-1", c.saved));
        // Leaves the allowance unset for the unknown cases, which keeps "not known yet" distinct
        // from a known refusal, though both hide the row.
        if (c.allowsDontAsk)
            choice.allowance = ClaudeToolsAllowance{.dontAsk = *c.allowsDontAsk};
        const QList<ClaudeChoiceRow> rows = claude::permissionRows(claudeRowsValue(choice));
        EXPECT_EQ(claudeRowsIds(rows), c.ids) << c.name;
        EXPECT_EQ(claudeRowsTicked(rows), QStringList{u8(c.ticked)}) << c.name;
    }
    const QList<ClaudeChoiceRow> rows = claude::permissionRows(claudeRowsValue(claudeFixtureChoice("mac-1")));
    EXPECT_EQ(rows[1].title, u8("Edit Files"));
    EXPECT_EQ(rows[1].detail, u8("Edits files in the folder without asking. Asks before commands."));
    // The pick is optional, as there is nothing to send when no Claude account is in effect; here
    // mac-1 is, so it can be read directly.
    EXPECT_EQ(rows[1].pick->permissions, u8("edit_files"));
}

TEST(ClaudeChoiceRows, FoldersComeFromAKnownAllowanceElseTheSavedFolder)
{
    const ClaudeFolder site{.id = u8("f1"), .name = u8("Site")};
    // Shares the id f2 with a folder of the allowance but not its name. That shows which source
    // the title comes from: the row reads "Notes", the allowance's name.
    const ClaudeFolder notes{.id = u8("f2"), .name = u8("Old name")};
    ThreadClaude saved = claudeFixtureSaved("mac-1", "edit_files");
    saved.folder = notes;

    // A known allowance lists its folders, the saved one ticked by id.
    ComposerClaudeChoice choice = claudeFixtureChoice("mac-1", saved);
    choice.allowance = ClaudeToolsAllowance{.folders = {site, ClaudeFolder{.id = u8("f2"), .name = u8("Notes")}}};
    QList<ClaudeChoiceRow> rows = claude::folderRows(claudeRowsValue(choice));
    EXPECT_EQ(claudeRowsIds(rows), (QStringList{u8("f1"), u8("f2")}));
    EXPECT_EQ(rows[1].title, u8("Notes"));
    EXPECT_EQ(claudeRowsTicked(rows), QStringList{u8("f2")});
    // Choosing a folder replaces the folder alone and sends the rest as it is in effect. The
    // agent's model sonnet isn't used, because settings saved for this account stand even where
    // they name no model. The effort stays absent because none was saved.
    EXPECT_EQ(rows[0].pick,
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("default"),
            .permissions = u8("edit_files"),
            .folder = site}))
        << "the saved settings name no model: the Mac's default";
    // The No Folder row is the counterpart of the folder rows: it is ticked when no folder is in
    // effect, and here f2 is.
    EXPECT_FALSE(claude::noFolderRow(claudeRowsValue(choice)).ticked);

    // A known allowance without folders lists none, even with one saved.
    choice.allowance = ClaudeToolsAllowance{};
    // A default-made allowance is a known one with an empty list, so the saved f2 is no longer in
    // effect and the tick moves to No Folder. An unset allowance, tried next, keeps the saved
    // folder.
    EXPECT_TRUE(claude::folderRows(claudeRowsValue(choice)).isEmpty());
    EXPECT_TRUE(claude::noFolderRow(claudeRowsValue(choice)).ticked);

    // An unknown allowance lists the saved folder alone.
    choice.allowance.reset();
    rows = claude::folderRows(claudeRowsValue(choice));
    EXPECT_EQ(claudeRowsIds(rows), QStringList{u8("f2")});
    EXPECT_EQ(claudeRowsTicked(rows), QStringList{u8("f2")});

    // Saved for another account: nothing to list.
    choice.stored->providerAccountId = u8("oa");
    // "oa" is no Claude account, so the saved settings are ignored as a whole and mac-1 stays in
    // effect without their folder.
    EXPECT_TRUE(claude::folderRows(claudeRowsValue(choice)).isEmpty());
}

TEST(ClaudeChoiceRows, NoFolderSendsThePermissionInEffectWithoutAFolder)
{
    // The settings name no model but do name an effort. The pick therefore fills in "default" for
    // the Mac and passes "low" on, while the folder is left out.
    ThreadClaude saved = claudeFixtureSaved("mac-1", "plan_first");
    saved.folder = ClaudeFolder{.id = u8("f1"), .name = u8("Site")};
    saved.effort = u8("low");
    const ClaudeChoiceRow row = claude::noFolderRow(claudeRowsValue(claudeFixtureChoice("mac-1", saved)));
    EXPECT_EQ(row.id, u8("no-folder"));
    EXPECT_EQ(row.title, u8("No Folder"));
    EXPECT_EQ(row.detail, u8("Claude answers without reading or changing files."));
    EXPECT_FALSE(row.ticked);
    EXPECT_EQ(row.pick,
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("default"),
            .effort = u8("low"),
            .permissions = u8("plan_first")}));
}

} // namespace
} // namespace quorell::test
