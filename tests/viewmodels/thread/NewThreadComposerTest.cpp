/*
 * Drives the composer through whole sends and checks what reaches the backend, the people, the
 * agent, the drafts and the host. A test usually makes a composer with shown(), which waits for
 * its loads, then types through the submission and sends. Creation is asynchronous, so tests
 * either wait for it to settle or hold the create route to act in the middle of it. The failure
 * cases check what survives for the next send: the text, the Claude pick and a thread that was
 * already created.
 */
#include "viewmodels/thread/NewThreadComposer.h"

#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/json/Reader.h"
#include "models/navigation/DeepLinkTarget.h"
#include "tests/viewmodels/thread/NewThreadComposerFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::composerMember;
using test::composerRole;
using test::composerWyrle;

class NewThreadComposerTest : public test::NewThreadComposerFixture
{
protected:
    void SetUp() override
    {
        // The base creates what the routes and the composer run on; the replies and members below
        // are added on top of it.
        NewThreadComposerFixture::SetUp();
        // The standing answer, given when a test has queued no other reply. It names "t1" for
        // every creation, so tests that need to tell two creations apart count requests or reply
        // with another id.
        creates().always([](const fake::Request &) {
            return fake::Reply::json(test::composerThreadJson(QStringLiteral("t1")), 201);
        });
        // "uid-1" is the signed-in person and is left out of the mentions. "U2" is in upper case
        // on purpose, so that lookups with "u2" exercise matching without regard to case.
        members = {composerMember(QStringLiteral("uid-1"), QStringLiteral("Me")),
            composerMember(QStringLiteral("U2"), QStringLiteral("Ann")),
            composerMember(QStringLiteral("u3"), QStringLiteral("Bob"))};
    }

    // The default agent, on the Mac account.
    static Role scout()
    {
        // "pa1" is the account that the fixture's connection loads report, which is what makes the
        // Claude controls apply to this agent. Writer has no account and gets none.
        Role role = composerRole(QStringLiteral("r1"), QStringLiteral("Scout"));
        role.providerAccountId = QStringLiteral("pa1");
        return role;
    }

    NewThreadComposer::Inputs shared(QSet<QString> participants = {})
    {
        // Neither role is marked as default, so with nothing remembered the first one, Scout, gets
        // selected.
        return {.wyrle = composerWyrle(WyrleType::shared),
            .roles = {scout(), composerRole(QStringLiteral("r2"), QStringLiteral("Writer"))},
            .participantUserIds = std::move(participants)};
    }

    // Made and shown, with its members loaded.
    NewThreadComposer &shown(NewThreadComposer::Inputs inputs)
    {
        NewThreadComposer &model = make(std::move(inputs));
        // Appearing is what selects an agent and starts the member load; a composer that was only
        // made has no selection yet.
        model.appeared();
        EXPECT_TRUE(test::pumpUntil([this] { return choices->accountsLoaded(); }));
        // A personal wyrle loads no members, so waiting for a load alone would run into the
        // timeout there.
        EXPECT_TRUE(test::pumpUntil([this] { return memberLoads > 0 || !composer->isShared(); }));
        // memberLoads goes up when a load begins, so the list itself is awaited before a test
        // relies on it.
        test::pumpUntil([&] { return composer->wyrleMembers() == members || !composer->isShared(); });
        return model;
    }

    QJsonObject lastCreateBody() const
    {
        // Walks back from the newest request, so a Claude save made after the creation is passed
        // over because it is a PUT. With no POST at all the result is an empty object.
        for (auto it = backend.requests().crbegin(); it != backend.requests().crend(); ++it)
            if (it->method == "POST")
                return it->json().object();
        return {};
    }

    // Compared as a set, because the order of the ids in the body does not matter to the tests.
    static QSet<QString> idsOf(const QJsonObject &body)
    {
        QSet<QString> ids;
        for (const QJsonValue &id : body.value(QStringLiteral("participant_user_ids")).toArray())
            ids.insert(id.toString());
        return ids;
    }
};

