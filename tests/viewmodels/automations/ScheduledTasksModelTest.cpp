/*
 * Drives ScheduledTasksModel through injected calls and checks its rows, footer texts, running
 * changes and analytics. Each call the model sends waits in one of the fixture's DeferredCalls
 * members, so a test decides when and in which order the replies land. A test starts something,
 * uses pumpUntil to wait for the call to be sent, answers it by index, then lets pumpEvents settle
 * the result. Indexes follow the order of sending and run on across models, so a page made later
 * in a test continues the same count. Several tests destroy the model while calls are out, to see
 * what a late reply still does.
 */
#include "viewmodels/automations/ScheduledTasksModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::u8;
using Content = ScheduledTasksModel::Content;

// The default wyrle id equals the one make() gives the model, so a task is listed unless a test
// passes another id or std::nullopt. Titles derive from the id: "a" becomes "Task a", which the
// failure and delete sentences quote.
ScheduledTask listTask(const char *id, bool active, std::optional<QString> wyrleId = u8("w-1"),
    std::optional<QString> status = std::nullopt)
{
    ScheduledTask task;
    task.id = u8(id);
    task.title = u8("Task ") + u8(id);
    task.isActive = active;
    task.wyrleId = std::move(wyrleId);
    task.automationStatus = std::move(status);
    task.nextFireAt = u8("2026-12-15T09:30:00Z");
    return task;
}

QStringList automationListIds(const QList<ScheduledTask> &tasks)
{
    QStringList ids;
    for (const ScheduledTask &task : tasks)
        ids.append(task.id);
    return ids;
}

// Wraps an HTTP status in the form that both reply.fail and autoReply take. The status matters to
// the analytics result: a delete refused with 500 is reported as "failure server_error".
std::exception_ptr listFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = u8("Refused")}));
}

// The page's model over calls the test answers in any order.
class ScheduledTasksModelTest : public ::testing::Test
{
protected:
    // Only builds the model and loads nothing, so a test sees the progress state first and the
    // first load it starts is calls[0].
    void SetUp() override { make(); }

    void TearDown() override
    {
        // The model goes first, so the cancellations below reach only work that outlives it.
        model.reset();
        // Changes outlive the page: each ends before the test does.
        for (auto *calls : {&switches, &reauthorizations, &deletes})
            calls->failWaiting(std::make_exception_ptr(Cancelled()));
        // Loads carry a list as their reply and so have another type than the three void calls;
        // they can't join the loop above.
        loads.failWaiting(std::make_exception_ptr(Cancelled()));
        // Lets the failed calls run to their end while the fixture members they may still use,
        // such as analytics and changes, exist.
        test::pumpEvents();
    }

    // Replaces any model already there. The user id is taken when this runs, so a test that
    // changes userId has to call make() afterwards. With held set, the open detail's id lives in
    // the caller's slot.
    void make(std::optional<Binding<std::optional<QString>>> held = std::nullopt)
    {
        model = std::make_unique<ScheduledTasksModel>(
            ScheduledTasksModel::Dependencies{
                .loadScheduledTasks =
                    [this](bool inactive, QString userId, CancellationToken token) {
                        // The arguments are recorded as one string: "uid-1" for a plain load,
                        // "uid-1 inactive" for one that asks for inactive tasks too. The model's
                        // own token goes along, which the three changes below don't have.
                        return loads.take(userId + (inactive ? u8(" inactive") : u8("")), std::move(token));
                    },
                .setActive =
                    [this](QString taskId, bool isOn, QString userId) {
                        // Switching "a" off for uid-1 is recorded as "a off uid-1".
                        return switches.take(taskId + (isOn ? u8(" on ") : u8(" off ")) + userId, {});
                    },
                .reauthorize = [this](QString taskId, QString) { return reauthorizations.take(taskId, {}); },
                .deleteTask = [this](QString taskId, QString) { return deletes.take(taskId, {}); },
                .userId = userId,
                .analytics = analytics.service(),
                .changes = *changes,
            },
            u8("w-1"), std::move(held));
    }

