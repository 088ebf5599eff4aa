// A proposal card's model against the demo backend: its refreshes and
// polling, its actions through the store with their attempts, notices and
// announcements, its sheets and alert, and its agent load.

#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "services/proposals/SharedProposalStore.h"
#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/proposals/SharedProposalCardFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using SharedProposalCardModelTest = SharedProposalCardFixture;

// The callback gets a fresh copy of the demo card's JSON, so the reply differs from the seeded
// card just in the fields it sets. It runs before the function returns, which lets a lambda
// capture locals.
fake::Reply cardModelReplyWith(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject card = cardDemoProposalJson();
    change(card);
    return fake::Reply::json(card);
}

// The seeded proposal one round on, as the backend answers an approval.
fake::Reply cardModelApproved()
{
    // The stage, version and update time move together, so the reply reads as a later state of the
    // same proposal and not as the seeded card sent back.
    return cardModelReplyWith([](QJsonObject &card) {
        card[u8("stage")] = u8("discussion");
        card[u8("version")] = 2;
        card[u8("updated_at")] = u8("2026-01-14T09:00:00Z");
    });
}

// The message travels in the body's detail field. Whether it reaches the notice depends on the
// status: in the refusal cases below a 400's words are shown as sent, while a 403 and a 500 give
// way to fixed texts.
fake::Reply cardModelRefusal(int status, const char *message)
{
    return fake::Reply::json(QJsonObject{{u8("detail"), u8(message)}}, status);
}

} // namespace

// The poll sleeps on the test's own clock, so eight seconds pass when the test says so. The read
// count tells the story: 1 after the card is shown, 2 after the first tick, still 2 after a tick
// under an open sheet, and 3 after a tick once the sheet is closed.
TEST_F(SharedProposalCardModelTest, RefreshesWhenShownThenEveryEightSecondsWhileIdle)
{
    // Making the model reads nothing into it; the first refresh comes with shown(). Until then the
    // card is empty and the view has just its progress indicator.
    SharedProposalCardModel &card = makeModel();
    EXPECT_FALSE(card.card()); // the progress indicator
    card.shown();
    ASSERT_TRUE(pumpUntil([&] { return card.card().has_value(); }));
    EXPECT_EQ(card.card()->content->title, u8("Move the Studio launch to Thursday"));
    EXPECT_EQ(proposalReads(), 1);

    // The poll has to be asleep before the clock moves: an advance with no sleeper pending would
    // wake nothing, and the read awaited below might not come.
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    cardClock.advance(8s);
    ASSERT_TRUE(pumpUntil([&] { return proposalReads() == 2; }));

    // An open sheet holds the card as it is: the tick passes without a read.
    card.presentSheet(FeatureAction::proposalsRequestChanges, SharedProposalCardModel::CardSheet::requestChanges);
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    cardClock.advance(8s);
    // A sleeper pending again means that the poll handled the tick and went back to waiting.
    // Without this wait the unchanged count below could simply have been taken too early.
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    EXPECT_EQ(proposalReads(), 2);

    card.sheetClosed();
    cardClock.advance(8s);
    ASSERT_TRUE(pumpUntil([&] { return proposalReads() == 3; }));

    // Gone from the screen, it asks no more.
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    // Hiding ends the sleep at once, which is why the count is checked without running the loop in
    // between.
    card.hidden();
    EXPECT_EQ(cardClock.pendingSleepers(), 0);
}

// A final status ends the polling after the first read. The closed card is queued before the model
// is shown, so it is that first read which meets it, and the check is that no sleeper remains
// afterwards.
TEST_F(SharedProposalCardModelTest, AClosedProposalIsReadOnceAndNoLongerPolled)
{
    for (const char *status : {"approved", "declined", "withdrawn"}) {
        backend.on("GET", "/api/v1/proposals/{proposal_id}").once(cardModelReplyWith([status](QJsonObject &card) {
            card[u8("status")] = u8(status);
        }));
        // Reads are compared with the count taken just before, so the check doesn't depend on how
        // many reads the earlier statuses left behind.
        const int before = proposalReads();
        SharedProposalCardModel &card = shownModel();
        EXPECT_EQ(card.card()->status, u8(status));
        // A poll that wrongly carried on would need some turns of the loop to reach its sleep.
        // These passes give it that chance before its absence is asserted.
        runLoopPasses(3);
        EXPECT_EQ(cardClock.pendingSleepers(), 0) << status;
        EXPECT_EQ(proposalReads(), before + 1);
        // The model is destroyed before the session starts over, so the next status meets a new
        // model in a new session.
        model.reset();
        startSession();
    }
}

