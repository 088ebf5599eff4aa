// The "Runs on" row's title, menu groups and notes, and the menu's refresh
// while it is open.

#include "tests/support/Async.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"
#include "viewmodels/agents/AgentRunsOn.h"
#include "viewmodels/agents/AgentRunsOnMenuModel.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Kind = AgentRunsOnNote::Kind;

// Drops the wording but keeps the order and any repeats, so the tables below fix which notes
// appear and in what sequence.
QList<Kind> runsOnKinds(const QList<AgentRunsOnNote> &notes)
{
    QList<Kind> kinds;
    for (const AgentRunsOnNote &note : notes)
        kinds.append(note.kind);
    return kinds;
}

// In the wyrle "Studio": Work (openai) and Home (anthropic) are on; Spare
// (openclaw) and Old (anthropic, the agent's saved one) are off.
class AgentRunsOnTest : public ::testing::Test, public AgentModelChoicesFixture
{
protected:
    // Accounts load before any catalogue. Spare's catalogue is deliberately not read here, while
    // Old's is read and comes back empty, which gives the menu test both ways a connection can
    // have no models to list.
    void SetUp() override
    {
        loadAccounts({choicesAccount("work", "OpenAI", "Work"), choicesAccount("home", "anthropic", "Home"),
                         choicesAccount("spare", "openclaw", "Spare"), choicesAccount("old", "anthropic", "Old")},
            {u8("work"), u8("home")});
        read("work", choicesStatus("work", {choicesModel("gpt", u8("GPT")), choicesModel("mini")}, true));
        read("home",
            choicesStatus("home", {choicesModel("sonnet", u8("Sonnet")), choicesModel("legacy", u8("Legacy"), true)},
                true));
        read("old", choicesStatus("old", {}, true));
    }

    void TearDown() override
    {
        // Ends calls no test answered, then pumps so the coroutines they resume finish while the
        // fixture still exists.
        failEverythingWaiting();
        pumpEvents();
    }

    // The replies capture their lists by value, since they stay installed after the parameters are
    // gone and answer later loads too. Calling this again in a test replaces what SetUp loaded.
    void loadAccounts(QList<ProviderAccount> accounts, QStringList on)
    {
        accountLists.autoReply = [accounts](const QString &) { return std::optional(accounts); };
        wyrleAccounts.autoReply = [on](const QString &) { return std::optional(choicesOnHere(on)); };
        runTask(choices->loadAccounts(u8("w1")));
    }

    // The reply is installed for this one load and then removed, so this account's status cannot
    // answer a later read for another account.
    void read(const char *accountId, const ProviderInitializationStatus &status)
    {
        statuses.autoReply = [status](const QString &) { return std::optional(status); };
        runTask(choices->loadModels(u8(accountId)));
        statuses.autoReply = nullptr;
    }

    // The chosen account and the saved one are separate inputs: a case that leaves out `saved`
    // describes an agent with no saved connection, even if the chosen one is off. The name Scout
    // turns up again in the note texts.
    static AgentRunsOnInputs on(const char *accountId, const char *provider, const char *model,
        std::optional<QString> saved = std::nullopt)
    {
        return {.name = u8("Scout"),
            .accountId = u8(accountId),
            .provider = u8(provider),
            .model = u8(model),
            .savedAccountId = std::move(saved)};
    }
};