// The same role gives "Select an agent" before appeared() and "Scout" after it. An empty list
// reads as loading while the roles are still on their way, and as "No agents available" once they
// are not.
TEST_F(NewThreadComposerTest, RecipientAndDisabledStateFollowTheAgents)
{
    struct Case
    {
        const char *name;
        QList<Role> roles;
        bool loading;
        bool appear;
        QString agentName;
        bool disabled;
    };
    const QList<Role> roles{composerRole(QStringLiteral("r1"), QStringLiteral("Scout"))};
    const Case cases[] = {
        {"no agents", {}, false, true, QStringLiteral("No agents available"), true},
        {"loading", {}, true, true, QStringLiteral("Loading agents…"), true},
        {"none chosen yet", roles, false, false, QStringLiteral("Select an agent"), true},
        {"chosen", roles, false, true, QStringLiteral("Scout"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewThreadComposer &model =
            make({.wyrle = composerWyrle(WyrleType::personal), .roles = c.roles, .isLoadingRoles = c.loading});
        // The checks follow at once without pumping events, so the selection has to be made within
        // appeared() itself.
        if (c.appear)
            model.appeared();
        EXPECT_EQ(model.recipient().agentName, c.agentName);
        EXPECT_EQ(model.isDisabled(), c.disabled);
    }
}

TEST_F(NewThreadComposerTest, PickingAnAgentRemembersItAtOnce)
{
    // The last line of the test makes another composer, which destroys the one this reference
    // names; nothing may use model after that.
    NewThreadComposer &model = shown(shared());
    EXPECT_EQ(model.selectedRoleId(), QStringLiteral("r1"));
    // The recipient menu's pick.
    const ComposerRecipient recipient = model.recipient();
    ASSERT_TRUE(recipient.onChoose);
    // Goes through the callback in the recipient, the way the menu does. The choice is stored
    // during the call, with no send needed.
    recipient.onChoose(composerRole(QStringLiteral("r2"), QStringLiteral("Writer")));
    EXPECT_EQ(model.selectedRoleId(), QStringLiteral("r2"));
    EXPECT_EQ(defaults.string(QStringLiteral("quorell_last_used_thread_role_w1")), QStringLiteral("r2"));
    // A new composer of the wyrle starts with it.
    EXPECT_EQ(shown(shared()).selectedRoleId(), QStringLiteral("r2"));
}

TEST_F(NewThreadComposerTest, ASharedWyrleOffersOnlyThePersonsOwnAgents)
{
    NewThreadComposer::Inputs inputs = shared();
    // Created by "u3" and not by the signed-in "uid-1", which is what keeps it out of a shared
    // wyrle.
    inputs.roles << composerRole(QStringLiteral("r3"), QStringLiteral("Theirs"), std::nullopt, QStringLiteral("u3"));
    // The roles are already filtered by construction; the composer has not appeared here.
    NewThreadComposer &model = make(inputs);
    const auto ids = [&model] {
        QStringList ids;
        for (const Role &role : model.inputs().roles)
            ids << role.id;
        return ids;
    };
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // The local inputs still hold all three roles, so this checks that setInputs filters as well.
    // Without that, the first update from the host would bring the other person's agent in.
    model.setInputs(inputs);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // A personal wyrle's agents are all the person's.
    inputs.wyrle = composerWyrle(WyrleType::personal);
    // The third role returns because the unfiltered list is passed in again with the other wyrle
    // type.
    model.setInputs(inputs);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}));
}

TEST_F(NewThreadComposerTest, APersonalWyrleNeverAddressesPeople)
{
    // Carries an included person, and the text below mentions another. Either would address people
    // in a shared wyrle, and both have to be ignored here.
    NewThreadComposer::Inputs inputs = shared({QStringLiteral("u3")});
    inputs.wyrle = composerWyrle(WyrleType::personal);
    NewThreadComposer &model = shown(inputs);
    submission->setMessageText(QStringLiteral("@Bob can you look"));
    EXPECT_EQ(memberLoads, 0);
    EXPECT_TRUE(model.mentionableMembers().isEmpty());
    EXPECT_FALSE(model.addressesPeople());
    EXPECT_FALSE(model.isPeopleOnly());
    EXPECT_EQ(model.recipient().agentName, QStringLiteral("Scout"));
    ASSERT_TRUE(sendAndSettle(QStringLiteral("hello")));
    // The thread id, the agent id and the text: the message went to Scout, not to Bob.
    EXPECT_EQ(agentSends, QStringList{QStringLiteral("t1 r1 hello")});
}