// A failed read is no reason to stop, unlike a closed status. The two requests are the one from
// shown() and the one from the tick eight seconds later, with the card empty in between.
TEST_F(SharedProposalCardModelTest, AnUnknownProposalKeepsTheIndicatorAndKeepsAsking)
{
    SharedProposalCardModel &card = makeModel(u8("no-such-proposal"));
    card.shown();
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    EXPECT_FALSE(card.card());
    cardClock.advance(8s);
    ASSERT_TRUE(pumpUntil([&] { return backend.requests("GET", "/api/v1/proposals/no-such-proposal").size() == 2; }));
}

// The held route keeps the approval unanswered for as long as the test needs, so the busy state,
// the second tap and a poll tick can be checked while the request is under way.
TEST_F(SharedProposalCardModelTest, ApprovingRunsOneRequestAndAnnouncesItsSuccess)
{
    SharedProposalCardModel &card = shownModel();
    const std::shared_ptr<fake::Gate> gate = backend.on("POST", "/api/v1/proposals/{proposal_id}/responses").hold();
    card.approve();
    card.approve(); // the second tap finds the card busy
    // Busy is set within approve() itself, before the request has reached the backend. The second
    // tap depends on this, as it comes in the same turn of the loop.
    EXPECT_TRUE(card.isBusy());
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    EXPECT_EQ(gate->request().json()[u8("response")].toString(), u8("approve"));

    // The poll gives way to the running action.
    const int reads = proposalReads();
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    cardClock.advance(8s);
    ASSERT_TRUE(pumpUntil([&] { return cardClock.pendingSleepers() == 1; }));
    EXPECT_EQ(proposalReads(), reads);

    // The released reply carries the new stage, and the card shows it as soon as the action ends,
    // with no clock advance in between to bring a poll.
    gate->release(cardModelApproved());
    ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); }));
    EXPECT_EQ(card.card()->stage, u8("discussion"));
    EXPECT_EQ(card.notice(), std::nullopt);
    EXPECT_EQ(announcer.texts(), QStringList{u8("Approved")});
    // One outcome and one request for two taps: the tap that was turned away left no second
    // attempt in the analytics either.
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")});
    EXPECT_EQ(backend.requests("POST", cardDemoProposalPath + "/responses").size(), 1);
}

TEST_F(SharedProposalCardModelTest, RefusalsShowTheirWordsInTheNotice)
{
    struct Case
    {
        int status;
        const char *detail;
        const char *notice;
        // Whether the model still has a card after the refusal. It also decides whether the case
        // can go on to a second approval, which needs a card to act on.
        bool cardStays;
    };
    // The three rows take different ways to their words: a 400 passes the backend's detail on, a
    // 403 drops the card and replaces the detail, and a 500 hides its detail ("boom") behind the
    // general text about the server.
    const QList<Case> cases{
        {400, "This proposal moved on. Refresh it.", "This proposal moved on. Refresh it.", true},
        // A refusal that takes the proposal away says so in the store's words.
        {403, "You can't answer this proposal.", "This proposal isn't available to you anymore.", false},
        {500, "boom", "Couldn't reach the server. Try again.", true},
    };
    for (const Case &refusal : cases) {
        SharedProposalCardModel &card = shownModel();
        // The refusal is queued for one answer, so the second approval of the same case is free to
        // meet the held route instead.
        backend.on("POST", "/api/v1/proposals/{proposal_id}/responses")
            .once(cardModelRefusal(refusal.status, refusal.detail));
        card.approve();
        ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); })) << refusal.status;
        EXPECT_EQ(card.notice(), u8(refusal.notice)) << refusal.status;
        EXPECT_EQ(announcer.texts().last(), u8(refusal.notice));
        EXPECT_EQ(card.card().has_value(), refusal.cardStays) << refusal.status;

        // The next action clears the notice as it starts.
        if (refusal.cardStays) {
            // The second approval is held so that it can't finish on its own. The notice must be
            // gone right after approve() returns, with no turn of the loop, and the release then
            // lets the action end before the model is destroyed.
            const std::shared_ptr<fake::Gate> gate =
                backend.on("POST", "/api/v1/proposals/{proposal_id}/responses").hold();
            card.approve();
            EXPECT_EQ(card.notice(), std::nullopt);
            gate->release(cardModelApproved());
            ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); }));
        }
        model.reset();
        startSession();
    }
}

