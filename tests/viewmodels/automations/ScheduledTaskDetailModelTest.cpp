// One automation's page over gated scheduled-task calls: the load fence,
// the busy rule, changes serialised with every other screen through the run's
// register, the drafts that keep what the user typed, the confirmed revoke
// and delete, the holdings changes, and replies dropped once the account or
// the sign-in changed.

#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "models/tasks/ExecutionSpec.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

using namespace quorell;
using namespace quorell::test;

namespace {

// The id is fixed to t/1, the id makeDetail opens its page with. Without an objective the detail
// has no executionSpec, which is how a test gets an automation with no plan yet.
ScheduledTaskDetail automationDetail(const char *title, std::optional<QString> objective = std::nullopt,
    const char *status = "active")
{
    ScheduledTaskDetail detail;
    detail.task.id = u8("t/1");
    detail.task.title = u8(title);
    detail.task.isActive = true;
    detail.automation.status = u8(status);
    if (objective)
        detail.executionSpec = ExecutionSpecDTO{.objective = *objective};
    return detail;
}

// Wrapped as an exception_ptr because that is what a waiting reply is failed with. The status
// matters to the tests: 409 on adding an item back has a sentence of its own, while 500 gives the
// general one.
std::exception_ptr automationServerError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

class ScheduledTaskDetailModelTest : public ::testing::Test
{
protected:
    // Loads the page deferred start first, then every call still waiting
    // ends and the flashes run out.
    void TearDown() override
    {
        // A load that was deferred has no recorded call until events run, and failWaiting can end
        // only calls already recorded. Pumping first therefore keeps a late load from being left
        // waiting after the test.
        pumpEvents();
        const std::exception_ptr ended = std::make_exception_ptr(Cancelled());
        fetches.failWaiting(ended);
        specs.failWaiting(ended);
        renewals.failWaiting(ended);
        holds.failWaiting(ended);
        revokes.failWaiting(ended);
        deletes.failWaiting(ended);
        // Three seconds is longer than the two seconds a finished phase is shown, so delays
        // started by the failures above are due as well. The second pump lets them finish while
        // the fixture, which the dependencies capture, still exists.
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
    }

    // Every server call is replaced by a recorder that stores its arguments as one line and leaves
    // the reply to the test. The account handle is built from the user and accountLife of this
    // moment, so a test that switches accounts must replace both before it makes the next page.
    std::unique_ptr<ScheduledTaskDetailModel> makeDetail()
    {
        // A call sent without a user records "nobody", so it cannot pass for one sent as uid-1.
        // The lambdas below capture this helper by copy because they outlive makeDetail.
        const auto userOf = [](const std::optional<QString> &user) { return user.value_or(u8("nobody")); };
        return std::make_unique<ScheduledTaskDetailModel>(u8("t/1"),
            ScheduledTaskDetailModel::Callbacks{
                .onChanged = [this] { callbacks.append(u8("changed")); },
                .onDeleted = [this] { callbacks.append(u8("deleted")); },
            },
            ScheduledTaskDetailModel::Dependencies{
                .fetchDetail =
                    [this, userOf](QString id, std::optional<QString> user, CancellationToken token) {
                        return fetches.take(id + u8(" ") + userOf(user), std::move(token));
                    },
                .updateExecutionSpec =
                    [this, userOf](QString id, SetExecutionSpecRequest request, std::optional<QString> user,
                        CancellationToken token) {
                        // Recording the compact body shows which field the request carries: saving
                        // an objective sends {"objective":...}, creating a plan sends
                        // {"prompt":...}.
                        const QString body =
                            QString::fromUtf8(QJsonDocument(request.toJson()).toJson(QJsonDocument::Compact));
                        return specs.take(id + u8(" ") + body + u8(" ") + userOf(user), std::move(token));
                    },
                .reauthorize =
                    [this, userOf](QString id, std::optional<QString> user, CancellationToken token) {
                        return renewals.take(id + u8(" ") + userOf(user), std::move(token));
                    },
                .setHold =
                    [this](QString id, GrantItemKind kind, QString item, bool addBack, std::optional<QString>,
                        CancellationToken token) {
                        // The direction becomes a word, so removing app/1 reads "t/1 connected_app
                        // app/1 out". Holds, revokes and deletes leave the user out of their
                        // lines, so those lines say nothing about which account asked.
                        return holds.take(id + u8(" ") + json::rawValue(kind) + u8(" ") + item
                                + (addBack ? u8(" back") : u8(" out")),
                            std::move(token));
                    },
                .revokeGrant = [this](QString id, std::optional<QString>,
                                   CancellationToken token) { return revokes.take(id, std::move(token)); },
                .deleteTask = [this](QString id, std::optional<QString>,
                                  CancellationToken token) { return deletes.take(id, std::move(token)); },
                .account = AccountHandle(user, accountLife->token()),
                .changes = changes,
                .analytics = analytics.service(),
                .announcer = announcer,
                .clock = clock,
            });
    }