// Ids of included people compare ignoring letter case everywhere, so a chip
// shown for an id can also take it away.
TEST_F(NewThreadComposerTest, IncludedIdsMatchMembersIgnoringCase)
{
    // "u2" matches the member "U2", while "gone" matches nobody. So there is one chip, but the
    // label counts two.
    NewThreadComposer &model = shown(shared({QStringLiteral("u2"), QStringLiteral("gone")}));
    ASSERT_EQ(model.chipMembers().size(), 1);
    EXPECT_EQ(model.chipMembers().first().userId, QStringLiteral("U2"));
    EXPECT_TRUE(model.isIncluded(members[1]));
    // Everyone counts, also an id of somebody who left.
    EXPECT_EQ(model.includePeopleLabel(), QStringLiteral("2 included"));
    // The signed-in user is not offered.
    EXPECT_EQ(model.mentionableMembers().size(), 2);

    // The member's id is "U2" and the included one "u2"; an exact comparison would leave it in the
    // set. The fixture feeds each reported set back, so every step below starts from the result of
    // the one before.
    model.removeParticipant(members[1]);
    EXPECT_EQ(participantChanges.last(), QSet<QString>{QStringLiteral("gone")});
    // "u3" was not included, so the toggle adds it, spelled as the member's id is.
    model.toggleParticipant(members[2]);
    EXPECT_EQ(participantChanges.last(), (QSet<QString>{QStringLiteral("gone"), QStringLiteral("u3")}));
    // The same person in the other letter case: the toggle has to find "u3" and take it out, not
    // add "U3" beside it.
    model.toggleParticipant(composerMember(QStringLiteral("U3"), QStringLiteral("Bob")));
    EXPECT_EQ(participantChanges.last(), QSet<QString>{QStringLiteral("gone")});
    // Nobody in the member list has this id, so removal has to work from the id alone. With the
    // set now empty, the label returns to its plain wording.
    model.removeParticipant(composerMember(QStringLiteral("GONE"), QString()));
    EXPECT_EQ(model.includePeopleLabel(), QStringLiteral("Include people"));
}

TEST_F(NewThreadComposerTest, ThePersonIsLeftOutOfTheMentionsOnceTheUserRecordArrives)
{
    // Cleared before the composer is made, so that it starts without knowing who the signed-in
    // person is.
    backendUser.set(std::nullopt);
    NewThreadComposer &model = shown(shared());
    EXPECT_EQ(model.mentionableMembers().size(), 3) << "nobody known yet";

    // No new inputs are passed and nothing is reloaded: the change of the user record alone has to
    // bring the list from three to two.
    backendUser.set(User{.id = QStringLiteral("uid-1")});
    EXPECT_EQ(model.mentionableMembers().size(), 2);
}

TEST_F(NewThreadComposerTest, APeopleOnlyMessageCreatesTheThreadAndPostsWithoutATurn)
{
    // Including a person and naming no agent in the text is what makes the message people-only.
    NewThreadComposer &model = shown(shared({QStringLiteral("U2")}));
    submission->setMessageText(QStringLiteral("hello all"));
    const ComposerRecipient recipient = model.recipient();
    EXPECT_EQ(recipient.agentName, QStringLiteral("Everyone here"));
    EXPECT_TRUE(recipient.toPeople);
    EXPECT_TRUE(recipient.agents.isEmpty());

    ASSERT_TRUE(sendAndSettle(QStringLiteral("hello all")));
    const QJsonObject body = lastCreateBody();
    // The thread still gets the selected agent, although that agent is sent nothing.
    EXPECT_EQ(body.value(QStringLiteral("agent_id")).toString(), QStringLiteral("r1"));
    EXPECT_EQ(idsOf(body), QSet<QString>{QStringLiteral("U2")});
    EXPECT_EQ(body.value(QStringLiteral("title")).toString(), QStringLiteral("hello all"));
    EXPECT_EQ(posted, QStringList{QStringLiteral("t1 hello all")});
    EXPECT_TRUE(agentSends.isEmpty());
    // No agent is asked, so no turn may be reported, while the action as a whole still ends in
    // success below.
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("turn_send_intent")).isEmpty());
    EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
    EXPECT_EQ(featureEnds(), QStringList{QStringLiteral("success none")});
    // The draft is marked as submitted first, then tied to the new thread's id, and counted as
    // sent last. The first entry comes from the composer, the other two from the submission.
    EXPECT_EQ(draftEvents,
        (QStringList{QStringLiteral("marked new:w1"), QStringLiteral("created t1 new:w1"),
            QStringLiteral("sent new:w1")}));
    EXPECT_FALSE(submission->submittedText());
    EXPECT_FALSE(submission->isCreatingThread());
}