    // A load through the model's own path, answered with tasks.
    void loadWith(QList<ScheduledTask> tasks)
    {
        model->reload();
        // reload() only starts the load; its call appears once events run. Comparing with answered
        // makes this wait for a new call rather than accept one already answered: after one
        // answered load, it waits for a second.
        ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() > answered; }));
        // Answers calls[answered] and then counts it, so the next loadWith takes the call after
        // it.
        loads.calls[answered++].reply.finish(std::move(tasks));
        test::pumpEvents();
    }

    // Sends the delete of a listed task "a" and takes the page away while it
    // is out; the delete's attempt.
    FeatureAttempt deleteOutAsThePageGoes()
    {
        loadWith({listTask("a", true)});
        model->beginDelete(u8("a"), AnalyticsEntryPoint::inlineContent);
        // Copied out because the model that holds the attempt is gone by the time the caller
        // checks its result.
        const FeatureAttempt attempt = *model->deleteAttempt();
        model->confirmDelete();
        // An ASSERT can't be used in a function that returns a value. The callers therefore assert
        // the number of deletes themselves before they index into it.
        EXPECT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
        model.reset();
        return attempt;
    }

    // Fails the load sent last and leaves answered as it was. A test that goes on with loadWith
    // has to set answered itself.
    void answerLastLoad(std::exception_ptr failure)
    {
        loads.calls.last().reply.fail(failure);
        test::pumpEvents();
    }

    test::RecordedSurfaceViews analytics;
    // The account session's register, which may end before a change does.
    std::optional<AutomationChanges> changes{std::in_place};
    // Read by make() alone; a change here doesn't reach a model that already exists.
    QString userId = u8("uid-1");
    test::DeferredCalls<QList<ScheduledTask>> loads;
    test::DeferredCalls<void> switches;
    test::DeferredCalls<void> reauthorizations;
    test::DeferredCalls<void> deletes;
    // How many loads loadWith has answered, which is also the index of the next one it will
    // answer.
    qsizetype answered = 0;
    // Declared last and so destroyed first, before the register and the recorders it was built
    // over.
    std::unique_ptr<ScheduledTasksModel> model;
};

TEST_F(ScheduledTasksModelTest, ListsThisWyrlesActiveTasksThenInactiveOnesWhenShown)
{
    EXPECT_EQ(model->content(), Content::progress) << "the first frame shows progress";
    // Each task tests one part of the filter: "off" is inactive, "other" belongs to w-2 and "none"
    // has no wyrle id. That leaves "a" and "b".
    const QList<ScheduledTask> reply{listTask("off", false), listTask("a", true), listTask("other", true, u8("w-2")),
        listTask("none", true, std::nullopt), listTask("b", true)};
    loadWith(reply);
    EXPECT_EQ(model->content(), Content::table);
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(loads.argsSent(), QStringList{u8("uid-1")});
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b")}))
        << "inactive rows stay hidden though sent";
    EXPECT_EQ(model->showInactiveTitle(), u8("Show Inactive"));

    model->toggleShowInactive();
    // The toggle sends a load of its own; no reload() is needed.
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 2; }));
    EXPECT_EQ(loads.argsSent().last(), u8("uid-1 inactive"));
    loads.calls.last().reply.finish(QList<ScheduledTask>(reply));
    test::pumpEvents();
    // "off" came first in the reply but is listed after the active rows.
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b"), u8("off")}));
    EXPECT_EQ(model->showInactiveTitle(), u8("Hide Inactive"));
}

TEST_F(ScheduledTasksModelTest, AnEmptyListShowsTheHint)
{
    // The reply isn't empty, but its one task belongs to another wyrle. The hint therefore depends
    // on the rows listed, not on the size of the reply.
    loadWith({listTask("other", true, u8("w-2"))});
    EXPECT_EQ(model->content(), Content::table);
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_EQ(model->footerText(), u8("Ask an agent to \"send me a summary every Monday\" to add one."));
    EXPECT_FALSE(model->footerIsFailure());
}