    // Shown and loaded with `detail`.
    std::unique_ptr<ScheduledTaskDetailModel> shownDetail(const ScheduledTaskDetail &detail)
    {
        // shown() has to record its fetch before it returns, since the reply is taken from
        // calls.last() with no pump between. Finishing the reply also resumes the load at once,
        // which is why isLoading can be checked straight away.
        auto model = makeDetail();
        model->shown();
        fetches.calls.last().reply.finish(detail);
        EXPECT_FALSE(model->isLoading());
        return model;
    }

    // Every load asked for so far, and those the page asks for until `done`,
    // answer `detail`.
    bool answerLoadsUntil(const ScheduledTaskDetail &detail, const std::function<bool()> &done)
    {
        // Meant for steps where the number of reloads is not fixed. Each pass first answers the
        // loads still open, then tests the condition, so a reload started by an earlier answer is
        // picked up on a later pass. Finished replies are skipped because each can end only once.
        return pumpUntil([&] {
            for (DeferredCalls<ScheduledTaskDetail>::Call &call : fetches.calls) {
                if (!call.reply.isFinished())
                    call.reply.finish(detail);
            }
            return done();
        });
    }

    // The phase's two seconds pass.
    void flashEnds(const ScheduledTaskDetailModel &model, ScheduledTaskDetailModel::Phase phase)
    {
        // Moving the fake clock only makes the delay due; the return to idle needs the event loop,
        // hence the pump. A failed ASSERT here leaves this helper only, and the calling test goes
        // on.
        clock.advance(std::chrono::seconds(2));
        ASSERT_TRUE(pumpUntil([&] { return model.phase(phase) == ActionPhase::idle; }));
    }

    FakeClock clock;
    RecordedSurfaceViews analytics;
    RecordingAnnouncer announcer;
    AutomationChanges changes;
    // One recorder for each kind of call, so a count such as fetches.calls.size() is not disturbed
    // by saves or renewals.
    DeferredCalls<ScheduledTaskDetail> fetches;
    DeferredCalls<ScheduledTaskDetail> specs;
    DeferredCalls<ScheduledTaskDetail> renewals;
    DeferredCalls<ScheduledTaskDetail> holds;
    DeferredCalls<bool> revokes;
    DeferredCalls<void> deletes;
    QString user = u8("uid-1");
    // Cancelled when the account's session ends.
    std::unique_ptr<CancellationSource> accountLife = std::make_unique<CancellationSource>();
    // Holds "changed" and "deleted" in the order they arrive, so tests can check order as well as
    // number.
    QStringList callbacks;
};

using Phase = ScheduledTaskDetailModel::Phase;

} // namespace