TEST_F(SharedProposalCardModelTest, NobodySignedInStartsNothing)
{
    // This first model is here to bring the card into the store. The second one, made after the
    // sign-out, finds it there without being shown or reading anything.
    shownModel();
    signedIn.reset();
    SharedProposalCardModel &card = makeModel();
    // Without a card the actions below would have nothing to act on, and the test would pass for
    // the wrong reason. The dereference in sendChangeRequest() relies on this check too.
    ASSERT_TRUE(card.card().has_value()) << "the store still holds it";
    card.approve();
    // Opening a sheet records its intent even with nobody signed in; it is the sending that needs
    // an account. That accounts for the single action_intent below.
    card.presentSheet(FeatureAction::proposalsRequestChanges, SharedProposalCardModel::CardSheet::requestChanges);
    card.sendChangeRequest(u8("Later"), *card.card());
    EXPECT_FALSE(card.isBusy());
    // Only the sheet's own opening was recorded.
    EXPECT_EQ(analytics.client.named(u8("action_intent")).size(), 1);
    EXPECT_TRUE(backend.requests("POST", cardDemoProposalPath + "/responses").isEmpty());
}

// The card goes with its content, also when its account signs out or
// another signs in: the store finishes, the card's account sees nothing more.
TEST_F(SharedProposalCardModelTest, ACardThatGoesMidActionLetsTheStoreFinish)
{
    SharedProposalCardModel &card = shownModel();
    const std::shared_ptr<fake::Gate> gate = backend.on("POST", "/api/v1/proposals/{proposal_id}/responses").hold();
    card.approve();
    // The request has to be out before the model goes. Otherwise the test would cover an action
    // dropped before it started and not one the store has to finish.
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // From here on the card reference is dangling, so the rest of the test reads the store, the
    // analytics and the announcer.
    model.reset();
    gate->release(cardModelApproved());
    // The outcome is recorded although the model is gone, and the store holds the new stage. The
    // announcement is the model's part, so none is heard.
    ASSERT_TRUE(pumpUntil([&] { return analytics.outcomes() == QStringList{u8("success")}; }));
    EXPECT_EQ(store->cards().value(cardDemoProposalId).stage, u8("discussion"));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(SharedProposalCardModelTest, DiscussingOpensTheStartedThreadAndSaysSoWhenItCannot)
{
    backend.on("GET", "/api/v1/proposals/{proposal_id}").always(cardModelReplyWith([](QJsonObject &card) {
        // toObject() returns a copy, so the changed viewer has to be written back into the card or
        // the flag would be lost.
        QJsonObject viewer = card[u8("viewer")].toObject();
        viewer[u8("can_discuss")] = true;
        card[u8("viewer")] = viewer;
    }));
    const fake::Reply started =
        fake::Reply::json(QJsonObject{{u8("thread_id"), u8("t-talk")}, {u8("turn_id"), u8("turn-1")}});
    // Two answers are queued, one for each discuss() below. Both requests succeed at the backend,
    // so the second run can fail just in opening the thread.
    backend.on("POST", "/api/v1/proposals/{proposal_id}/discuss").once(started).once(started);
    SharedProposalCardModel &card = shownModel();

    card.discuss();
    ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); }));
    // A thread that opens speaks for itself: success leaves neither a notice nor an announcement.
    EXPECT_EQ(openedThreads, QStringList{u8("t-talk")});
    EXPECT_EQ(card.notice(), std::nullopt);
    EXPECT_TRUE(announcer.texts().isEmpty());

    // From now on the fixture's opener reports failure. The thread has been started all the same,
    // so the words are about opening it and not about the request.
    threadOpens = false;
    card.discuss();
    ASSERT_TRUE(pumpUntil([&] { return card.notice().has_value(); }));
    EXPECT_EQ(card.notice(), u8("Couldn't open the thread. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't open the thread. Try again.")});
}

