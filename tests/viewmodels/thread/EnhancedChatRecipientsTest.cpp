// Who the thread composer's next message goes to, the people flag and its
// announcements, the Claude controls, the send blocker and the preload of
// the screen's model choices.

#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/thread/EnhancedChatRecipients.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Expected when the people flag turns true; turning false is announced with the agent's name
// instead, as in "Messages now go to reviewer."
const QString toEveryone = QStringLiteral("Messages now go to everyone here. Mention one of your agents to ask it.");

// The model is derived from the id, so role "k" runs on "model-of-k", which the Claude controls
// test reads back. Without an account id the role has none, as the reviewer does.
Role recipientsRole(const char *id, const char *name, std::optional<QString> accountId = std::nullopt)
{
    return Role{.id = u8(id), .name = u8(name), .model = u8("model-of-") + u8(id), .providerAccountId = accountId};
}

// The signed-in person "me-1" owns the thread; Alice and Carol are members
// of the wyrle. The agents are coder (c, on an OpenAI account) and reviewer (r).
class EnhancedChatRecipientsTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        roles = {recipientsRole("c", "coder", u8("acct-openai")), recipientsRole("r", "reviewer")};
        // Written in another case than the signed-in "me-1", so the owner's Claude controls appear
        // only if the two ids are compared without regard to case.
        thread.userId = u8("Me-1");
        setCurrentUser(u8("me-1"));
        members = {WyrleMember{.userId = u8("me-1"), .name = u8("Me")},
            WyrleMember{.userId = u8("alice-id"), .name = u8("Alice")},
            WyrleMember{.userId = u8("carol-id"), .name = u8("Carol")}};
        // The order matters to the preload test, which expects the catalogues to be read along
        // this list. One provider is spelled in mixed case, and its account must still count as
        // Claude's agent.
        accounts = {choicesAccount("acct-openai", "openai", "Work"),
            choicesAccount("acct-claude", "Claude_Agent", "Mac"), choicesAccount("acct-anth", "anthropic", "Key"),
            choicesAccount("acct-spare", "anthropic", "Spare")};
        // Deliberately in another order than the accounts, where acct-claude comes before
        // acct-anth, so a preload that walked this list instead would be noticed. The spare
        // account is listed but is not on here.
        onHere = {u8("acct-anth"), u8("acct-claude"), u8("acct-openai")};
        // The replies read the fixture's fields when a request arrives, so a test changes accounts
        // or onHere and then calls loadChoices() to make the change count. This reply leaves no
        // line in loads; the "accounts" line comes from the next one.
        source.accountLists.autoReply = [this](const QString &) { return std::optional(accounts); };
        source.wyrleAccounts.autoReply = [this](const QString &wyrleId) {
            loads << u8("accounts ") + wyrleId;
            return std::optional(choicesOnHere(onHere));
        };
        // Answered at once with nothing to keep.
        source.statuses.autoReply = [this](const QString &args) {
            loads << u8("models ") + args;
            return std::optional(ProviderInitializationStatus());
        };
        source.claudeTools.autoReply = [this](const QString &args) {
            loads << u8("tools ") + args;
            return std::optional(ClaudeToolsAllowance());
        };
    }

    void TearDown() override
    {
        // Ends the requests still waiting while the part and the choices that may wait for them
        // exist.
        source.failEverythingWaiting();
        // The part was built over the base fixture's view model, so it has to go before the base
        // tear-down.
        recipients.reset();
        ChatViewModelFixture::TearDown();
    }

    // The choices take the accounts and the ones on here now.
    void loadChoices() { runTask(choices->loadAccounts(wyrle.id)); }

    // Over choices that hold the accounts loaded, unless told otherwise.
    EnhancedChatRecipients &makeRecipients(WyrleType type, bool loaded = true)
    {
        // New choices for each part, so nothing loaded for an earlier one counts, and a part made
        // with loaded set to false starts with no accounts known.
        choices = std::make_shared<AgentModelChoices>(source.dependencies());
        ChatViewModel &model = makeViewModel(type);
        model.setWyrleMembers(members);
        // The thread, wyrle, participants, turn and handoffs are passed as functions over the
        // fixture's fields. A test can therefore change a field after this call and see the change
        // in the next answer without making a new part.
        recipients = std::make_unique<EnhancedChatRecipients>(EnhancedChatRecipients::Dependencies{
            .viewModel = model,
            .thread = [this] { return thread; },
            .wyrle = [this] { return wyrle; },
            .threadParticipants = [this] { return participants; },
            .isTurnInFlight = [this] { return turnInFlight; },
            .agentSendsBlocked = [this] { return collaborators.sendsBlocked; },
            .handoffs = [this] { return handoffs; },
            .choices = choices,
            .handleDeepLink =
                [this](const QString &url, AnalyticsEntryPoint entryPoint) {
                    // The suffix records the entry point, so an expected link ending in " inline"
                    // also checks that the link was opened as inline content.
                    links << url + (entryPoint == AnalyticsEntryPoint::inlineContent ? u8(" inline") : u8(" ?"));
                },
            .clock = clock,
            .announcer = announcer,
        });
        if (loaded)
            loadChoices();
        // Drops the lines of the load just made, so a test finds only the requests it causes
        // itself.
        loads.clear();
        return *recipients;
    }

    // Participants change and the screen refreshes, as its change handler does.
    void participantsBecome(QList<ThreadParticipant> next)
    {
        // Has to be read before the list is replaced: an empty old list means that this is the
        // first load, which stays silent. Taken after the move, the flag would announce the first
        // load as well.
        const bool announce = !participants.isEmpty();
        participants = std::move(next);
        recipients->refreshThreadHasOtherPeople(announce);
    }

    QList<WyrleMember> members;
    QList<ThreadParticipant> participants;
    // What the connections loads answer: the accounts and the ones on here.
    QList<ProviderAccount> accounts;
    // Ids of the accounts, turned into the reply by choicesOnHere(). An account can be in accounts
    // and missing here, and some controls depend on that difference.
    QStringList onHere;
    AgentModelChoicesFixture source;
    std::shared_ptr<AgentModelChoices> choices;
    // Empty means that the user may not change the switch. Both members start out true so that a
    // test can see them carried through to the recipient.
    std::optional<ComposerHandoffs> handoffs = ComposerHandoffs{.isOn = true, .failed = true};
    bool turnInFlight = false;
    // One line for each request in the order of sending: "accounts" with the wyrle, "models" or
    // "tools" with the request's arguments.
    QStringList loads;
    QStringList links;
    // Replaced by each makeRecipients(), so a reference from an earlier call must not be used
    // after the next one.
    std::unique_ptr<EnhancedChatRecipients> recipients;
};