TEST_F(ScheduledTasksModelTest, FailuresShowAsTheUnavailableViewFirstAndAsTheFooterOverRows)
{
    model->reload();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 1; }));
    answerLastLoad(listFailure(500));
    EXPECT_EQ(model->content(), Content::unavailable);

    // The failed load was answered outside loadWith. Counting it here makes loadWith wait for
    // calls[1] instead of answering calls[0] a second time.
    answered = 1;
    loadWith({listTask("a", true)});
    // Fails the switch as soon as it is sent, so the test has no reply to give.
    switches.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(listFailure(500)); };
    model->setActive(u8("a"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return model->actionError().has_value(); }));
    EXPECT_EQ(model->footerText(), u8("Couldn't turn \"Task a\" off. Try again."));

    // A failed reload keeps the rows; its sentence hides the action's.
    model->reload();
    // The three loads are the failed first one, the one from loadWith and this reload. The failed
    // switch added none.
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 3; }));
    answerLastLoad(listFailure(503));
    EXPECT_EQ(model->content(), Content::table);
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("a")});
    EXPECT_EQ(model->footerText(), u8("Couldn't refresh automations. Open this page again to retry."));
    EXPECT_TRUE(model->footerIsFailure());
}

TEST_F(ScheduledTasksModelTest, AContentWithoutAUserIsAFailedLoadWithoutARequest)
{
    // Clearing the id has no effect on the model from SetUp, so a new one is made from the empty
    // value.
    userId.clear();
    make();
    // Runs load() itself to its end, as there is no sent call to wait for.
    test::runTask(model->load());
    EXPECT_TRUE(loads.calls.isEmpty());
    EXPECT_EQ(model->content(), Content::unavailable);
}

TEST_F(ScheduledTasksModelTest, OnlyTheNewestLoadWritesAndEndsLoading)
{
    loadWith({listTask("a", true)});
    model->reload();
    model->reload();
    // calls[0] is answered, so calls[1] and calls[2] are now out together, and calls[2] is the
    // newest.
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 3; }));
    // The newer one answers first; the stale one neither writes nor ends loading.
    loads.calls[2].reply.finish(QList<ScheduledTask>{listTask("new", true)});
    test::pumpEvents();
    // Puts a fourth load out before the stale reply lands. Without it loading() would be false
    // already and couldn't show that a stale reply leaves it alone.
    model->reload();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 4; }));
    loads.calls[1].reply.finish(QList<ScheduledTask>{listTask("stale", true)});
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("new")});
    EXPECT_TRUE(model->loading());
    loads.calls[3].reply.finish(QList<ScheduledTask>{listTask("newest", true)});
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("newest")});
    EXPECT_FALSE(model->loading());
}

TEST_F(ScheduledTasksModelTest, AnswersAfterThePageWentWithItsAccountChangeNothingAndTheNextAccountsPageAsksForItsOwn)
{
    loadWith({listTask("a", true), listTask("b", true, u8("w-1"), u8("expired"))});
    // Puts one call of each of three kinds out at the same time, so that each gets its reply only
    // after the page is gone.
    model->reload();
    model->setActive(u8("a"), false);
    model->reauthorize(u8("b"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return loads.calls.size() == 2 && switches.calls.size() == 1 && reauthorizations.calls.size() == 1; }));

    // Signing out or switching takes the account's content, and the page, away.
    model.reset();
    // On a living page this reply would write the list, and the switch's success below would send
    // a reload. The count of 2 afterwards shows that neither reply starts anything.
    loads.calls[1].reply.finish(QList<ScheduledTask>{listTask("a", false)});
    switches.calls[0].reply.finish();
    reauthorizations.calls[0].reply.fail(listFailure(500));
    test::pumpEvents();
    EXPECT_EQ(loads.calls.size(), 2) << "nothing reloads for the gone page";
    // The mark ends although the reauthorize failed and its model no longer exists, so the running
    // change ends it without the page.
    EXPECT_FALSE(changes->isRunning(u8("b"))) << "the app-wide mark still ends";

    userId = u8("uid-2");
    make();
    EXPECT_TRUE(model->tasks().isEmpty());
    // Making the page sends nothing; showing it starts the load. It is the third call because the
    // recorder still holds the two from the first account's page.
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 3; }));
    EXPECT_EQ(loads.argsSent().last(), u8("uid-2"));
}