// Asking opens an attempt, which then ends in one of two ways: closing the alert records it as
// cancelled, while confirming hands it to the request, whose result ends it. The outcomes grow
// from one "cancelled" to "cancelled", "success", with no third entry from the close that follows
// the confirmation.
TEST_F(SharedProposalCardModelTest, TheAlertsAttemptIsCancelledOnceOrCommittedByItsConfirmation)
{
    using Confirmation = SharedProposalCardModel::Confirmation;
    SharedProposalCardModel &card = shownModel();
    card.askConfirmation(FeatureAction::proposalsDecline, Confirmation::decline);
    ASSERT_TRUE(card.openingAttempt());
    EXPECT_EQ(card.confirming(), Confirmation::decline);
    // Closing without confirm() gives the attempt up at once: it leaves the model and its outcome
    // is recorded before the loop runs again.
    card.confirmationClosed();
    EXPECT_EQ(card.openingAttempt(), std::nullopt);
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("cancelled")});
    card.hidden(); // nothing left open to cancel again
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("cancelled")});
    card.shown();

    card.askConfirmation(FeatureAction::proposalsDecline, Confirmation::decline);
    // The id is copied while the attempt is still open in the model, to be compared later with the
    // one that the result reports.
    const QString opened = card.openingAttempt()->id;
    // Confirming comes before the close. In the other order the close would cancel the attempt, as
    // it did above, and the confirmation would find it already ended.
    card.confirm();
    card.confirmationClosed();
    ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); }));
    EXPECT_EQ(analytics.outcomes(), (QStringList{u8("cancelled"), u8("success")}));
    EXPECT_EQ(analytics.client.last(u8("action_result"))[u8("attempt_id")].toPlainText(), opened);
    EXPECT_EQ(backend.requests("POST", cardDemoProposalPath + "/responses").last().json()[u8("response")].toString(),
        u8("decline"));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Declined")});
    // No reply was queued for this POST, so the declined status comes from the demo backend's own
    // answer to the response it received.
    EXPECT_EQ(card.card()->status, u8("declined"));
}

// The alert can outlive its proposal. With the card gone from the store, confirm() has nothing to
// decline: it neither turns busy nor sends a request.
TEST_F(SharedProposalCardModelTest, ConfirmingAfterTheProposalLeftTheStoreDoesNothing)
{
    SharedProposalCardModel &card = shownModel();
    card.askConfirmation(FeatureAction::proposalsDecline, SharedProposalCardModel::Confirmation::decline);
    // The 404 is met by a refresh made straight on the store, not through the model, so the card
    // disappears while the alert is still up.
    backend.on("GET", "/api/v1/proposals/{proposal_id}").once(cardModelRefusal(404, "gone"));
    runTask(store->refreshCard(cardDemoProposalId));
    ASSERT_FALSE(card.card());
    card.confirm();
    EXPECT_FALSE(card.isBusy());
    EXPECT_TRUE(backend.requests("POST", cardDemoProposalPath + "/responses").isEmpty());
}

TEST_F(SharedProposalCardModelTest, SheetsSendWithTheirOwnAnnouncements)
{
    SharedProposalCardModel &card = shownModel();
    card.presentSheet(FeatureAction::proposalsRequestChanges, SharedProposalCardModel::CardSheet::requestChanges);
    // The change request is sent before the sheet reports itself closed. The single "success"
    // below shows that this close doesn't cancel an attempt already handed to the request.
    card.sendChangeRequest(u8("Keep Tuesday"), *card.card());
    card.sheetClosed();
    ASSERT_TRUE(pumpUntil([&] { return !card.isBusy(); }));
    const QJsonDocument sent = backend.requests("POST", cardDemoProposalPath + "/responses").last().json();
    EXPECT_EQ(sent[u8("response")].toString(), u8("request_changes"));
    EXPECT_EQ(sent[u8("comment")].toString(), u8("Keep Tuesday"));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Changes requested")});
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")});
}

// The clock stands still here, so a poll can't add reads. The first two posts name another thread
// and no thread at all and leave the count alone; the card's own thread adds one read, and the
// application becoming active adds another.
TEST_F(SharedProposalCardModelTest, OnlyItsOwnThreadsMessagesRefreshTheCard)
{
    SharedProposalCardModel &card = shownModel();
    const int reads = proposalReads();
    bus.post(ThreadMessagesShouldRefresh{.threadId = u8("another-thread")});
    bus.post(ThreadMessagesShouldRefresh{});
    // Something that shouldn't happen can't be waited for, so a few passes give a wrong refresh
    // time to be sent before the count is compared.
    runLoopPasses(3);
    EXPECT_EQ(proposalReads(), reads);
    bus.post(ThreadMessagesShouldRefresh{.threadId = cardDemoThreadId});
    ASSERT_TRUE(pumpUntil([&] { return proposalReads() == reads + 1; }));
    card.applicationBecameActive();
    ASSERT_TRUE(pumpUntil([&] { return proposalReads() == reads + 2; }));
}

