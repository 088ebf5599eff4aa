// One account's page: the Slack task-reminders switch shown at once and
// settled by the server, the disconnect's attempt through its confirmation,
// and signing in again.

#include "viewmodels/connectedapps/ConnectedAccountDetailModel.h"

#include "tests/support/TestText.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"

using namespace quorell;
using namespace quorell::test;

namespace {

class ConnectedAccountDetailModelTest : public ConnectedAppsFixture
{
protected:
    // Takes the app by its position in the catalog, so a reordered catalog would hand these tests
    // another app. The callbacks stand in for the page's owner and keep their counts in the
    // fixture.
    std::unique_ptr<ConnectedAccountDetailModel> makeDetail(ConnectedApp account)
    {
        const AppMetadata slack = AppMetadata::catalog().at(6);
        return std::make_unique<ConnectedAccountDetailModel>(
            ConnectedAccountDetailModel::Inputs{
                .app = slack,
                .account = std::move(account),
                .wyrles = {},
                .startSignIn = [this]() -> QCoro::Task<std::optional<ConnectedAppSignInProblem>> {
                    ++signIns;
                    // Reads signInAnswer at the time of the call, so one page can be given a
                    // different answer for each sign-in.
                    co_return signInAnswer;
                },
                .onDisconnect = [this](std::optional<FeatureAttempt> attempt) -> QCoro::Task<bool> {
                    // The owner settles the attempt when the disconnect fails. When it succeeds
                    // the attempt is left open, so the log then shows an intent with no result.
                    if (attempt && !disconnects) {
                        analytics.service().finishFeatureAttempt(attempt->id, attempt->action,
                            FeatureAttemptOutcome::failure, AnalyticsFailureCategory::serverError);
                    }
                    co_return disconnects;
                },
                .dismiss = [this] { ++dismissed; },
            },
            ConnectedAccountDetailModel::Dependencies{.accounts = appAccounts(),
                .analytics = analytics.service(),
                .announcer = announcer,
                .clock = clock});
    }

    // The id holds a slash on purpose: it must be sent as sl%2F1, or the request would miss the
    // path the backend listens on.
    static ConnectedApp slackAccount(const char *status, bool taskReminders)
    {
        return {.id = u8("sl/1"),
            .provider = u8("slack"),
            .displayName = u8("Acme"),
            .status = u8(status),
            .taskReminders = taskReminders};
    }

    // Holds the save open so that a test can look at the switch between the change and the
    // server's answer.
    std::shared_ptr<fake::Gate> holdReminders()
    {
        return backend.on("PUT", "/api/v1/connected-apps/sl%2F1/slack/task-reminders").hold();
    }

    std::optional<ConnectedAppSignInProblem> signInAnswer;
    int signIns = 0;
    // What onDisconnect answers; a disconnect fails until a test sets this to true.
    bool disconnects = false;
    int dismissed = 0;
};

} // namespace

TEST_F(ConnectedAccountDetailModelTest, TheSwitchShowsAChangeAtOnceAndTakesWhatTheServerSays)
{
    const auto detail = makeDetail(slackAccount("connected", false));
    EXPECT_FALSE(detail->taskReminders());
    const std::shared_ptr<fake::Gate> saving = holdReminders();
    QCoro::Task<void> save = detail->saveTaskReminders(true);
    // The save has started but its reply is held, so the switch shows the wanted value while it
    // refuses further input.
    EXPECT_TRUE(detail->taskReminders());
    EXPECT_FALSE(detail->taskRemindersEnabled());
    // A second change while one saves is dropped.
    runTask(detail->saveTaskReminders(false));
    // The reply says off although on was asked for, which shows that the settled value comes from
    // the server and not from the request.
    release(saving, fake::Reply::json(object(R"({"on":false})")));
    runTask(std::move(save));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), object(R"({"on":true})"));
    // One request in all, so the second change was neither sent nor queued for later.
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(detail->taskReminders());
    EXPECT_TRUE(detail->taskRemindersEnabled());
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(ConnectedAccountDetailModelTest, AFailedSaveRevertsAnnouncesAndTheNextChangeHidesTheLineAtOnce)
{
    const auto detail = makeDetail(slackAccount("connected", true));
    backend.on("PUT", "/api/v1/connected-apps/sl%2F1/slack/task-reminders").once(fake::Reply::empty(500));
    runTask(detail->saveTaskReminders(false));
    // The switch goes back to the value from before the change, here on.
    EXPECT_TRUE(detail->taskReminders());
    EXPECT_TRUE(detail->taskRemindersFailed());
    EXPECT_EQ(announcer.texts(), QStringList{ConnectedAccountDetailModel::taskRemindersFailedText});

    const std::shared_ptr<fake::Gate> next = holdReminders();
    QCoro::Task<void> retry = detail->saveTaskReminders(false);
    // Checked while the reply is still held, so starting a save clears the failure without waiting
    // for its outcome.
    EXPECT_FALSE(detail->taskRemindersFailed());
    release(next, fake::Reply::json(object(R"({"on":false})")));
    runTask(std::move(retry));
    EXPECT_FALSE(detail->taskReminders());

    // A signed-out account's switch stays put at its listed value.
    const auto signedOut = makeDetail(slackAccount("signed_out", true));
    // The status alone disables the switch; the listed value, on, is still shown.
    EXPECT_FALSE(signedOut->taskRemindersEnabled());
    EXPECT_TRUE(signedOut->taskReminders());
}