TEST_F(NewThreadComposerTest, AnAgentMentionedBesidePeopleGetsTheMessage)
{
    NewThreadComposer &model = shown(shared({QStringLiteral("U2")}));
    // Scout is the selected agent and Ann is included, yet the mention of Writer decides: the
    // message becomes an agent turn and goes to "r2".
    submission->setMessageText(QStringLiteral("@Writer draft it with @Bob"));
    EXPECT_EQ(model.recipient().agentName, QStringLiteral("Writer"));
    EXPECT_TRUE(model.recipient().agents.isEmpty());

    ASSERT_TRUE(sendAndSettle(QStringLiteral("@Writer draft it with @Bob")));
    // The included and the mentioned, each once.
    EXPECT_EQ(idsOf(lastCreateBody()), (QSet<QString>{QStringLiteral("U2"), QStringLiteral("u3")}));
    // The text arrives whole, with the mentions still in it.
    EXPECT_EQ(agentSends, QStringList{QStringLiteral("t1 r2 @Writer draft it with @Bob")});
    ASSERT_EQ(agentAttemptIds.size(), 1);
    // A real turn carries an attempt id along with the message.
    EXPECT_TRUE(agentAttemptIds.first().has_value());
    EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
}

TEST_F(NewThreadComposerTest, BlockedAgentSendsAreRefusedButPeopleStillGetTheirMessage)
{
    // The blocker depends on who the text addresses as well as on this flag, which stays set for
    // the whole test.
    agentSendsBlocked = true;
    NewThreadComposer &model = shown(shared());
    submission->setMessageText(QStringLiteral("hi"));
    const std::optional<ComposerSendBlocker> blocker = model.sendBlocker();
    ASSERT_TRUE(blocker);
    EXPECT_EQ(blocker->message, QStringLiteral("Connect an AI to send to an agent."));
    EXPECT_EQ(blocker->actionLabel, QStringLiteral("Connect…"));
    ASSERT_TRUE(blocker->action);
    // Two ways out with different targets: the blocker's own action leads to adding a provider
    // key, openConnections() to the connected apps. The order of the calls decides which link is
    // first.
    blocker->action();
    model.openConnections();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.first(), DeepLinkTarget::addProviderKeyURL(std::nullopt)->toString());
    EXPECT_EQ(links.last(), QStringLiteral("quorell://connected-apps"));
    // A refused send has to leave everything as it was: the text stays in the field and no thread
    // is requested.
    EXPECT_FALSE(model.send({}));
    EXPECT_EQ(submission->messageText(), QStringLiteral("hi"));
    EXPECT_EQ(createRequests(), 0);

    // Mentioning Ann turns the same composer to people, and the blocker goes away although agent
    // sends are still blocked.
    submission->setMessageText(QStringLiteral("@Ann hi"));
    EXPECT_FALSE(model.sendBlocker());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("@Ann hi")));
    EXPECT_EQ(posted, QStringList{QStringLiteral("t1 @Ann hi")});
}