TEST_F(ScheduledTasksModelTest, TheSwitchChangesNothingUntilTheReloadAfterSuccess)
{
    loadWith({listTask("a", true)});
    model->setActive(u8("a"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 1; }));
    EXPECT_EQ(switches.argsSent(), QStringList{u8("a off uid-1")});
    // The second argument is the value returned for a task that isn't in the list. Passing the
    // opposite of the expected answer proves that the answer comes from the list: "a" gives true
    // despite false. For "gone" the passed true comes back.
    EXPECT_TRUE(model->isActive(u8("a"), false)) << "no optimistic change";
    EXPECT_TRUE(model->isActive(u8("gone"), true)) << "an unlisted row keeps its own value";
    switches.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 2; }));
    loads.calls[1].reply.finish(QList<ScheduledTask>{listTask("a", false)});
    test::pumpEvents();
    // Passes true and expects false, so the value can only come from the reloaded list.
    EXPECT_FALSE(model->isActive(u8("a"), true));
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent automations toggle_active inline"), u8("result success")}));
}

// The person keeps sight of what they just switched off, in its place, until
// they leave the page; inactive ones they did not touch stay hidden.
TEST_F(ScheduledTasksModelTest, ARowSwitchedOffHereStaysInViewUntilThePageIsLeft)
{
    loadWith({listTask("a", true), listTask("b", true)});
    model->setActive(u8("a"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 1; }));
    switches.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 2; }));
    EXPECT_EQ(loads.argsSent().last(), u8("uid-1 inactive")) << "the switched row comes with the reload";
    // "old" is inactive just like "a" and arrives only because this load asked for inactive tasks.
    // It has to stay hidden, as it wasn't switched off here.
    loads.calls[1].reply.finish(
        QList<ScheduledTask>{listTask("a", false), listTask("b", true), listTask("old", false)});
    test::pumpEvents();
    // "a" keeps its place before "b". Under Show Inactive, by contrast, inactive rows follow the
    // active ones.
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b")}));
    EXPECT_FALSE(model->isActive(u8("a"), true));
    EXPECT_EQ(model->showInactiveTitle(), u8("Show Inactive"));

    // Switched on again it is an active row like any other, and the loads
    // after it leave the inactive ones out again.
    model->setActive(u8("a"), true);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 2; }));
    switches.calls[1].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 3; }));
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b")})) << "in sight until the reload";
    loads.calls[2].reply.finish(QList<ScheduledTask>{listTask("a", true), listTask("b", true), listTask("old", false)});
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b")}));
    // The row is active again in the list, so nothing needs the inactive tasks any more and this
    // load is sent as plain "uid-1".
    model->reload();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 4; }));
    EXPECT_EQ(loads.argsSent().last(), u8("uid-1"));
    loads.calls[3].reply.finish(QList<ScheduledTask>{listTask("a", true), listTask("b", true)});
    test::pumpEvents();

    // Off once more, then the page is left and shown again: it is hidden.
    model->setActive(u8("a"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 3; }));
    switches.calls[2].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 5; }));
    loads.calls[4].reply.finish(QList<ScheduledTask>{listTask("a", false), listTask("b", true)});
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), (QStringList{u8("a"), u8("b")}));
    // Leaving drops the kept row at once, from the list already loaded; no load runs in between.
    model->hidden();
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("b")});
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 6; }));
    // The plain arguments show that the page forgot the switched row when it was left, not merely
    // hid it.
    EXPECT_EQ(loads.argsSent().last(), u8("uid-1"));
}

TEST_F(ScheduledTasksModelTest, TwoQuickFlipsSendTwoRequestsAndTwoReloads)
{
    loadWith({listTask("a", true)});
    model->setActive(u8("a"), false);
    // Sent while the first switch is still out. Switches don't hold each other back, whereas a
    // delete during a reauthorize is refused.
    model->setActive(u8("a"), true);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 2; }));
    // The switches are answered in reverse order, and each success sends a reload of its own: one
    // load from loadWith plus two makes three.
    switches.calls[1].reply.finish();
    switches.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 3; }));
    loads.calls[2].reply.finish(QList<ScheduledTask>{listTask("a", true)});
    // The older reload lands last and says inactive. It has to be dropped, or the row would end up
    // off although the last flip turned it on.
    loads.calls[1].reply.finish(QList<ScheduledTask>{listTask("a", false)});
    test::pumpEvents();
    EXPECT_TRUE(model->isActive(u8("a"), false)) << "the newest load decides";
}