// The rule needs neither a view model nor the fixture, so it is checked on plain lists. Somebody
// counts when the id belongs to a member and is not the signed-in person's, both compared without
// regard to case.
TEST(EnhancedChatRecipientsRules, AnotherPersonIsAParticipantWhoIsAMemberAndNotMe)
{
    const QList<WyrleMember> members{WyrleMember{.userId = u8("Me-1")}, WyrleMember{.userId = u8("ALICE")}};
    struct Case
    {
        const char *name;
        QList<ThreadParticipant> participants;
        std::optional<QString> me;
        bool other;
    };
    // The empty id and the last case are both signed out, so no comparison with "me" can decide
    // them. The first fails because no member has an empty id, while in the second even "me-1"
    // counts as another person, there being nobody to leave out.
    const QList<Case> cases{
        {"only me, in another case", {participant(u8("ME-1"))}, u8("me-1"), false},
        {"a member in another case", {participant(u8("me-1")), participant(u8("alice"))}, u8("me-1"), true},
        {"not a member", {participant(u8("bob"))}, u8("me-1"), false},
        {"an empty id", {participant(u8(""))}, std::nullopt, false},
        {"signed out, a member", {participant(u8("me-1"))}, std::nullopt, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnhancedChatRecipients::threadHasOtherPerson(c.participants, members, c.me), c.other) << c.name;
}

TEST_F(EnhancedChatRecipientsTest, APersonalWyrleNeverHasPeopleOrAPeopleBar)
{
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::personal);
    participantsBecome({participant(u8("alice-id"))});
    // The old list is no longer empty, so this refresh asks for announcements. The silence below
    // thus comes from the wyrle's type and not from the rule for first loads.
    participantsBecome({participant(u8("alice-id")), participant(u8("me-1"))});
    EXPECT_FALSE(vm->threadHasOtherPeople());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_FALSE(subject.participantsBar().has_value());

    const ComposerRecipient recipient = subject.composerRecipient();
    EXPECT_FALSE(recipient.toPeople);
    EXPECT_EQ(recipient.agents, roles) << "the picker offers every agent";
}