TEST_F(NewThreadComposerTest, RefusesBlankTextAndASecondSendWhileCreating)
{
    NewThreadComposer &model = shown(shared());
    // Spaces, a newline and a tab: not empty as a string, but blank.
    submission->setMessageText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(model.send({}));

    // Holds the create reply back, which keeps the composer in the creating state for as long as
    // the checks need it.
    const auto gate = creates().hold();
    submission->setMessageText(QStringLiteral("first"));
    ASSERT_TRUE(model.send({}));
    EXPECT_TRUE(submission->isCreatingThread());
    // During creation the text has moved from the field to submittedText(), which leaves the field
    // free for typing.
    EXPECT_EQ(submission->submittedText(), QStringLiteral("first"));
    EXPECT_TRUE(submission->messageText().isEmpty());
    submission->setMessageText(QStringLiteral("second"));
    // The refusal must not swallow the second text, which stays in the field.
    EXPECT_FALSE(model.send({}));
    EXPECT_EQ(submission->messageText(), QStringLiteral("second"));
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(test::composerThreadJson(QStringLiteral("t1")), 201));
    ASSERT_TRUE(test::pumpUntil([this] { return !submission->isCreatingThread(); }));
    // The refused second send must not have been queued and sent later.
    EXPECT_EQ(createRequests(), 1);
    EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
}

TEST_F(NewThreadComposerTest, AFailedCreationPutsTheTextBackAndExplains)
{
    // Used up by the first send; the second one gets the standing reply with "t1".
    creates().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    NewThreadComposer &model = shown(shared());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("plan the week")));
    // The message uses its own wording, and the backend's "busy" does not appear in it.
    EXPECT_EQ(model.errorText(),
        QStringLiteral("Failed to start thread: The thread could not be started. Your message is still available."));
    EXPECT_EQ(submission->messageText(), QStringLiteral("plan the week"));
    // Stays set after a failure, whereas a successful send clears it.
    EXPECT_EQ(submission->submittedText(), QStringLiteral("plan the week"));
    // The field was empty and no draft was stored under the key, so the text is also saved as the
    // draft.
    EXPECT_EQ(storedDrafts.value(QStringLiteral("new:w1")), QStringLiteral("plan the week"));
    EXPECT_EQ(draftEvents.last(), QStringLiteral("unsent new:w1"));
    // One send ends once as an action and once as a turn; a second entry in either would count the
    // failure twice.
    EXPECT_EQ(featureEnds().size(), 1);
    EXPECT_TRUE(featureEnds().first().startsWith(QStringLiteral("failure")));
    EXPECT_EQ(turnEnds().size(), 1);
    EXPECT_TRUE(handed.isEmpty());

    // The next send clears the error.
    ASSERT_TRUE(sendAndSettle(QStringLiteral("plan the week")));
    EXPECT_FALSE(model.errorText());
    EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
}

TEST_F(NewThreadComposerTest, TextTypedMeanwhileIsNotOverwrittenByAFailure)
{
    const auto gate = creates().hold();
    NewThreadComposer &model = shown(shared());
    submission->setMessageText(QStringLiteral("first"));
    ASSERT_TRUE(model.send({}));
    // Typed while the creation is held, so the field is no longer empty when the failure arrives.
    submission->setMessageText(QStringLiteral("new words"));
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(QJsonObject(), 500));
    ASSERT_TRUE(test::pumpUntil([this] { return !submission->isCreatingThread(); }));
    EXPECT_EQ(submission->messageText(), QStringLiteral("new words"));
    // The failed text remains readable here, although it goes back neither to the field nor to the
    // stored drafts.
    EXPECT_EQ(submission->submittedText(), QStringLiteral("first"));
    EXPECT_TRUE(storedDrafts.isEmpty());
}

TEST_F(NewThreadComposerTest, ARefusedTurnFailsAsAlreadyRunning)
{
    // The create route still answers normally, so the thread exists and the failure comes from the
    // agent step alone. Even so, nothing may be handed to the host.
    agentRefuses = true;
    NewThreadComposer &model = shown(shared());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("go")));
    EXPECT_EQ(model.errorText(), QStringLiteral("Failed to start thread: This thread already has an active request."));
    EXPECT_EQ(turnEnds(), QStringList{QStringLiteral("not_accepted not_ready")});
    EXPECT_TRUE(handed.isEmpty());
}