// The load follows a key. An unchanged key loads nothing, a notification that the agents changed
// loads again under the same key, and a different signed-in user stops even a retry. The load
// count goes from 1 to 2 and stays there.
TEST_F(SharedProposalCardModelTest, TheViewersAgentsLoadForTheirResponsibilityAndAgainOnRetry)
{
    SharedProposalCardModel &card = shownModel();
    if (card.agentTaskKey().isEmpty())
        GTEST_SKIP() << "the agent choices' loads are not built in this tree yet";
    ASSERT_TRUE(pumpUntil([&] { return card.agentChoices().phase() == proposalcard::AgentChoices::Phase::loaded; }));
    ASSERT_EQ(card.agentChoices().agents().size(), 1);
    EXPECT_EQ(card.agentChoices().agents().first().name, u8("Scout"));
    EXPECT_EQ(wyrleLoads, 1);

    // Nothing the key is made of changed: no load.
    ASSERT_TRUE(wyrlesChanged);
    wyrlesChanged();
    EXPECT_EQ(wyrleLoads, 1);

    wyrleLoadFails = true;
    // This notification says that the agents themselves changed, so the load runs again although
    // the key is the same. It meets the failure switched on just above.
    bus.post(WyrleAgentsDidChange{});
    ASSERT_TRUE(pumpUntil([&] { return card.agentChoices().phase() == proposalcard::AgentChoices::Phase::failed; }));
    EXPECT_EQ(wyrleLoads, 2);
    // The announcement has a wait of its own, so the test doesn't depend on it arriving together
    // with the failed phase.
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't load all your agents. Try again.")});

    // Someone else signed in on the card's side: their agents are not loaded.
    backendUser.set(User{.id = u8("someone-else")});
    card.retryAgentChoices();
    runLoopPasses(2);
    EXPECT_EQ(wyrleLoads, 2);
}

// No load starts while the user record is missing, although the card itself has loaded. Setting
// the record is enough to start it: the test asks for no retry and doesn't show the card again.
TEST_F(SharedProposalCardModelTest, TheViewersAgentsLoadOnceTheUserRecordArrives)
{
    backendUser.set(std::nullopt);
    SharedProposalCardModel &card = shownModel();
    runLoopPasses(2);
    EXPECT_EQ(wyrleLoads, 0) << "nobody known yet";

    backendUser.set(User{.id = cardDemoUserId});
    ASSERT_TRUE(pumpUntil([&] { return card.agentChoices().phase() == proposalcard::AgentChoices::Phase::loaded; }));
    EXPECT_EQ(wyrleLoads, 1);
    EXPECT_EQ(card.agentChoices().agents().size(), 1);
}

TEST_F(SharedProposalCardModelTest, WithoutAResponsibilityToChooseForNoAgentsLoad)
{
    backend.on("GET", "/api/v1/proposals/{proposal_id}").always(cardModelReplyWith([](QJsonObject &card) {
        QJsonObject viewer = card[u8("viewer")].toObject();
        // An empty list leaves the viewer no assignment to choose an agent for. The reply stays in
        // place for later reads, so a refresh can't bring the seeded assignments back.
        viewer[u8("choosable_assignment_ids")] = QJsonArray();
        card[u8("viewer")] = viewer;
    }));
    SharedProposalCardModel &card = shownModel();
    // A retry doesn't get round that condition: with nothing to choose for, asking outright starts
    // no load either.
    card.retryAgentChoices();
    runLoopPasses(2);
    EXPECT_EQ(wyrleLoads, 0);
}