// The same server failure has two meanings, depending on whether a detail is already held. With
// none, loadFailed is set; with one, refreshFailed is set, the old detail stays and isBusy holds
// back changes until a load succeeds.
TEST_F(ScheduledTaskDetailModelTest, AFailedFirstLoadOffersTryAgainAndAFailedRefreshKeepsTheFormButHoldsChanges)
{
    auto model = makeDetail();
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->title(), u8("Automation"));
    EXPECT_EQ(model->deleteMessage(), u8("Delete \"this automation\"? This cannot be undone."));
    model->shown();
    ASSERT_EQ(fetches.argsSent(), QStringList{u8("t/1 uid-1")});
    fetches.calls.last().reply.fail(automationServerError(500));
    EXPECT_TRUE(model->loadFailed());
    EXPECT_FALSE(model->refreshFailed());
    EXPECT_FALSE(model->isLoading());

    model->retry();
    // retry() starts its load later, so the second call must be waited for. Without the wait,
    // calls.last() would still be the first call, whose reply has already ended.
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the day")));
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->title(), u8("Digest"));
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the day"));
    EXPECT_FALSE(model->isBusy());

    // Calling load() directly records the fetch at once, unlike retry(). The reply is ended before
    // runTask, which then only has to see the task through.
    QCoro::Task<void> refresh = model->load();
    fetches.calls.last().reply.fail(automationServerError(502));
    runTask(std::move(refresh));
    EXPECT_TRUE(model->refreshFailed());
    EXPECT_FALSE(model->loadFailed());
    ASSERT_TRUE(model->detail());
    // The page still has its detail, but that detail may be stale, so it counts as busy although
    // no change is running.
    EXPECT_TRUE(model->isBusy());

    QCoro::Task<void> recovered = model->load();
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the day")));
    runTask(std::move(recovered));
    EXPECT_FALSE(model->refreshFailed());
    EXPECT_FALSE(model->isBusy());
}

TEST_F(ScheduledTaskDetailModelTest, TheNextRunRowFollowsTheClockWhileTheAutomationIsOn)
{
    const QTimeZone utc = QTimeZone::utc();
    const QLocale english(u8("en_US"));
    ScheduledTaskDetail detail = automationDetail("Digest");
    detail.task.scheduleType = u8("daily");
    detail.task.timeOfDay = u8("08:30");
    detail.task.timezone = u8("UTC");
    detail.task.nextFireAt = u8("2024-01-01T08:30:00Z");
    // At 09:00 on January 2 both the stored fire time (January 1, 08:30) and today's 08:30 have
    // passed. The label must therefore be worked out from the daily schedule, giving January 3,
    // and not read from nextFireAt.
    clock.setNow(QDateTime(QDate(2024, 1, 2), QTime(9, 0), Qt::UTC));
    auto model = makeDetail();
    EXPECT_EQ(model->nextRunLabel(utc, english), std::nullopt) << "nothing loaded";
    model->shown();
    fetches.calls.last().reply.finish(detail);

    // The stored next fire went by yesterday: tomorrow's run.
    EXPECT_EQ(model->nextRunLabel(utc, english), u8("Wed, Jan 3, 8:30 AM"));
    // The schedule fields stay as they were; isActive alone takes the row away.
    detail.task.isActive = false;
    QCoro::Task<void> switchedOff = model->load();
    fetches.calls.last().reply.finish(detail);
    runTask(std::move(switchedOff));
    EXPECT_EQ(model->nextRunLabel(utc, english), std::nullopt);
}

// Replies come back in the wrong order: the second load answers first, then the first one fails.
// The late failure must change neither the title nor refreshFailed, though its task still has to
// finish.
TEST_F(ScheduledTaskDetailModelTest, OnlyTheLatestLoadApplies)
{
    auto model = makeDetail();
    QCoro::Task<void> first = model->load();
    QCoro::Task<void> second = model->load();
    fetches.calls[1].reply.finish(automationDetail("Newer"));
    fetches.calls[0].reply.fail(automationServerError(500));
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(model->title(), u8("Newer"));
    EXPECT_FALSE(model->refreshFailed());
}