// The thread exists once the create step answered: a later failure must not
// make the next send create a second one.
TEST_F(NewThreadComposerTest, AFailedClaudeSaveKeepsTheThreadForTheNextSend)
{
    // The first save fails with 400 and later ones succeed, so the two sends below differ only in
    // this step.
    claudeSaves().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("bad model")}}, 400));
    // Answers with the thread named in the path and the settings just sent, as a backend that
    // stored them would.
    claudeSaves().always([](const fake::Request &request) {
        QJsonObject thread = test::composerThreadJson(request.pathParams.value(QStringLiteral("id")));
        thread.insert(QStringLiteral("claude"), request.json().object());
        return fake::Reply::json(thread);
    });
    NewThreadComposer &model = shown(shared());
    // Without a pick there would be nothing to save after the creation, and the failing step would
    // not be reached.
    model.chooseClaude(
        ThreadClaude{.providerAccountId = QStringLiteral("pa1"), .permissions = QStringLiteral("ask_first")});
    // Drops the load that showing the composer caused, so that the wait below can end only on a
    // reload that follows the failed save.
    claudeReloads.clear();

    ASSERT_TRUE(sendAndSettle(QStringLiteral("build it")));
    EXPECT_TRUE(model.errorText());
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_TRUE(test::pumpUntil([this] { return !claudeReloads.isEmpty(); }));
    EXPECT_EQ(turnEnds().size(), 1);

    ASSERT_TRUE(sendAndSettle(QStringLiteral("build it")));
    EXPECT_FALSE(model.errorText());
    // Still one: the second send reuses "t1", saves the settings again and goes on to the agent.
    EXPECT_EQ(createRequests(), 1);
    EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
    EXPECT_EQ(agentSends, QStringList{QStringLiteral("t1 r1 build it")});

    // Once handed on, the draft starts a new thread again.
    ASSERT_TRUE(sendAndSettle(QStringLiteral("another")));
    EXPECT_EQ(createRequests(), 2);
}

TEST_F(NewThreadComposerTest, AClaudePickMadeDuringCreationSurvivesIt)
{
    claudeSaves().always([](const fake::Request &request) {
        return fake::Reply::json(test::composerThreadJson(request.pathParams.value(QStringLiteral("id"))));
    });
    // The two differ only in their permissions, which is enough to tell which pick is left at the
    // end.
    const ThreadClaude first{.providerAccountId = QStringLiteral("pa1"), .permissions = QStringLiteral("ask_first")};
    const ThreadClaude second{.providerAccountId = QStringLiteral("pa1"), .permissions = QStringLiteral("plan_first")};
    NewThreadComposer &model = shown(shared());

    model.chooseClaude(first);
    ASSERT_TRUE(sendAndSettle(QStringLiteral("one")));
    // A pick that went into a thread is used up, so the next draft starts without it.
    EXPECT_FALSE(model.draftClaude());

    const auto gate = creates().hold();
    model.chooseClaude(first);
    submission->setMessageText(QStringLiteral("two"));
    ASSERT_TRUE(model.send({}));
    // The creation under way started with the first pick. When it ends it may clear that pick, but
    // not one made since.
    model.chooseClaude(second);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(test::composerThreadJson(QStringLiteral("t2")), 201));
    ASSERT_TRUE(test::pumpUntil([this] { return !submission->isCreatingThread(); }));
    EXPECT_EQ(model.draftClaude(), second);

    NewThreadComposer::Inputs elsewhere = model.inputs();
    elsewhere.wyrle.id = QStringLiteral("w2");
    // A draft pick belongs to its wyrle, so moving to another one drops it.
    model.setInputs(elsewhere);
    EXPECT_FALSE(model.draftClaude());
    // Three calls of chooseClaude were made. The count does not go down when a pick is used up or
    // dropped.
    EXPECT_EQ(model.draftClaudePicks(), 3);
}

