// The fan-out form's logic over the real coordinator and scripted loads and
// sends: when Send is on, the send's analytics attempt and its outcome, the
// follow-ups of a complete send and the navigation ticket they honour, a
// send cancelled when the sheet finished, and the spoken updates.

#include "viewmodels/assets/handoff/AssetFanoutSheetModel.h"

#include "api/client/APIError.h"
#include "services/threads/ThreadService.h"
#include "tests/services/assets/fanout/AssetFanoutCoordinatorFixture.h"
#include "tests/viewmodels/assets/handoff/AssetFanoutSheetServices.h"
#include "viewmodels/assets/handoff/AssetFanoutTexts.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Base fixture of the form's tests. Each test gets a model over the coordinator inherited from the
// base fixture, and the model can be replaced mid-test while the coordinator stays. Whatever the
// coordinator holds, such as the chosen agents and the loaded lists, therefore carries over to the
// next model.
class AssetFanoutSheetModelTest : public AssetFanoutCoordinatorTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first: makeModel() at the end dereferences the coordinator
        // that comes from it.
        AssetFanoutCoordinatorTest::SetUp();
        // The attempt is started before the request is filled, because the request carries it into
        // the model.
        attempt = services.analytics.service().startFeatureAttempt(FeatureAction::assetsSendTo,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        Asset asset;
        asset.id = fanoutAsset;
        asset.wyrleId = fanoutWyrle;
        request = AssetHandoffSheetRequest{.asset = asset,
            .firebaseUserID = QStringLiteral("uid-1"),
            .mode = AssetHandoffSheetRequest::Mode::agent,
            .attempt = attempt};
        makeModel();
    }

    // Replaces the model but neither the coordinator nor the services. The new model is built
    // before the old one is destroyed, so for a moment both exist over the same coordinator.
    void makeModel()
    {
        model = std::make_unique<AssetFanoutSheetModel>(*coordinator, request,
            AssetFanoutSheetModel::Services{.readiness = services.readiness,
                .analytics = services.analytics.service(),
                .appState = *services.appState,
                .announcer = services.announcer,
                .threads = [] { return static_cast<ThreadService *>(nullptr); }});
        // The model is also the context object, so the connection ends with it. The counter
        // belongs to the fixture and is not reset by a replacement: it adds up the dismissals of
        // every model in the test.
        QObject::connect(model.get(), &AssetFanoutSheetModel::dismissRequested, model.get(), [this] { ++dismissals; });
    }

    // Shown, loaded with agents 1 to 6 and threads 1 and 2, agents chosen.
    void readyToSend(const QStringList &roleIds = {fanoutRole1, fanoutRole2})
    {
        // Showing the form is what asks for the agents and threads. The answer below can only be
        // given once that load is in the list.
        model->appear();
        // A failed ASSERT leaves only this helper, not the calling test, so the test would go on
        // without a loaded form.
        ASSERT_EQ(roleLoads.size(), 1);
        answerLoad(0,
            {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2), fanoutAgent(fanoutRole3), fanoutAgent(fanoutRole4),
                fanoutAgent(fanoutRole5), fanoutAgent(fanoutRole6)},
            {fanoutDiscussion(fanoutThread1), fanoutDiscussion(fanoutThread2)});
        // Goes through the model and not the coordinator, so each choice is also spoken. Pass an
        // empty list when a test checks the announcements from the first press on.
        for (const QString &roleId : roleIds)
            model->toggleRole(roleId);
    }

    // A new press of the action: a new attempt in a new request.
    void freshAttempt()
    {
        attempt = services.analytics.service().startFeatureAttempt(FeatureAction::assetsSendTo,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        // The order matters: makeModel() hands over the request as it stands, so the new attempt
        // has to be in it by then.
        request.attempt = attempt;
        makeModel();
    }

    void answerSend(const AssetsAPI::FanoutResponse &response)
    {
        // Answers the newest send. The events are then pumped so that the code waiting for the
        // reply has run before the caller checks anything.
        sends.last().reply.finish(response);
        pumpEvents();
    }

    // Reads the results of the current attempt only. After freshAttempt() the list starts empty
    // again, which lets a looped test expect exactly one result per case.
    QStringList results() const { return services.analytics.attemptResults(attempt); }

    // Declared before the model, which is given parts of it, so that the model is destroyed first.
    AssetFanoutSheetServices services;
    FeatureAttempt attempt;
    AssetHandoffSheetRequest request;
    std::unique_ptr<AssetFanoutSheetModel> model;
    int dismissals = 0;
};