TEST_F(ScheduledTaskDetailModelTest, ASaveHoldsTheAutomationOnEveryScreenThenTakesTheServersObjective)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    // Saving needs a draft that differs from the loaded objective and is more than white space.
    // The untouched "Sum up" and the blank " \n " are refused; " Sum up the week " is accepted.
    EXPECT_FALSE(model->canSaveObjective());
    model->editObjective(u8(" \n "));
    EXPECT_FALSE(model->canSaveObjective());
    model->editObjective(u8(" Sum up the week "));
    EXPECT_TRUE(model->canSaveObjective());

    QCoro::Task<bool> save = model->saveObjective();
    // The draft is sent as typed, outer spaces included; the blank check does not trim what goes
    // to the server.
    ASSERT_EQ(specs.argsSent(), QStringList{u8(R"(t/1 {"objective":" Sum up the week "} uid-1)")});
    EXPECT_TRUE(changes.isRunning(u8("t/1")));
    EXPECT_EQ(model->phase(Phase::save), ActionPhase::working);
    EXPECT_FALSE(model->canSaveObjective());
    specs.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the week.")));
    // The register is released as soon as the reply arrives, while the page still shows the
    // succeeded phase. Other screens need not wait out the flash.
    EXPECT_FALSE(changes.isRunning(u8("t/1")));
    // Nothing was typed after the save was sent, so the draft takes the server's wording, here
    // with a full stop added.
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the week."));
    EXPECT_EQ(callbacks, QStringList{u8("changed")});
    EXPECT_EQ(model->phase(Phase::save), ActionPhase::succeeded);
    flashEnds(*model, Phase::save);
    EXPECT_TRUE(runTask(std::move(save)));

    // The change's end reloads the page; an older reply cannot undo the change.
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the week.")));
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent automations edit inline"), u8("result success")}));
}

// A reply may replace the draft only if the user has not typed since. "Sum up the week" is sent
// and "Sum up the month" typed while it waits, so neither the save's reply nor the reload may
// overwrite the newer text.
TEST_F(ScheduledTaskDetailModelTest, TypingDuringASaveSurvivesTheReplyAndTheReloadAfterIt)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    model->editObjective(u8("Sum up the week"));
    QCoro::Task<bool> save = model->saveObjective();
    model->editObjective(u8("Sum up the month"));
    specs.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the week")));
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the month"));
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the week")));
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the month"));
    // The draft differs from the saved objective and the reload is done, but the save phase has
    // not returned to idle. Saving opens again only when the flash ends.
    EXPECT_FALSE(model->canSaveObjective());
    flashEnds(*model, Phase::save);
    EXPECT_TRUE(model->canSaveObjective());
    runTask(std::move(save));
}

TEST_F(ScheduledTaskDetailModelTest, AFailedChangeLeavesItsTextUntilTheNextActionAndFreesTheAutomationAtOnce)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    model->editObjective(u8("Sum up the week"));
    QCoro::Task<bool> save = model->saveObjective();
    specs.calls.last().reply.fail(automationServerError(500));
    // A failure must release the register just as a success does, or the automation would stay
    // locked on every screen that asks it.
    EXPECT_FALSE(changes.isRunning(u8("t/1")));
    EXPECT_EQ(model->actionError(), u8("Couldn't save what it does. Try again."));
    EXPECT_EQ(model->phase(Phase::save), ActionPhase::failed);
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the week"));
    flashEnds(*model, Phase::save);
    EXPECT_FALSE(runTask(std::move(save)));
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up")));
    // The error text outlasts both the flash and a successful reload, so the user still has time
    // to read it.
    EXPECT_EQ(model->actionError(), u8("Couldn't save what it does. Try again."));

    QCoro::Task<bool> renew = model->reauthorize();
    // Starting another action clears the old error before any reply, so a message on the page
    // belongs to the latest action.
    EXPECT_EQ(model->actionError(), std::nullopt);
    renewals.calls.last().reply.fail(automationServerError(503));
    EXPECT_EQ(model->actionError(), u8("Couldn't re-authorize. Try again."));
    flashEnds(*model, Phase::reauthorize);
    runTask(std::move(renew));
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent automations edit inline"), u8("result failure server_error"),
            u8("intent automations reauthorize inline"), u8("result failure server_error")}));
}