TEST_F(EnhancedChatRecipientsTest, TheFlagFlipsSilentlyOnFirstLoadAndAnnouncesLaterFlipsOnly)
{
    // Makes the reviewer the thread's agent, so the announcement for the flag turning false must
    // name this agent and not the first in the list.
    thread.agentId = u8("r");
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::shared);
    // The id differs in case from the member's "alice-id" and has to match all the same.
    participantsBecome({participant(u8("me-1")), participant(u8("ALICE-ID"))});
    EXPECT_TRUE(vm->threadHasOtherPeople());
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the first load never announces";

    // Going from one other person to two leaves the flag true, and only a change of the flag is
    // announced.
    participantsBecome({participant(u8("me-1")), participant(u8("alice-id")), participant(u8("carol-id"))});
    EXPECT_TRUE(announcer.texts().isEmpty()) << "one more person changes nothing";

    // With only "me-1" left the flag turns false and messages go to the agent again; Alice's
    // return turns it back. That gives exactly the two announcements expected below, in this
    // order.
    participantsBecome({participant(u8("me-1"))});
    participantsBecome({participant(u8("me-1")), participant(u8("alice-id"))});
    EXPECT_EQ(announcer.texts(), (QStringList{u8("Messages now go to reviewer."), toEveryone}));

    const std::optional<EnhancedChatRecipients::PeopleBar> bar = subject.participantsBar();
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->threadId, sessionThread);
    EXPECT_EQ(bar->members, members);
    EXPECT_EQ(bar->currentUserId, u8("me-1"));
    EXPECT_TRUE(bar->compact);
    EXPECT_FALSE(bar->showAddSheet);
}

TEST_F(EnhancedChatRecipientsTest, AmongPeopleTheDraftGoesToEveryoneUntilItNamesAnAgent)
{
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::shared);
    // Set directly while the participants list stays empty, so the recipient must follow the view
    // model's flag and not count participants itself.
    vm->setThreadHasOtherPeople(true);
    vm->composer().setMessageText(u8("hello all"));
    const ComposerRecipient everyone = subject.composerRecipient();
    EXPECT_EQ(everyone.agentName, u8("Everyone here"));
    EXPECT_TRUE(everyone.toPeople);
    EXPECT_FALSE(everyone.agent.has_value());
    EXPECT_TRUE(everyone.agents.isEmpty());
    EXPECT_FALSE(everyone.onChoose);
    EXPECT_FALSE(everyone.claude.has_value());
    ASSERT_TRUE(everyone.handoffs.has_value()) << "the switch when the user may change it";
    EXPECT_TRUE(everyone.handoffs->isOn && everyone.handoffs->failed);

    // The mention alone changes the recipient; the flag still says that other people are here.
    // That is why the agent comes without a list to pick from.
    vm->composer().setMessageText(u8("@coder look"));
    const ComposerRecipient coder = subject.composerRecipient();
    EXPECT_FALSE(coder.toPeople);
    EXPECT_EQ(coder.agentName, u8("coder"));
    EXPECT_TRUE(coder.agents.isEmpty()) << "no picker among people";
    ASSERT_TRUE(coder.onChoose);
    // Choosing works even without the picker's list, and the choice lands in the view model as the
    // chosen role.
    coder.onChoose(roles.at(1));
    EXPECT_EQ(vm->chosenRoleId(), u8("r"));
}

TEST_F(EnhancedChatRecipientsTest, TheAgentFallsBackToTheDefaultWyrlesAgentThenToNames)
{
    // No role has this id, so the search goes on: first to the default agent, if the wyrle is the
    // user's default one, then to the thread's stored agent name, and last to the words "the
    // agent".
    thread.agentId = u8("gone");
    thread.agentName = u8("Old Bot");
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::personal);
    ComposerRecipient recipient = subject.composerRecipient();
    EXPECT_FALSE(recipient.agent.has_value());
    EXPECT_EQ(recipient.agentName, u8("Old Bot"));
    thread.agentName.reset();
    EXPECT_EQ(subject.composerRecipient().agentName, u8("the agent"));

    roles[1].isDefault = false;
    roles[0].isDefault = true;
    // The roles were changed after the view model was made, so they are handed to it again.
    vm->setRoles(roles);
    EXPECT_FALSE(subject.composerRecipient().agent.has_value()) << "only in the user's default wyrle";
    // Nothing is rebuilt after this: the part asks for the wyrle on each call, and now coder, the
    // default role, is found.
    wyrle.isDefault = true;
    recipient = subject.composerRecipient();
    ASSERT_TRUE(recipient.agent.has_value());
    EXPECT_EQ(recipient.agent->id, u8("c"));
}