// The whole path of a good send: one request goes out, the confirmation gives both agents a turn,
// the attempt ends in success, and one dismissal is asked for. The summary thread is then fetched
// and left as the app state's pending link.
TEST_F(AssetFanoutSheetModelTest, ACompleteSendSucceedsOpensTheSummaryThreadAndAsksToBeDismissed)
{
    readyToSend();
    ASSERT_TRUE(model->canSend());
    model->send();
    ASSERT_EQ(sends.size(), 1);
    EXPECT_TRUE(model->isSubmitting());
    answerSend(fanoutConfirmation({fanoutRole1, fanoutRole2}));

    EXPECT_EQ(results(), QStringList{QStringLiteral("success")});
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(services.fetchedThreads, QStringList{fanoutThread1});
    EXPECT_EQ(services.openedThreadId(), fanoutThread1);
}

// Starting another navigation makes the send's own ticket out of date. The dismissal and the
// thread's fetch still happen; only the opening is dropped, so the pending link stays empty.
TEST_F(AssetFanoutSheetModelTest, ANavigationAfterSendKeepsTheSummaryThreadClosed)
{
    readyToSend();
    model->send();
    // The person went elsewhere while the agents were being asked.
    services.appState->beginNotificationNavigation();
    answerSend(fanoutConfirmation({fanoutRole1, fanoutRole2}));

    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(services.fetchedThreads, QStringList{fanoutThread1});
    EXPECT_EQ(services.openedThreadId(), std::nullopt);
}

// Confirmations that leave the form open, each finishing the attempt as a failure.
TEST_F(AssetFanoutSheetModelTest, AnIncompleteConfirmationFailsTheAttemptAndKeepsTheFormOpen)
{
    // Each case spoils a full confirmation in one way. An empty message means that the coordinator
    // shows no error, although the attempt still ends as a failure.
    struct Case
    {
        const char *name;
        std::function<void(AssetsAPI::FanoutResponse &)> change;
        std::optional<QString> message;
    };
    const QList<Case> cases{
        {"two agents without a turn",
            [](AssetsAPI::FanoutResponse &r) {
                // Both turns are removed so that the message has to count: two children without a
                // turn give "2 agents".
                r.children[0].turnId.reset();
                r.children[1].turnId.reset();
            },
            QStringLiteral("2 agents didn't start. Send again to start them.")},
        {"an agent stopped before its turn",
            [](AssetsAPI::FanoutResponse &r) {
                // The missing turn alone would ask to send again. Together with the cancelled
                // status the advice changes to a new request.
                r.children[1].turnId.reset();
                r.children[1].status = QStringLiteral("cancelled");
            },
            QStringLiteral("This send was stopped, so agents that hadn't started won't start. Send as a new request "
                           "to start them.")},
        // Every agent has a turn, yet one was stopped: not a finished send.
        {"an agent stopped after its turn began",
            [](AssetsAPI::FanoutResponse &r) { r.children[1].status = QStringLiteral("cancelled"); }, std::nullopt},
    };
    // Loaded and chosen once for all the cases: the coordinator keeps both while freshAttempt()
    // changes the model.
    readyToSend();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshAttempt();
        AssetsAPI::FanoutResponse response = fanoutConfirmation({fanoutRole1, fanoutRole2});
        c.change(response);
        model->send();
        ASSERT_TRUE(model->isSubmitting());
        answerSend(response);
        EXPECT_EQ(results(), QStringList{QStringLiteral("failure unknown")});
        EXPECT_EQ(dismissals, 0);
        EXPECT_EQ(coordinator->errorMessage(), c.message);
        EXPECT_EQ(services.openedThreadId(), std::nullopt);
        // Leaves the answered send behind, so the next case goes out as a request of its own and
        // not as a repeat of this one.
        coordinator->sendAsNewRequest();
    }
}