// Creating a plan uses the same call as saving an objective, but sends the prompt. The reply fills
// the objective draft at once, whereas the plan editor is emptied later and only if its text is
// still what was sent.
TEST_F(ScheduledTaskDetailModelTest, AFirstPlanReplacesTheNoPlanFormAndEmptiesTheEditorUnlessItWasEdited)
{
    auto model = shownDetail(automationDetail("Digest"));
    EXPECT_EQ(model->objectiveDraft(), QString());
    EXPECT_FALSE(model->canCreatePlan());
    model->editPlan(u8("Every morning, sum up my mail"));
    EXPECT_TRUE(model->canCreatePlan());
    QCoro::Task<bool> plan = model->createPlan();
    ASSERT_EQ(specs.argsSent(), QStringList{u8(R"(t/1 {"prompt":"Every morning, sum up my mail"} uid-1)")});
    specs.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the mail")));
    ASSERT_TRUE(model->detail()->executionSpec);
    EXPECT_EQ(model->objectiveDraft(), u8("Sum up the mail"));
    // The prompt stays in the editor through the succeeded flash. It is cleared only when the
    // flash is over and the task finishes.
    EXPECT_EQ(model->planDraft(), u8("Every morning, sum up my mail"));
    flashEnds(*model, Phase::plan);
    EXPECT_TRUE(runTask(std::move(plan)));
    EXPECT_EQ(model->planDraft(), QString());

    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest", u8("Sum up the mail")));
    model->editPlan(u8("Only weekdays"));
    QCoro::Task<bool> replan = model->createPlan();
    // Typed after "Only weekdays" was sent, so the end of this change must not empty the editor.
    model->editPlan(u8("Only weekdays, at nine"));
    specs.calls.last().reply.finish(automationDetail("Digest", u8("Sum up weekday mail")));
    flashEnds(*model, Phase::plan);
    EXPECT_TRUE(runTask(std::move(replan)));
    EXPECT_EQ(model->planDraft(), u8("Only weekdays, at nine"));
}

TEST_F(ScheduledTaskDetailModelTest, AChangeElsewhereRefusesThisPagesChangesSendsNothingAndReloadsWhenItEnds)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    // Taking t/1 in the shared register directly stands for a change begun on another screen. The
    // page must notice it without having started anything itself.
    ASSERT_TRUE(changes.begin(u8("t/1")));
    EXPECT_TRUE(model->isBusy());

    model->tapRevoke();
    // The attempt is copied while the confirmation is open, so its result can be looked up after
    // the confirmation closes.
    const FeatureAttempt revoke = *model->confirmingAttempt();
    model->confirm();
    model->confirmationClosed();
    EXPECT_TRUE(revokes.calls.isEmpty());
    EXPECT_EQ(model->actionError(), std::nullopt);
    // A refused revocation still ends its attempt, as not_ready, though no request was sent and no
    // error is shown on the page.
    EXPECT_EQ(analytics.attemptResults(revoke), QStringList{u8("failure not_ready")});
    // Each refused change answers in its own way: changeHolding returns the busy sentence and
    // reauthorize returns false. Both tasks finish without any reply, because nothing was sent.
    EXPECT_EQ(runTask(model->changeHolding(GrantItemKind::connectedApp, GrantItem{.id = u8("a1"), .name = u8("Drive")},
                  false)),
        ScheduledTaskDetailModel::busyHoldingText);
    EXPECT_TRUE(holds.calls.isEmpty());
    EXPECT_FALSE(runTask(model->reauthorize()));
    EXPECT_TRUE(renewals.calls.isEmpty());

    // Another automation is no concern of this page.
    ASSERT_TRUE(changes.begin(u8("t/2")));
    // The end of t/2 comes before the end of t/1, so a reload wrongly started for it would raise
    // the count checked below from two to three.
    changes.end(u8("t/2"));
    changes.end(u8("t/1"));
    ASSERT_TRUE(pumpUntil([&] { return fetches.calls.size() == 2; }));
    fetches.calls.last().reply.finish(automationDetail("Digest, renamed", u8("Sum up")));
    EXPECT_EQ(model->title(), u8("Digest, renamed"));
    EXPECT_EQ(fetches.calls.size(), 2);
    // With the register free and the reload answered, the same action that was refused above now
    // goes through.
    QCoro::Task<bool> renew = model->reauthorize();
    EXPECT_EQ(renewals.calls.size(), 1);
    renewals.calls.last().reply.finish(automationDetail("Digest, renamed", u8("Sum up")));
    flashEnds(*model, Phase::reauthorize);
    runTask(std::move(renew));
}