TEST_F(ScheduledTasksModelTest, ReauthorizeHoldsTheAutomationAndReloadsAfterSuccess)
{
    loadWith({listTask("p", true, u8("w-1"), u8("expired"))});
    model->reauthorize(u8("p"));
    ASSERT_TRUE(test::pumpUntil([&] { return reauthorizations.calls.size() == 1; }));
    // The mark is set while the request is out and ends with it, before the reload that follows
    // has been answered.
    EXPECT_TRUE(model->isChanging(u8("p")));
    // A delete meanwhile, through the Delete command: the question opens,
    // "Delete" does nothing visible and its attempt is not ready.
    model->select(u8("p"));
    model->deleteSelection();
    ASSERT_TRUE(model->deleting());
    // Taken while the question is open, so its result can be looked up once the question is
    // closed.
    const FeatureAttempt deleteAttempt = *model->deleteAttempt();
    model->confirmDelete();
    // Closing follows confirming, as it does when a button closes the question. The attempt
    // already has its result by then, so no "cancelled" is added.
    model->deleteQuestionClosed();
    test::pumpEvents();
    EXPECT_TRUE(deletes.calls.isEmpty());
    EXPECT_FALSE(model->actionError());
    EXPECT_EQ(analytics.attemptResults(deleteAttempt), QStringList{u8("failure not_ready")});

    reauthorizations.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 2; }));
    EXPECT_FALSE(model->isChanging(u8("p")));
}

TEST_F(ScheduledTasksModelTest, AFailedReauthorizeTellsTheTitleAndEndsTheHold)
{
    loadWith({listTask("p", true, u8("w-1"), u8("revoked"))});
    reauthorizations.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(listFailure(409)); };
    model->reauthorize(u8("p"));
    ASSERT_TRUE(test::pumpUntil([&] { return model->actionError().has_value(); }));
    EXPECT_EQ(*model->actionError(), u8("Couldn't re-authorize \"Task p\". Try again."));
    EXPECT_FALSE(model->isChanging(u8("p")));
    // The one load is loadWith's own.
    EXPECT_EQ(loads.calls.size(), 1) << "no reload after a failure";

    // Another screen's change of it: refused without text.
    changes->begin(u8("p"));
    model->reauthorize(u8("p"));
    test::pumpEvents();
    // Still the one request from before: the second attempt is refused before anything is sent.
    EXPECT_EQ(reauthorizations.calls.size(), 1);
    EXPECT_FALSE(model->actionError()) << "the new attempt clears the old sentence";
    EXPECT_EQ(analytics.attemptLines().last(), u8("result failure not_ready"));
    changes->end(u8("p"));
}

TEST_F(ScheduledTasksModelTest, ADeleteRemovesTheRowAndNoLoadInFlightBringsItBack)
{
    loadWith({listTask("a", true), listTask("b", true)});
    model->beginDelete(u8("a"), AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(model->deleteMessage(), u8("Delete \"Task a\"? This cannot be undone."));
    // Kept because the attempt's result is checked after the question has closed.
    const FeatureAttempt attempt = *model->deleteAttempt();
    // A load that left before the delete lands answers after it.
    model->reload();
    ASSERT_TRUE(test::pumpUntil([&] { return loads.calls.size() == 2; }));
    model->confirmDelete();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    EXPECT_TRUE(model->isChanging(u8("a")));
    // The success removes the row from the list directly, which is why the count of loads stays at
    // 2.
    deletes.calls[0].reply.finish();
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("b")});
    EXPECT_EQ(loads.calls.size(), 2) << "a delete reloads nothing";
    // This reply still names "a", as its load left before the delete landed. Writing it as it
    // stands would bring the deleted row back, so the model has to leave "a" out.
    loads.calls[1].reply.finish(QList<ScheduledTask>{listTask("a", true), listTask("b", true)});
    test::pumpEvents();
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("b")});
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")}) << "committed: no cancel";

    // The selection keeps the deleted id: the Delete command finds nothing.
    model->select(u8("a"));
    model->deleteSelection();
    EXPECT_FALSE(model->deleting());
}