TEST_F(AssetFanoutSheetModelTest, AFailedSendFailsTheAttemptAndTheNextSendOpensAFreshOne)
{
    readyToSend();
    model->send();
    // The reply fails with a 404, which the coordinator turns into the text below. The same text
    // must also be the last one spoken.
    sends.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = std::nullopt})));
    pumpEvents();
    EXPECT_EQ(results(), QStringList{QStringLiteral("failure unknown")});
    EXPECT_EQ(coordinator->errorMessage(), QStringLiteral("The asset or thread is no longer available."));
    EXPECT_EQ(services.announcer.texts().last(), QStringLiteral("The asset or thread is no longer available."));

    // The same model sends again without freshAttempt(), so it has to find a new attempt by
    // itself. The fixture's attempt is still the first one, and a second entry in its results
    // would show that the retry had reused it.
    model->send();
    answerSend(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    EXPECT_EQ(dismissals, 1);
    // The first attempt was finished once; the retry reported under a new one.
    EXPECT_EQ(results(), QStringList{QStringLiteral("failure unknown")});
}

// A cancelled send is still reported, and its result depends on what reached the coordinator after
// the cancellation. In none of the cases may the model ask for a dismissal or open a thread, not
// even when every agent started.
TEST_F(AssetFanoutSheetModelTest, ASendCancelledWhenTheSheetFinishedSettlesFromWhatTheCoordinatorRecorded)
{
    struct Case
    {
        const char *name;
        std::optional<AssetsAPI::FanoutResponse> lateAnswer;
        QStringList settled;
    };
    AssetsAPI::FanoutResponse unstarted = fanoutConfirmation({fanoutRole1, fanoutRole2});
    // One missing turn out of two is enough to make the result a failure.
    unstarted.children[0].turnId.reset();
    const QList<Case> cases{
        {"every agent started", fanoutConfirmation({fanoutRole1, fanoutRole2}), {QStringLiteral("success")}},
        {"an agent did not start", unstarted, {QStringLiteral("failure unknown")}},
        {"no confirmation came", std::nullopt, {QStringLiteral("cancelled")}},
    };
    // Keeps the scripted send open after the cancellation, so that a late answer can still arrive.
    sendsHonourCancellation = false;
    readyToSend();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshAttempt();
        model->send();
        ASSERT_TRUE(model->isSubmitting());
        // Cancelled before any answer exists; the branches below then deliver the late
        // confirmation or an error.
        model->cancelSend();
        if (c.lateAnswer)
            answerSend(*c.lateAnswer);
        else
            sends.last().reply.fail(std::make_exception_ptr(std::runtime_error("aborted")));
        // Needed for the error branch, since only answerSend() pumps the events itself.
        pumpEvents();
        EXPECT_EQ(results(), c.settled);
        EXPECT_EQ(dismissals, 0);
        EXPECT_EQ(services.openedThreadId(), std::nullopt);
        coordinator->sendAsNewRequest();
    }
}

// Walks through the conditions one at a time, turning each off again before the next, so that
// every change of canSend() has a single cause. One agent is too few; the second turns Send on.
TEST_F(AssetFanoutSheetModelTest, SendIsOffWhileBlockedConflictingOrIncompleteAndTheBlockIsSpokenOnce)
{
    readyToSend({fanoutRole1});
    EXPECT_FALSE(model->canSend());
    model->toggleRole(fanoutRole2);
    EXPECT_TRUE(model->canSend());

    services.setAgentSendsBlocked(true);
    EXPECT_FALSE(model->canSend());
    services.setAgentSendsBlocked(false);
    EXPECT_TRUE(model->canSend());
    services.setAgentSendsBlocked(true);
    // The block was set twice with a release in between, so two texts are right: one for each time
    // it begins. The filter leaves out the spoken agent counts.
    EXPECT_EQ(services.announcer.texts().filter(QStringLiteral("Connect an AI")),
        (QStringList{QStringLiteral("Connect an AI to send to an agent."),
            QStringLiteral("Connect an AI to send to an agent.")}));
    services.setAgentSendsBlocked(false);

    // The earlier identity was used with other input: only a new request helps.
    model->send();
    sends.last().reply.fail(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 409,
        .message = QStringLiteral("Idempotency-Key was already used with different fan-out input.")})));
    pumpEvents();
    EXPECT_TRUE(coordinator->earlierSendConflicts());
    // The coordinator by itself would still submit. The conflict is what makes the model's
    // canSend() stricter than canSubmit().
    EXPECT_TRUE(coordinator->canSubmit());
    EXPECT_FALSE(model->canSend());
    model->sendAsNewRequest();
    EXPECT_TRUE(model->canSend());

    // A null id clears the chosen thread, and without a thread nothing can be sent.
    model->selectThread(QString());
    EXPECT_EQ(coordinator->selectedThreadId(), std::nullopt);
    EXPECT_FALSE(model->canSend());
}