TEST_F(ScheduledTaskDetailModelTest, ADeletionCancelledSendsNothingAndOneDoneCallsBackInOrderAndLoadsNothingMore)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    model->tapDelete();
    EXPECT_EQ(model->confirmation(), ScheduledTaskDetailModel::Confirmation::deleteAutomation);
    EXPECT_EQ(model->deleteMessage(), u8("Delete \"Digest\"? This cannot be undone."));
    // Closing without a confirm counts as cancelling: no request, but a "cancelled" result for the
    // attempt.
    model->confirmationClosed();
    EXPECT_TRUE(deletes.calls.isEmpty());

    model->tapDelete();
    model->confirm();
    // The confirmation also closes after a confirm. That second signal must neither cancel the
    // deletion nor send it again, so exactly one request is expected.
    model->confirmationClosed();
    ASSERT_EQ(deletes.argsSent(), QStringList{u8("t/1")});
    EXPECT_TRUE(changes.isRunning(u8("t/1")));
    deletes.calls.last().reply.finish();
    EXPECT_FALSE(changes.isRunning(u8("t/1")));
    // The order is part of the contract: listeners hear of the change first, then of the deletion.
    EXPECT_EQ(callbacks, (QStringList{u8("changed"), u8("deleted")}));
    EXPECT_TRUE(model->isDeleted());
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent automations delete inline"), u8("result cancelled"),
            u8("intent automations delete inline"), u8("result success")}));

    // Neither the end of the change nor Try Again asks for the automation gone.
    model->retry();
    // The task completes with no reply given, which already shows that no fetch was started. The
    // count stays at the one load made by shownDetail.
    runTask(model->load());
    EXPECT_EQ(fetches.calls.size(), 1);
    EXPECT_FALSE(model->refreshFailed());
}

// The revoke reply is a bare bool, so the new status can only come from a reload. The changed
// callback waits for that reload; a save, whose reply carries the detail, calls back at once.
TEST_F(ScheduledTaskDetailModelTest, ARevocationReloadsBeforeItCallsBackAndAFailedOneSaysSo)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    model->tapRevoke();
    model->confirm();
    revokes.calls.last().reply.finish(true);
    EXPECT_TRUE(callbacks.isEmpty());
    // The condition asks for both the callback and an idle page, because further reloads may
    // follow the one the revocation waits for, and an open one would run into the second
    // revocation.
    ASSERT_TRUE(answerLoadsUntil(automationDetail("Digest", u8("Sum up"), "revoked"),
        [&] { return callbacks == QStringList{u8("changed")} && !model->isBusy(); }));
    EXPECT_EQ(model->detail()->automation.status, u8("revoked"));

    model->tapRevoke();
    model->confirm();
    revokes.calls.last().reply.fail(automationServerError(500));
    EXPECT_EQ(model->actionError(), u8("Couldn't revoke authorization. Try again."));
    // Still the single entry from the first revocation: a failed one reports no change.
    EXPECT_EQ(callbacks, QStringList{u8("changed")});
}