TEST_F(EnhancedChatRecipientsTest, TheSwitchSitsBesideAnAgentWhoseAccountsAreKnownAndNotClaudes)
{
    thread.agentId = u8("c");
    // Until the accounts are loaded nobody can tell whether the agent's account is one of
    // Claude's, so the switch stays away. The second makeRecipients() below replaces this part
    // with one whose accounts are known.
    EXPECT_FALSE(makeRecipients(WyrleType::personal, false).composerRecipient().handoffs.has_value())
        << "accounts not loaded";
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::personal);
    EXPECT_TRUE(subject.composerRecipient().handoffs.has_value());

    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const QList<ProviderAccount> listed = accounts;
    const QList<Case> refusals{
        {"the agent's account is not listed",
            [this] {
                // The first account is acct-openai, the one coder runs on.
                accounts.removeFirst();
                loadChoices();
            }},
        {"the stored setting's account is not listed",
            [this] { vm->adoptClaude(ThreadClaude{.providerAccountId = u8("acct-gone")}, std::nullopt); }},
        {"the stored setting runs on Claude's agent",
            [this] { vm->adoptClaude(ThreadClaude{.providerAccountId = u8("acct-claude")}, std::nullopt); }},
        {"the user may not change it", [this] { handoffs.reset(); }},
    };
    // Each round first restores a state in which the switch would show: all accounts listed, a
    // handoffs value present and no stored Claude setting. The refusal is then due to that case's
    // change alone.
    for (const Case &c : refusals) {
        accounts = listed;
        loadChoices();
        handoffs = ComposerHandoffs{};
        vm->adoptClaude(std::nullopt, std::nullopt);
        c.change();
        EXPECT_FALSE(subject.composerRecipient().handoffs.has_value()) << c.name;
    }
}

TEST_F(EnhancedChatRecipientsTest, ClaudeControlsGoToTheOwnerForAnAgentOnAClaudeAccount)
{
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::personal);
    const Role onClaude = recipientsRole("k", "keeper", u8("acct-claude"));
    const Role onOpenAI = roles.first();
    const ClaudeToolsAllowance allowance{.dontAsk = true};
    // Has to replace the fixture's empty reply before the load below asks for the tools.
    source.claudeTools.autoReply = [&](const QString &) { return std::optional(allowance); };
    runTask(choices->loadClaudeTools(wyrle.id, u8("acct-claude")));
    source.statuses.autoReply = [](const QString &) {
        return std::optional(choicesStatus("acct-anth", {choicesModel("m1")}, true));
    };
    runTask(choices->loadModels(u8("acct-anth")));
    // Five of ten tokens used is the fraction 0.5 in the usage expected below, whose time comes
    // from the test's clock.
    vm->adoptClaudeContext(ClaudeContext{.usedTokens = 5, .maxTokens = 10}, std::nullopt);

    EXPECT_FALSE(subject.composerClaude(onOpenAI).has_value()) << "not a Claude account";
    std::optional<ComposerClaude> claude = subject.composerClaude(onClaude);
    ASSERT_TRUE(claude.has_value());
    EXPECT_EQ(claude->choice.agentAccountId, u8("acct-claude"));
    EXPECT_EQ(claude->choice.agentModel, u8("model-of-k"));
    EXPECT_EQ(claude->choice.allowance, allowance);
    EXPECT_EQ(claude->modelsByAccount.value(u8("acct-anth")).value(0).id, u8("m1"));
    EXPECT_EQ(claude->usage,
        (ClaudeUsage{.readings = {ClaudeUsage::Reading{.kind = ClaudeUsage::Reading::Kind::context, .fraction = 0.5}},
            .now = clock.now()}));
    claude->openConnections();
    EXPECT_EQ(links, QStringList{u8("quorell://connected-apps inline")});

    // An agent on an API key gets the controls as well, but only while a Claude agent account is
    // on here; taking acct-claude away below removes them.
    const std::optional<ComposerClaude> anthropic =
        subject.composerClaude(recipientsRole("a", "anth", u8("acct-anth")));
    ASSERT_TRUE(anthropic.has_value());
    EXPECT_FALSE(anthropic->choice.allowance.has_value()) << "allowances are Claude agent's only";
    onHere.removeAll(u8("acct-claude"));
    loadChoices();
    EXPECT_FALSE(subject.composerClaude(recipientsRole("a", "anth", u8("acct-anth"))).has_value())
        << "an API key without a Mac account on here";
    // Put back so that the session check below meets only the changed generation.
    onHere.append(u8("acct-claude"));
    loadChoices();

    // Catalogues read in another session are never offered.
    source.session->sessionGeneration += 1;
    // The controls themselves stay; only the model catalogues are held back, because they were
    // read under the earlier generation.
    ASSERT_TRUE(subject.composerClaude(onClaude).has_value());
    EXPECT_TRUE(subject.composerClaude(onClaude)->modelsByAccount.isEmpty());
    // Restored so that only the change of user can explain the missing controls below.
    source.session->sessionGeneration -= 1;

    setCurrentUser(u8("someone-else"));
    EXPECT_FALSE(subject.composerClaude(onClaude).has_value()) << "only the owner";
    // Being signed out counts as not being the owner.
    setCurrentUser(std::nullopt);
    EXPECT_FALSE(subject.composerClaude(onClaude).has_value());
}