TEST_F(ScheduledTasksModelTest, TheDeleteQuestionsAttemptEndsOnceHoweverItEnds)
{
    loadWith({listTask("a", true)});
    model->beginDelete(u8("a"), AnalyticsEntryPoint::menuCommand);
    const FeatureAttempt cancelled = *model->deleteAttempt();
    // Closed without confirming, which counts as cancelled.
    model->deleteQuestionClosed();
    EXPECT_EQ(analytics.attemptResults(cancelled), QStringList{u8("cancelled")});

    model->beginDelete(u8("a"), AnalyticsEntryPoint::inlineContent);
    const FeatureAttempt replaced = *model->deleteAttempt();
    // Opening the question again while it is open ends the first attempt as cancelled and starts
    // another, even for the same task.
    model->beginDelete(u8("a"), AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(analytics.attemptResults(replaced), QStringList{u8("cancelled")});
    const FeatureAttempt left = *model->deleteAttempt();
    // Leaving the page ends an open question's attempt without deleteQuestionClosed being called.
    model->hidden();
    EXPECT_EQ(analytics.attemptResults(left), QStringList{u8("cancelled")}) << "the page went";

    deletes.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(listFailure(500)); };
    model->beginDelete(u8("a"), AnalyticsEntryPoint::inlineContent);
    const FeatureAttempt failed = *model->deleteAttempt();
    model->confirmDelete();
    // The delete was confirmed, so closing must not report "cancelled". The attempt waits for the
    // reply and gets the one result "failure server_error".
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return model->actionError().has_value(); }));
    EXPECT_EQ(*model->actionError(), u8("Couldn't delete \"Task a\". Try again."));
    EXPECT_EQ(analytics.attemptResults(failed), QStringList{u8("failure server_error")});
    // A row is removed only on success, so a refused delete leaves it listed.
    EXPECT_EQ(automationListIds(model->rows()), QStringList{u8("a")});
}

TEST_F(ScheduledTasksModelTest, ADeleteGoesOnAfterThePageWent)
{
    const FeatureAttempt attempt = deleteOutAsThePageGoes();
    ASSERT_EQ(deletes.calls.size(), 1);
    deletes.calls[0].reply.finish();
    test::pumpEvents();
    // No model exists any more, so the delete itself has to end the mark and report the result.
    EXPECT_FALSE(changes->isRunning(u8("a")));
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")});
}

// A sign-out ends the account's session, and its register with the page,
// while a delete is out: the reply that comes after has no mark to end.
TEST_F(ScheduledTasksModelTest, ADeleteAnsweredAfterTheSessionEndedLeavesNoMark)
{
    const FeatureAttempt attempt = deleteOutAsThePageGoes();
    ASSERT_EQ(deletes.calls.size(), 1);
    // The register goes after the model, which the helper has already destroyed, and before the
    // reply, which then has to find that it is gone.
    changes.reset();
    deletes.calls[0].reply.finish();
    test::pumpEvents();
    // The result is still reported, as analytics doesn't depend on the register.
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")});
}

TEST_F(ScheduledTasksModelTest, TheDetailReportsHowItClosed)
{
    model->openDetail(u8("a"));
    EXPECT_EQ(model->detailTaskId(), u8("a"));
    model->detailShown();
    // The close names its entry point and the dismissal that follows adds no second line: together
    // they give "automations inline".
    model->closeDetail(AnalyticsEntryPoint::inlineContent);
    model->detailDismissed();
    model->openDetail(u8("b"));
    model->detailDismissed();
    model->openDetail(u8("c"));
    model->detailDeleted();
    EXPECT_FALSE(model->detailTaskId());
    // Three details close, but only two "automations" lines follow. The two that close without
    // naming an entry point share the single "automations unknown".
    EXPECT_EQ(analytics.lines(),
        (QStringList{u8("automation_detail inline"), u8("automations inline"), u8("automations unknown")}));
}

TEST_F(ScheduledTasksModelTest, AHostsSlotHoldsTheOpenDetail)
{
    std::optional<QString> slot;
    // Replaces the model from SetUp with one that reads and writes the open detail's id through
    // this binding.
    make(Binding<std::optional<QString>>{.get = [&] { return slot; },
        .set = [&](const std::optional<QString> &id) { slot = id; }});
    model->openDetail(u8("a"));
    EXPECT_EQ(slot, u8("a"));
    // Changed behind the model's back. The next check passes only if the model reads the slot each
    // time instead of keeping its own copy.
    slot = u8("b");
    EXPECT_EQ(model->detailTaskId(), u8("b"));
    model->closeDetail(AnalyticsEntryPoint::inlineContent);
    EXPECT_FALSE(slot);
}

} // namespace
} // namespace quorell