// changeHolding returns nothing on success and otherwise the sentence to show. The same sentence
// is announced while the account lasts, and a success is announced too, as "Removed Drive".
TEST_F(ScheduledTaskDetailModelTest, HoldingChangesAnswerTheirOwnSentencesAndAnnounceOnlyWhileTheAccountLasts)
{
    ScheduledTaskDetail held = automationDetail("Digest", u8("Sum up"));
    held.automation.holds = GrantHoldings{.connectedApps = {GrantItem{.id = u8("app/1"), .name = u8("Drive")}}};
    auto model = shownDetail(held);
    const GrantItem drive{.id = u8("app/1"), .name = u8("Drive")};

    QCoro::Task<std::optional<QString>> removal = model->changeHolding(GrantItemKind::connectedApp, drive, false);
    ASSERT_EQ(holds.argsSent(), QStringList{u8("t/1 connected_app app/1 out")});
    EXPECT_TRUE(model->isBusy());
    ScheduledTaskDetail removed = automationDetail("Digest", u8("Sum up"));
    removed.automation.holds = GrantHoldings{.removed = {.connectedApps = {drive}}};
    holds.calls.last().reply.finish(removed);
    EXPECT_EQ(runTask(std::move(removal)), std::nullopt);
    // The reply's holdings are applied directly, with no reload answered in between.
    EXPECT_EQ(model->detail()->automation.holds, removed.automation.holds);
    EXPECT_EQ(callbacks, QStringList{u8("changed")});

    // Refused by the server: the page shows what it holds now.
    QCoro::Task<std::optional<QString>> back = model->changeHolding(GrantItemKind::connectedApp, drive, true);
    holds.calls.last().reply.fail(automationServerError(409));
    // The change and the reload after its refusal must both be over before the next one starts, or
    // the page would still be busy and refuse it.
    ASSERT_TRUE(answerLoadsUntil(removed, [&] { return back.isReady() && !model->isBusy(); }));
    EXPECT_GE(fetches.calls.size(), 2);
    EXPECT_EQ(runTask(std::move(back)), u8("The wyrle doesn't have it turned on now, so it can't be added back."));

    QCoro::Task<std::optional<QString>> again = model->changeHolding(GrantItemKind::connectedApp, drive, true);
    holds.calls.last().reply.fail(automationServerError(500));
    ASSERT_TRUE(answerLoadsUntil(removed, [&] { return again.isReady() && !model->isBusy(); }));
    EXPECT_EQ(runTask(std::move(again)), u8("Couldn't add it back. Try again."));

    // The holdings page outlives the automation page, which went with its
    // account by the time the answer comes: the sentence, unspoken.
    QCoro::Task<std::optional<QString>> switched =
        model->changeHolding(GrantItemKind::mcpServer, GrantItem{.id = u8("srv"), .name = u8("Files")}, false);
    // The page goes while its request is still open, so the waiting task must not depend on the
    // model being alive to return its sentence.
    model.reset();
    accountLife->cancel();
    holds.calls.last().reply.fail(automationServerError(500));
    EXPECT_EQ(runTask(std::move(switched)), u8("Couldn't remove it. Try again."));
    // Four changes ended but only three were announced; the missing one is the removal that failed
    // after the account was cancelled.
    EXPECT_EQ(announcer.texts(),
        (QStringList{u8("Removed Drive"), u8("The wyrle doesn't have it turned on now, so it can't be added back."),
            u8("Couldn't add it back. Try again.")}));
    EXPECT_FALSE(changes.isRunning(u8("t/1")));
    // Holding changes record no feature attempts, successful or failed.
    EXPECT_TRUE(analytics.attemptLines().isEmpty());
}

TEST_F(ScheduledTaskDetailModelTest, AChangeAnsweredAfterThePageWentWithItsAccountCallsNothingBackAndReloadsNothing)
{
    auto model = shownDetail(automationDetail("Digest", u8("Sum up")));
    QCoro::Task<bool> renew = model->reauthorize();
    const qsizetype loads = fetches.calls.size();
    // Signing out or switching takes the account's content, and the page, away.
    model.reset();
    accountLife->cancel();
    renewals.calls.last().reply.finish(automationDetail("Renewed", u8("Sum up")));
    // The server did renew, but the result is false because the account it was asked for is gone.
    EXPECT_FALSE(runTask(std::move(renew)));
    // The register outlives the page, so the change must release its entry even with the model
    // destroyed; otherwise t/1 would stay blocked.
    EXPECT_FALSE(changes.isRunning(u8("t/1")));
    EXPECT_TRUE(callbacks.isEmpty());
    EXPECT_EQ(fetches.calls.size(), loads);

    // The next account's page starts empty and asks for its own user only.
    user = u8("uid-2");
    // A cancelled source cannot be used again, so the new account needs its own. It is set
    // together with the user before makeDetail reads both.
    accountLife = std::make_unique<CancellationSource>();
    auto next = makeDetail();
    EXPECT_FALSE(next->detail());
    next->shown();
    ASSERT_EQ(fetches.calls.size(), loads + 1);
    EXPECT_EQ(fetches.argsSent().last(), u8("t/1 uid-2"));
}