// One model goes through the nine rows in turn. For each, the test queues the reply, runs the
// intent, waits for the card to be free, and then checks the request, the analytics, the
// announcement and the empty notice.
TEST_F(SharedProposalCardModelTest, EachActionGoesToItsRequestWithItsAttemptAndAnnouncement)
{
    using Confirmation = SharedProposalCardModel::Confirmation;
    const QString assignment = cardDemoAssignmentId;
    // This is the seeded card unchanged, so the shown proposal stays open from row to row. A reply
    // with a declined status would close it before the withdraw row had its turn.
    const fake::Reply card = fake::Reply::json(cardDemoProposalJson());
    const fake::Reply started =
        fake::Reply::json(QJsonObject{{u8("thread_id"), u8("t-run")}, {u8("turn_id"), u8("turn-1")}});
    struct Case
    {
        const char *action;
        QByteArray method;
        QByteArray path;
        fake::Reply reply;
        // What the view would call. Rows that go through the alert make the whole sequence here:
        // ask, confirm, close.
        std::function<void(SharedProposalCardModel &)> intent;
        // The texts this row adds, or an empty list where success is silent.
        QStringList announced;
    };
    const QByteArray proposal = cardDemoProposalPath;
    const QByteArray assignmentPath = proposal + "/assignments/" + assignment.toUtf8();
    const QList<Case> cases{
        {"approve", "POST", proposal + "/responses", card, [](SharedProposalCardModel &m) { m.approve(); },
            {u8("Approved")}},
        {"lock", "POST", proposal + "/lock", card, [](SharedProposalCardModel &m) { m.lockFinalVersion(); },
            {u8("Final version locked")}},
        {"choose_agent", "PUT", assignmentPath + "/agent", card,
            [&](SharedProposalCardModel &m) {
                // An assignment with just its id is enough here: the id gives the request its
                // path.
                m.chooseAgent(SharedProposalAssignment{.id = assignment}, Role{.id = u8("r1")});
            },
            {u8("Agent chosen")}},
        // What these start opens where it runs: nothing to announce.
        {"start_agent", "POST", assignmentPath + "/start-agent", started,
            [&](SharedProposalCardModel &m) { m.startAgent(SharedProposalAssignment{.id = assignment}); }, {}},
        {"discuss", "POST", proposal + "/discuss", started, [](SharedProposalCardModel &m) { m.discuss(); }, {}},
        {"request_changes", "POST", proposal + "/responses", card,
            [](SharedProposalCardModel &m) { m.sendChangeRequest(u8("Later"), *m.card()); }, {u8("Changes requested")}},
        {"edit", "PUT", proposal, card,
            [](SharedProposalCardModel &m) {
                m.saveEdit(proposalaction::Edit{.title = u8("Move it to Friday")}, *m.card());
            },
            {u8("Saved as a new version")}},
        {"decline", "POST", proposal + "/responses", card,
            [](SharedProposalCardModel &m) {
                m.askConfirmation(FeatureAction::proposalsDecline, Confirmation::decline);
                m.confirm();
                m.confirmationClosed();
            },
            {u8("Declined")}},
        {"withdraw", "POST", proposal + "/withdraw", card,
            [](SharedProposalCardModel &m) {
                m.askConfirmation(FeatureAction::proposalsWithdraw, Confirmation::withdraw);
                m.confirm();
                m.confirmationClosed();
            },
            {u8("Withdrawn")}},
    };
    SharedProposalCardModel &shown = shownModel();
    for (const Case &action : cases) {
        // Routes are registered by pattern, while requests are counted by real path, so the ids
        // are swapped back for their placeholders. A path ending in /assignments/<id>/agent
        // becomes one ending in /assignments/{assignment_id}/agent. The copy is needed because
        // replace() changes the array in place and the row is const.
        const QByteArray pattern = QByteArray(action.path)
                                       .replace(cardDemoProposalId.toUtf8(), "{proposal_id}")
                                       .replace(assignment.toUtf8(), "{assignment_id}");
        backend.on(action.method, pattern).once(action.reply);
        // Approve, request_changes and decline share one path, so its count keeps growing along
        // the table. Requests and announcements are both measured from where the row began.
        const qsizetype sent = backend.requests(action.method, action.path).size();
        const qsizetype heard = announcer.texts().size();
        action.intent(shown);
        ASSERT_TRUE(pumpUntil([&] { return !shown.isBusy(); })) << action.action;
        EXPECT_EQ(backend.requests(action.method, action.path).size(), sent + 1) << action.action;
        EXPECT_EQ(analytics.client.last(u8("action_intent"))[u8("action")].toPlainText(), u8(action.action));
        EXPECT_EQ(analytics.client.last(u8("action_result"))[u8("outcome")].toPlainText(), u8("success"))
            << action.action;
        // mid() from the earlier size gives just this row's texts, and an empty list when nothing
        // was added, which is what start_agent and discuss expect.
        EXPECT_EQ(announcer.texts().mid(heard), action.announced) << action.action;
        EXPECT_EQ(shown.notice(), std::nullopt) << action.action;
    }
    // The two silent actions both opened the thread named in their reply, and no other row opened
    // one.
    EXPECT_EQ(openedThreads, (QStringList{u8("t-run"), u8("t-run")}));
}