TEST_F(ConnectedAccountDetailModelTest, TheDisconnectAttemptIsCancelledUnlessConfirmed)
{
    const auto detail = makeDetail(slackAccount("connected", false));
    detail->tapDisconnect();
    EXPECT_TRUE(detail->showsDisconnectConfirmation());
    // Closing without confirming settles the open attempt as cancelled.
    detail->confirmationClosed();
    EXPECT_FALSE(detail->showsDisconnectConfirmation());

    // Confirmed and failed: only the failure the disconnect records; the button flashes.
    detail->tapDisconnect();
    detail->confirmDisconnect();
    // The confirmation also closes after a confirm, and that close must not add a cancelled result
    // to an attempt the disconnect now owns.
    detail->confirmationClosed();
    // The callback never suspends, so the failed phase is already there without pumping events.
    EXPECT_EQ(detail->disconnectPhase(), ActionPhase::failed);
    // The flash is timed by the fake clock, and two seconds are enough to end it.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return detail->disconnectPhase() == ActionPhase::idle; }));

    // The page leaving while the confirmation is up.
    detail->tapDisconnect();
    // Leaving settles the attempt as cancelled, just as closing the confirmation does.
    detail->hidden();

    // Confirmed and done: the page closes, its button left working.
    disconnects = true;
    detail->tapDisconnect();
    detail->confirmDisconnect();
    detail->confirmationClosed();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(detail->disconnectPhase(), ActionPhase::working);
    // Four taps give four intents but three results: cancelled by closing, failed by the server,
    // cancelled by leaving. The fourth, confirmed and done, stays open here.
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent connections disconnect inline"), u8("result cancelled"),
            u8("intent connections disconnect inline"), u8("result failure server_error"),
            u8("intent connections disconnect inline"), u8("result cancelled"),
            u8("intent connections disconnect inline")}));
}

TEST_F(ConnectedAccountDetailModelTest, SigningInAgainFlashesFailedOnlyWhenTheSignInCouldNotStart)
{
    const auto detail = makeDetail(slackAccount("signed_out", false));
    // Needing a token still counts as a start that worked, so only CouldNotStart shows the failed
    // phase.
    const struct
    {
        std::optional<ConnectedAppSignInProblem> answer;
        ActionPhase shown;
    } cases[] = {
        {std::nullopt, ActionPhase::succeeded},
        {ConnectedAppSignInProblem{ConnectedAppSignInProblem::NeedsToken{.provider = u8("slack")}},
            ActionPhase::succeeded},
        {ConnectedAppSignInProblem{ConnectedAppSignInProblem::CouldNotStart{}}, ActionPhase::failed},
    };
    for (const auto &c : cases) {
        signInAnswer = c.answer;
        detail->signInAgain();
        EXPECT_EQ(detail->signIn().phase(), c.shown);
        // The problem is kept whatever the phase, so a request for a token can be read from a
        // sign-in that shows as succeeded.
        EXPECT_EQ(detail->signIn().problem(), c.answer);
        // Refused while the flash shows.
        detail->signInAgain();
        clock.advance(std::chrono::seconds(2));
        // The button must be idle again before the next case, or its sign-in would be refused like
        // the second call above.
        ASSERT_TRUE(pumpUntil([&] { return detail->signIn().phase() == ActionPhase::idle; }));
    }
    // Six calls were made, and the three during a flash never reached startSignIn.
    EXPECT_EQ(signIns, 3);
}