TEST_F(AgentRunsOnTest, TheTitleNamesTheModelAndTheConnection)
{
    struct Case
    {
        const char *what;
        AgentRunsOnInputs inputs;
        QString title;
    };
    // The first case has a provider and a model, yet without an account id neither is shown. An
    // unlisted account falls back to the provider: a known slug gives its label, and my_SERVER is
    // split at the underscore and recased to "My Server". The separator goes whenever either side
    // is empty.
    const QList<Case> cases{
        {"no connection", {.provider = u8("openai"), .model = u8("gpt")}, u8("Choose a connection")},
        {"a named model", on("work", "openai", "gpt"), u8("GPT · Work")},
        {"an unnamed model", on("work", "openai", "mini"), u8("mini · Work")},
        {"no model", on("work", "openai", ""), u8("Work")},
        {"a connection not listed, a known provider", on("gone", "vertex", "m"), u8("m · Google Vertex AI")},
        {"a connection not listed, an unknown slug", on("gone", "my_SERVER", "m"), u8("m · My Server")},
        {"no provider name at all", on("gone", "", "m"), u8("m")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(agentrunson::buttonTitle(*choices, c.inputs), c.title);
    }
}

TEST_F(AgentRunsOnTest, TheMenuGroupsConnectionsOnHereFirstAndLocksOnlyTheSavedOneThatIsOff)
{
    // The choice is Home's legacy model while the saved connection is Old, so the test can tell
    // apart what marks an entry selected (the choice) and what locks one (the saved account being
    // off).
    const QList<AgentRunsOnGroup> groups =
        agentrunson::menuGroups(*choices, on("home", "anthropic", "legacy", u8("old")));
    // Fatal on purpose: the lines below index up to groups[3].
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].title, u8("Work"));
    EXPECT_EQ(groups[1].title, u8("Home"));
    EXPECT_EQ(groups[2].title, u8("Spare, off in Studio"));
    EXPECT_EQ(groups[3].title, u8("Old, off in Studio"));

    // Provider slugs compare lowercased: "OpenAI" is marked unverified.
    EXPECT_EQ(groups[0].entries,
        (QList<AgentRunsOnEntry>{{.title = u8("GPT · Chat support unverified"),
                                     .accountId = u8("work"),
                                     .modelId = u8("gpt")},
            {.title = u8("mini · Chat support unverified"), .accountId = u8("work"), .modelId = u8("mini")}}));
    // The chosen hidden model stays, checked.
    EXPECT_EQ(groups[1].entries,
        (QList<AgentRunsOnEntry>{{.title = u8("Sonnet"), .accountId = u8("home"), .modelId = u8("sonnet")},
            {.title = u8("Legacy"), .accountId = u8("home"), .modelId = u8("legacy"), .selected = true}}));
    // No catalogue, or an empty one: one entry named for the connection.
    EXPECT_EQ(groups[2].entries, (QList<AgentRunsOnEntry>{{.title = u8("Spare"), .accountId = u8("spare")}}));
    // Spare is off as well but stays enabled, because saving it turns it on; only the saved
    // connection that is off gets locked.
    EXPECT_EQ(groups[3].entries,
        (QList<AgentRunsOnEntry>{{.title = u8("Old"), .accountId = u8("old"), .enabled = false}}));

    // Unchosen, the hidden model leaves the menu.
    const QList<AgentRunsOnGroup> other = agentrunson::menuGroups(*choices, on("work", "openai", "legacy"));
    // Home drops from two entries to one. The chosen model id is still "legacy", but the chosen
    // account is Work, so a hidden model is kept only when both account and model match.
    EXPECT_EQ(other[1].entries.size(), 1);
}

TEST_F(AgentRunsOnTest, TheNotesSayWhyTheChoiceMayNotRunHere)
{
    struct Case
    {
        const char *what;
        AgentRunsOnInputs inputs;
        QList<Kind> kinds;
    };
    // The saved id decides between the two "off" kinds: Spare chosen over a saved Home gives
    // offHereSavesOn, while Old chosen and saved gives savedOffHere. Order matters too, with the
    // connection's note ahead of the model's. Old's empty catalogue still counts as complete, so
    // ghost is missing from it.
    const QList<Case> cases{
        {"on here, in the catalogue", on("home", "anthropic", "sonnet"), {}},
        {"another connection that is off here", on("spare", "openclaw", "x", u8("home")), {Kind::offHereSavesOn}},
        {"the saved connection is off here", on("old", "anthropic", "ghost", u8("old")),
            {Kind::savedOffHere, Kind::modelMissing}},
        {"a model missing from a complete catalogue", on("home", "anthropic", "ghost"), {Kind::modelMissing}},
        {"exempt providers are never checked", on("spare", "openclaw", "ghost", u8("spare")), {Kind::savedOffHere}},
        {"an unverified provider's listed model", on("work", "openai", "gpt"), {Kind::chatUnverified}},
        {"an empty model is never missing", on("home", "anthropic", ""), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runsOnKinds(agentrunson::notes(*choices, c.inputs)), c.kinds);
    }

    const QList<AgentRunsOnNote> saved = agentrunson::notes(*choices, on("old", "anthropic", "ghost", u8("old")));
    EXPECT_EQ(saved[0].text,
        u8("Old isn't turned on in Studio, so Scout can't run here. Its models can be chosen once it's turned on."));
    // Off here and saved: choosing another model does not help yet.
    EXPECT_EQ(saved[1].text, u8("ghost isn't in Old's current model list, so it may not run."));
    // The button is offered for the saved connection that is off. Spare is merely chosen, and
    // saving would turn it on, so there is no title.
    EXPECT_EQ(agentrunson::turnOnTitle(*choices, on("old", "anthropic", "", u8("old"))), u8("Turn On in Studio"));
    EXPECT_EQ(agentrunson::turnOnTitle(*choices, on("spare", "openclaw", "")), std::nullopt);

    AgentRunsOnInputs unnamed = on("old", "anthropic", "", u8("old"));
    unnamed.name.clear();
    EXPECT_TRUE(agentrunson::notes(*choices, unnamed)[0].text.contains(u8(", so this agent can't run here.")));
    EXPECT_EQ(agentrunson::notes(*choices, on("home", "anthropic", "ghost"))[0].text,
        u8("ghost isn't in Home's current model list, so it may not run. Choose another model in Runs on."));
    EXPECT_EQ(agentrunson::notes(*choices, on("spare", "openclaw", "x"))[0].text,
        u8("Spare is off in Studio. Saving turns it on here."));
}