TEST_F(EnhancedChatRecipientsTest, TheBlockerShowsWhenAnAgentMessageCouldNotBeAnswered)
{
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::shared);
    vm->setWyrleMembers(members);
    collaborators.sendsBlocked = true;
    struct Case
    {
        const char *name;
        bool inFlight;
        const char *draft;
        bool otherPeople;
        bool blocked;
        bool shown;
    };
    // The blocker needs three things at once: sends are blocked, the draft is not for people, and
    // there is something to send or no turn running. The draft " \n" counts as empty, so during a
    // turn it hides the blocker, whereas "next" brings it up.
    const QList<Case> cases{
        {"idle, empty draft", false, "", false, true, true},
        {"a turn runs, empty draft", true, " \n", false, true, false},
        {"a turn runs, a draft", true, "next", false, true, true},
        {"sends not blocked", false, "hi", false, false, false},
        {"a draft for people only", false, "hi", true, true, false},
    };
    for (const Case &c : cases) {
        turnInFlight = c.inFlight;
        vm->composer().setMessageText(u8(c.draft));
        vm->setThreadHasOtherPeople(c.otherPeople);
        collaborators.sendsBlocked = c.blocked;
        EXPECT_EQ(subject.sendBlocker().has_value(), c.shown) << c.name;
    }

    collaborators.sendsBlocked = true;
    // The last case left the flag true, which would hide the blocker.
    vm->setThreadHasOtherPeople(false);
    const std::optional<ComposerSendBlocker> blocker = subject.sendBlocker();
    ASSERT_TRUE(blocker.has_value());
    EXPECT_EQ(blocker->message, u8("Connect an AI to send to an agent."));
    EXPECT_EQ(blocker->actionLabel, u8("Connect…"));
    blocker->action();
    EXPECT_EQ(links, QStringList{u8("quorell://providers/add inline")});
}

TEST_F(EnhancedChatRecipientsTest, PreloadsTheCataloguesUpToTheFirstMacAccountAndStopsWhenTheListFails)
{
    EnhancedChatRecipients &subject = makeRecipients(WyrleType::personal, false);
    runTask(subject.loadAgentChoices());
    // Along openai, claude, anthropic and spare: the first asks for nothing, the second for its
    // tools, and there the walk ends. acct-anth is on here too, but comes later and is not read.
    EXPECT_EQ(loads, (QStringList{u8("accounts wyrle-1"), u8("tools wyrle-1/acct-claude")}))
        << "along the accounts on here in the accounts' order, up to this computer's: its tools, and no more";
    EXPECT_TRUE(choices->accountsLoaded());

    // An API key before the Mac account: its catalogue first.
    accounts.move(2, 0);
    loads.clear();
    runTask(subject.loadAgentChoices());
    // The order is now anthropic, openai, claude, so one catalogue is read before the walk reaches
    // the Mac account.
    EXPECT_EQ(loads,
        (QStringList{u8("accounts wyrle-1"), u8("models acct-anth as uid-1"), u8("tools wyrle-1/acct-claude")}));

    loads.clear();
    // Without an automatic reply the list request stays waiting until failWaiting() ends it, so
    // the task is started before the failure is given.
    source.accountLists.autoReply = nullptr;
    QCoro::Task<void> failing = subject.loadAgentChoices();
    source.accountLists.failWaiting(choicesHttpError(503));
    runTask(std::move(failing));
    // The request for the accounts on here was answered, but without the list there is nothing to
    // walk, so no "models" or "tools" line follows. The task still ends normally, with the failure
    // kept inside.
    EXPECT_EQ(loads, QStringList{u8("accounts wyrle-1")});
}

} // namespace
} // namespace quorell::test