// The pick is a draft: the controls start from it, a choice replaces it, and
// the thread is created with what the pick puts in effect for its agent.
TEST_F(NewThreadComposerTest, TheClaudeControlsEditTheDraftPickAndTheThreadStartsWithIt)
{
    // Collects the body of each save in order, so its size also tells whether a save was made at
    // all.
    QList<QJsonObject> saved;
    claudeSaves().always([&saved](const fake::Request &request) {
        saved << request.json().object();
        return fake::Reply::json(test::composerThreadJson(request.pathParams.value(QStringLiteral("id"))));
    });
    NewThreadComposer &model = shown(shared());
    // A copy taken once; its callbacks still act on the composer, but the values in it do not
    // follow. The summary below is therefore read from a new recipient.
    const std::optional<ComposerClaude> controls = model.recipient().claude;
    ASSERT_TRUE(controls.has_value());
    EXPECT_EQ(controls->choice.stored, std::nullopt);
    EXPECT_TRUE(controls->usage.readings.isEmpty()) << "a new thread has no context";

    // Don't Ask is not allowed while the wyrle's allowance is unknown.
    controls->onChoose(ThreadClaude{.providerAccountId = QStringLiteral("pa1"),
        .model = QStringLiteral("opus"),
        .effort = QStringLiteral("max"),
        .permissions = QStringLiteral("dont_ask")});
    // The draft keeps the pick as it was made. What is allowed is worked out on sending, where
    // "dont_ask" goes out as "ask_first" while model and effort pass unchanged.
    EXPECT_EQ(model.draftClaude()->permissions, QStringLiteral("dont_ask"));
    EXPECT_EQ(model.recipient().claude->summary(), QStringLiteral("Opus · Max"));
    controls->openConnections();
    EXPECT_EQ(links, QStringList{QStringLiteral("quorell://connected-apps")});

    ASSERT_TRUE(sendAndSettle(QStringLiteral("go")));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().value(QStringLiteral("permissions")).toString(), QStringLiteral("ask_first"));
    EXPECT_EQ(saved.first().value(QStringLiteral("model")).toString(), QStringLiteral("opus"));
    EXPECT_EQ(saved.first().value(QStringLiteral("effort")).toString(), QStringLiteral("max"));

    // An agent the controls do not apply to: no controls, no settings.
    model.chooseRole(composerRole(QStringLiteral("r2"), QStringLiteral("Writer")));
    // The call is made although no controls are on offer, to show that such a pick is not saved:
    // the number of saves stays at one.
    model.chooseClaude(
        ThreadClaude{.providerAccountId = QStringLiteral("pa1"), .permissions = QStringLiteral("ask_first")});
    EXPECT_FALSE(model.recipient().claude.has_value());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("again")));
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(NewThreadComposerTest, AFailedMemberLoadKeepsTheMembersKnown)
{
    NewThreadComposer &model = shown(shared());
    ASSERT_EQ(model.wyrleMembers(), members);
    // Set after the first load has succeeded, so there is a known list that could be lost.
    membersFail = true;
    model.appeared();
    // The load is counted before it throws, which makes the failing one visible here.
    ASSERT_TRUE(test::pumpUntil([this] { return memberLoads >= 2; }));
    EXPECT_EQ(model.wyrleMembers(), members);
}

TEST_F(NewThreadComposerTest, ConnectionChangesOfOtherWyrlesAreIgnored)
{
    shown(shared());
    // Waits for the load from showing the composer, so the count starts from a settled one.
    ASSERT_TRUE(test::pumpUntil([this] { return claudeReloads.size() == 1; }));
    // The first change names another wyrle and must cause no load; the second names this one, and
    // the third names none and counts for this one too. That makes 1 + 2 = 3 loads.
    bus.post(AIConnectionUseChanged{.wyrleId = QStringLiteral("w2")});
    bus.post(AIConnectionUseChanged{.wyrleId = QStringLiteral("w1")});
    bus.post(AIConnectionUseChanged{});
    ASSERT_TRUE(test::pumpUntil([this] { return claudeReloads.size() == 3; }));
    // Reaching three does not rule out a fourth still on its way, so a few more rounds of events
    // give a stray load time to show up.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(claudeReloads.size(), 3);
}

} // namespace
} // namespace quorell