TEST_F(AgentRunsOnTest, AnUnverifiedOrForeignSessionCatalogueNeverCallsAModelMissing)
{
    // Replaces the catalogue from SetUp with one whose last argument is unset instead of true. It
    // still lacks ghost, so only that flag can silence the note.
    read("home", choicesStatus("home", {choicesModel("sonnet")}, std::nullopt));
    EXPECT_TRUE(agentrunson::notes(*choices, on("home", "anthropic", "ghost")).isEmpty());
    // Complete again, so the changed session generation below is the only reason left for the note
    // to stay away.
    read("home", choicesStatus("home", {choicesModel("sonnet")}, true));
    session->sessionGeneration = 9;
    EXPECT_TRUE(agentrunson::notes(*choices, on("home", "anthropic", "ghost")).isEmpty());
}

TEST_F(AgentRunsOnTest, WithNothingOnHereTheMenuOffersOnlyTheOffConnectionsAndTheNoteSaysSo)
{
    // The default inputs used here have neither a chosen nor a saved account, so Spare is off but
    // not locked.
    loadAccounts({choicesAccount("spare", "openclaw", "Spare")}, {});
    const QList<AgentRunsOnGroup> groups = agentrunson::menuGroups(*choices, {});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].title, u8("Spare, off in Studio"));
    EXPECT_TRUE(groups[0].entries[0].enabled);
    const QList<AgentRunsOnNote> notes = agentrunson::notes(*choices, {});
    ASSERT_EQ(runsOnKinds(notes), QList<Kind>{Kind::nothingOnHere});
    EXPECT_EQ(notes[0].text, u8("No AI connection is on in Studio yet. Choose one and saving turns it on here."));

    // With no connections at all the menu is empty, yet the note is of the same kind as when some
    // exist but are off.
    loadAccounts({}, {});
    EXPECT_TRUE(agentrunson::menuGroups(*choices, {}).isEmpty());
    EXPECT_EQ(runsOnKinds(agentrunson::notes(*choices, {})), QList<Kind>{Kind::nothingOnHere});
}

class AgentRunsOnMenuModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        opens.failWaiting(choicesHttpError(503));
        pumpEvents();
    }

    AgentRunsOnMenuModel::Source source()
    {
        // Both lambdas read the fixture when they are called, so changing `groups` in a test is
        // seen by a source handed over earlier. The refresh is recorded in `opens` and stays
        // pending until the test finishes it.
        return {.groups = [this] { return groups; }, .onOpen = [this] { return opens.take({}, {}); }};
    }

    QList<AgentRunsOnGroup> groups{{.title = u8("Work"), .entries = {{.title = u8("gpt"), .accountId = u8("w")}}}};
    DeferredCalls<void> opens;
    int rebuilds = 0;
};

TEST_F(AgentRunsOnMenuModelTest, AnOpenMenuIsRebuiltWhenItsRefreshEndsAndOnlyWhenTheGroupsChanged)
{
    AgentRunsOnMenuModel menu(source());
    QObject::connect(&menu, &AgentRunsOnMenuModel::rebuilt, [this] { ++rebuilds; });
    // The first needsUpdate builds the items and accounts for the single rebuild; willOpen only
    // starts the refresh.
    menu.needsUpdate();
    menu.willOpen();
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(opens.calls.size(), 1);

    // An update with the same groups changes nothing; new ones show at once.
    menu.update(source());
    EXPECT_EQ(rebuilds, 1);
    // Changed before the refresh ends, because its end is when the menu reads the groups again.
    // The rebuild is expected straight after finish(), with no pumping of events.
    groups.append({.title = u8("Home")});
    opens.calls[0].reply.finish();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(menu.displayed()->size(), 2);

    // Closed, an update leaves the items alone until the next opening.
    menu.didClose();
    groups.removeFirst();
    menu.update(source());
    EXPECT_EQ(rebuilds, 2);
    menu.needsUpdate();
    EXPECT_EQ(rebuilds, 3);
}

TEST_F(AgentRunsOnMenuModelTest, ARefreshThatEndsAfterTheMenuClosedOrAnotherOpeningRebuildsNothing)
{
    AgentRunsOnMenuModel menu(source());
    QObject::connect(&menu, &AgentRunsOnMenuModel::rebuilt, [this] { ++rebuilds; });
    menu.needsUpdate();
    menu.willOpen();
    menu.didClose();
    // Makes the groups differ from what is displayed, so a refresh that still counted after
    // closing would raise the total to 2.
    groups.clear();
    opens.calls[0].reply.finish();
    EXPECT_EQ(rebuilds, 1);

    // Opening twice: the first refresh is cancelled and never rebuilds.
    menu.willOpen();
    menu.willOpen();
    // One call from the first opening and two from these. Opening does not compare groups itself:
    // they already differ here, yet the count stays at 1 until the last refresh ends.
    ASSERT_EQ(opens.calls.size(), 3);
    ASSERT_TRUE(menu.refreshTask() != TaskHandle());
    opens.calls[1].reply.finish();
    EXPECT_EQ(rebuilds, 1);
    opens.calls[2].reply.finish();
    EXPECT_EQ(rebuilds, 2);
}

} // namespace
} // namespace quorell::test