TEST_F(AssetFanoutSheetModelTest, EachPressOfAnAgentSpeaksTheCountAndTheLimitStopsTheSixth)
{
    readyToSend({});
    for (const QString &roleId : {fanoutRole1, fanoutRole2, fanoutRole3, fanoutRole4, fanoutRole5})
        model->toggleRole(roleId);
    // The limit concerns agents that could still be added. A chosen one is not at the limit, as it
    // must remain possible to take it out.
    EXPECT_TRUE(model->isAtLimit(fanoutRole6));
    EXPECT_FALSE(model->isAtLimit(fanoutRole1));
    // The sixth press changes nothing but is still answered aloud. The seven presses therefore
    // speak 1, 2, 3, 4, 5, 5 and 4.
    model->toggleRole(fanoutRole6);
    EXPECT_EQ(coordinator->selectedRoleIds().size(), 5);
    model->toggleRole(fanoutRole1);
    EXPECT_FALSE(model->isAtLimit(fanoutRole6));
    EXPECT_EQ(services.announcer.texts(),
        (QStringList{QStringLiteral("1 of 5 agents chosen"), QStringLiteral("2 of 5 agents chosen"),
            QStringLiteral("3 of 5 agents chosen"), QStringLiteral("4 of 5 agents chosen"),
            QStringLiteral("5 of 5 agents chosen"), QStringLiteral("5 of 5 agents chosen"),
            QStringLiteral("4 of 5 agents chosen")}));
}

TEST_F(AssetFanoutSheetModelTest, AnAssetOutsideAnyWyrleLoadsNothing)
{
    request.asset.wyrleId.reset();
    // The model from SetUp() was given the request with a wyrle, so the changed request needs a
    // new model.
    makeModel();
    model->appear();
    EXPECT_TRUE(roleLoads.isEmpty());
    EXPECT_FALSE(model->canSend());
}

TEST_F(AssetFanoutSheetModelTest, ShowingTheFormAgainKeepsTheChoiceAndReloads)
{
    readyToSend();
    model->disappear();
    // The second load is never answered here: the choice has to survive while the reload is still
    // open.
    model->appear();
    EXPECT_EQ(roleLoads.size(), 2);
    EXPECT_EQ(coordinator->selectedRoleIds(), (QStringList{fanoutRole1, fanoutRole2}));
}

// The counted title and cost begin at two agents, because fewer cannot be sent. Zero and one share
// the general wording, while the selection text counts from zero.
TEST(AssetFanoutTexts, CountTextsSwitchAtTwoAgents)
{
    struct Case
    {
        qsizetype chosen;
        const char *selection;
        const char *title;
        const char *turns;
    };
    const QList<Case> cases{
        {0, "0 of 5 agents chosen", "Send", "one agent turn per agent"},
        {1, "1 of 5 agents chosen", "Send", "one agent turn per agent"},
        {2, "2 of 5 agents chosen", "Send to 2 Agents", "2 agent turns"},
        {5, "5 of 5 agents chosen", "Send to 5 Agents", "5 agent turns"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(assetfanout::selectionText(c.chosen), QString::fromUtf8(c.selection));
        EXPECT_EQ(assetfanout::sendTitle(c.chosen), QString::fromUtf8(c.title));
        EXPECT_EQ(assetfanout::costText(c.chosen),
            QStringLiteral("Starts ") + QString::fromUtf8(c.turns)
                + QStringLiteral(", each in a new thread of its own. Each agent uses its own AI connection, and each "
                                 "turn counts toward its budget separately."));
    }
    EXPECT_EQ(assetfanout::minimumText(),
        QStringLiteral("This workspace needs at least 2 agents to send to several at once."));
    EXPECT_EQ(assetfanout::limitHint(), QStringLiteral("5 agents are already chosen"));
    Thread blank;
    // A title of nothing but white space counts as missing. Any other is trimmed, so "  Plans\n"
    // becomes "Plans".
    blank.title = QStringLiteral(" \n ");
    EXPECT_EQ(assetfanout::discussionTitle(blank), QStringLiteral("Untitled thread"));
    blank.title = QStringLiteral("  Plans\n");
    EXPECT_EQ(assetfanout::discussionTitle(blank), QStringLiteral("Plans"));
}

} // namespace
