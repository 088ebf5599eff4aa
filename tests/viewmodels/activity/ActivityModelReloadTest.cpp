/*
 * Drives whole loads of the model and checks both what it shows afterwards and which requests it
 * made. Loads are accepted, failed, cancelled, overtaken by a newer one or left behind by a
 * destroyed model; a held listing keeps one in flight while the test changes something else. Later
 * tests end a turn in its local session and follow the reload this brings, with the fixture's
 * clock deciding when a second one may start. `calls` only grows by itself, so tests that count a
 * single step clear it first.
 */
#include "tests/viewmodels/activity/ActivityModelFixture.h"

#include "base/async/Cancelled.h"

using namespace quorell;
using namespace quorell::test;

namespace {

ActivityAgentReply unreadReply(const QString &threadId, bool isError = false)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.lastReplyIsError = isError;
    return reply;
}

} // namespace

class ActivityModelReloadTest : public ActivityModelFixture
{
protected:
    // Two running turns, each held by a session, shown after one accepted load.
    std::pair<std::shared_ptr<StreamingSession>, std::shared_ptr<StreamingSession>> twoHeldTurns()
    {
        running = {runningTurn(activityTurn(1), activityThread(1)), runningTurn(activityTurn(2), activityThread(2))};
        makeModel();
        auto first = sessionOn(activityThread(1), activityTurn(1));
        auto second = sessionOn(activityThread(2), activityTurn(2));
        reload();
        pumpEvents();
        calls.clear();
        return {std::move(first), std::move(second)};
    }

    // The session's turn ends here; the model hears of it.
    void endHere(StreamingSession &session)
    {
        endStore(session);
        session.notify(StreamingSession::Field::turn);
        pumpEvents();
    }

    // Counts loads that have started since `calls` was last cleared. The line is written before a
    // held listing waits, so a load still in flight is counted too.
    qsizetype reloads() const { return calls.filter(QStringLiteral("list running")).size(); }
};

TEST_F(ActivityModelReloadTest, AcceptedLoadAppliesEverythingAndFollowsEveryTurn)
{
    ActivityResponse response;
    response.unreadAgentReplies = {unreadReply(activityThread(9))};
    summary = response;
    TurnsAPI::ActiveTurnSummary live = runningTurn(activityTurn(1), activityThread(1));
    live.lastFactAt = QStringLiteral("2024-05-01T12:00:00Z");
    // Four turns are listed and three remain: "failed" drops turn 2, while "Failed" with a capital
    // is not taken for that status and keeps turn 3. Turn 4 is the one that already has a session
    // by the time of the load.
    running = {live, runningTurn(activityTurn(2), activityThread(2), "failed"),
        runningTurn(activityTurn(3), activityThread(3), "Failed"), runningTurn(activityTurn(4), activityThread(4))};
    // Turn 1 is both running and waiting. It stays with the running turns, so only turn 5 is left
    // waiting and 3 + 1 = 4 cards are shown.
    listWaiting(
        {listedWaitingTurn(activityTurn(5), activityThread(5)), listedWaitingTurn(activityTurn(1), activityThread(1))});
    // Recent threads win over a wyrle's copy; one thread is fetched, one is missing.
    knownThreads = {activityThreadRecord(activityThread(1), "Recent"),
        activityThreadRecord(activityThread(1), "Wyrle copy")};
    fetchableThreads[activityThread(3)] = activityThreadRecord(activityThread(3), "Fetched");
    // The second turn already has its session.
    sessionOn(activityThread(4), activityTurn(4));
    // Rehydrating the first turn gives it a session, which hears the server's time.
    onRehydrate = [this](const QString &threadId, const QString &turnId) {
        if (turnId == activityTurn(1))
            sessionOn(threadId, turnId);
    };

    ActivityModel &activity = makeModel();
    activity.insertOpenedThreadId(activityThread(9));
    reload();

    EXPECT_EQ(activity.activity(), response);
    ASSERT_EQ(activity.activeTurns().size(), 3);
    EXPECT_EQ(activity.activeTurns()[1].turnId, activityTurn(3));
    ASSERT_EQ(activity.waitingTurns().size(), 1);
    EXPECT_EQ(activity.waitingTurns()[0].turnId, activityTurn(5));
    EXPECT_EQ(activity.shownTurns().size(), 4);
    EXPECT_EQ(activity.turnThreads().value(activityThread(1)).title, QStringLiteral("Recent"));
    EXPECT_EQ(activity.turnThreads().value(activityThread(3)).title, QStringLiteral("Fetched"));
    EXPECT_FALSE(activity.turnThreads().contains(activityThread(4)));
    EXPECT_FALSE(activity.turnThreads().contains(activityThread(2)));
    EXPECT_TRUE(activity.openedThreadIds().isEmpty());
    EXPECT_FALSE(activity.loadFailed());

    // The failed turn reached the manager's rehydration but gets none of its own.
    EXPECT_TRUE(calls.contains(QStringLiteral("rehydrate running 4")));
    const auto rehydrated = [this](int n) {
        return calls.contains(
            QStringLiteral("rehydrate %1 %2 as %3").arg(activityThread(n), activityTurn(n), activityUser));
    };
    EXPECT_TRUE(rehydrated(1));
    EXPECT_TRUE(rehydrated(3));
    EXPECT_TRUE(rehydrated(5));
    EXPECT_FALSE(calls.filter(activityTurn(4)).filter(QStringLiteral("rehydrate ")).size());
    EXPECT_FALSE(calls.filter(activityTurn(2)).filter(QStringLiteral("rehydrate ")).size());
    // Thread 1 is known and thread 2 went with its dropped turn, so three requests remain, with
    // the waiting turn's thread last. Threads 4 and 5 are not in fetchableThreads, so those reads
    // throw; the load is accepted all the same, and turn 4 is left without a thread record.
    EXPECT_EQ(calls.filter(QStringLiteral("fetch thread")),
        (QStringList{QStringLiteral("fetch thread %1 as %2").arg(activityThread(3), activityUser),
            QStringLiteral("fetch thread %1 as %2").arg(activityThread(4), activityUser),
            QStringLiteral("fetch thread %1 as %2").arg(activityThread(5), activityUser)}));
    EXPECT_EQ(manager->session(activityThread(1))->lastHeardAt,
        QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate));
}

TEST_F(ActivityModelReloadTest, FailedLoadsLeaveTheShownState)
{
    ActivityModel &activity = makeModel();
    ActivityResponse first;
    first.unreadAgentReplies = {unreadReply(activityThread(1))};
    summary = first;
    reload();
    ASSERT_EQ(activity.activity(), first);

    // The summary fails: loadFailed, nothing else changes.
    summary.reset();
    reload();
    EXPECT_TRUE(activity.loadFailed());
    EXPECT_EQ(activity.activity(), first);

    // The running turns cannot be listed: the summary that came is not applied.
    summary = ActivityResponse();
    ActivityModel::Dependencies failing = modelDependencies();
    failing.streamingOperations.fetchActiveTurns =
        []() -> QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>> { co_return std::nullopt; };
    ActivityModel unlisted(std::move(failing));
    runTask(unlisted.reload());
    EXPECT_TRUE(unlisted.loadFailed());
    // A fresh model has no activity yet, so finding none after the load shows that a summary is
    // applied only together with a running list.
    EXPECT_EQ(unlisted.activity(), std::nullopt);

    // A listing that throws fails the load the same way, and no more.
    ActivityModel::Dependencies throwing = modelDependencies();
    throwing.streamingOperations.fetchActiveTurns =
        []() -> QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>> {
        // Without co_return or co_await this lambda is a plain function, so it throws at the call
        // itself, before there is a task to await. The load has to catch that as well.
        throw std::runtime_error("listing failed");
    };
    ActivityModel thrown(std::move(throwing));
    runTask(thrown.reload());
    EXPECT_TRUE(thrown.loadFailed());

    // Made for no account: failed at once, nothing asked.
    calls.clear();
    // The account id is read while the dependencies are built, so currentUser must be cleared
    // before modelDependencies() is called.
    currentUser.reset();
    ActivityModel nobody(modelDependencies());
    runTask(nobody.reload());
    EXPECT_TRUE(nobody.loadFailed());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ActivityModelReloadTest, CancelledSummaryChangesNothing)
{
    ActivityModel &activity = makeModel();
    // Cancellation is neither a result nor a failure: unlike the missing summary in the test
    // above, it leaves loadFailed false.
    summaryScript = []() -> QCoro::Task<ActivityResponse> { throw Cancelled(); };
    reload();
    EXPECT_FALSE(activity.loadFailed());
    EXPECT_EQ(activity.activity(), std::nullopt);
}

TEST_F(ActivityModelReloadTest, OnlyTheNewestOfTwoLoadsApplies)
{
    ActivityModel &activity = makeModel();
    running = {runningTurn(activityTurn(1), activityThread(1))};
    ActivityResponse firstSummary;
    firstSummary.unreadAgentReplies = {unreadReply(activityThread(7))};
    summary = firstSummary;
    SharedCompletion<void> held;
    holdRunning = held;
    // QCoro tasks start at once, so this load runs up to the held listing and stops there with its
    // own copy of the completion. Clearing holdRunning next frees only the loads that start later,
    // which lets the second one finish first.
    QCoro::Task<void> first = activity.reload();

    holdRunning.reset();
    ActivityResponse secondSummary;
    summary = secondSummary;
    running = {runningTurn(activityTurn(2), activityThread(2))};
    reload();
    ASSERT_EQ(activity.activeTurns().size(), 1);
    EXPECT_EQ(activity.activeTurns()[0].turnId, activityTurn(2));

    calls.clear();
    // The older load now gets its answer last. firstSummary names thread 7 and the second has no
    // replies, so an overwrite by the older one would show in the activity.
    held.finish();
    runTask(std::move(first));
    EXPECT_EQ(activity.activity(), secondSummary);
    EXPECT_EQ(activity.activeTurns()[0].turnId, activityTurn(2));
    EXPECT_TRUE(calls.filter(QStringLiteral("rehydrate ") + activityThread(1)).isEmpty());
}

// The model goes with its account's content at a sign-out or a switch: the
// load it left behind fetches, rehydrates and asks nothing more.
TEST_F(ActivityModelReloadTest, SignOutDuringLoadAsksNothingMore)
{
    makeModel();
    running = {runningTurn(activityTurn(1), activityThread(1))};
    SharedCompletion<void> held;
    holdRunning = held;
    QCoro::Task<void> loading = model->reload();
    // The test still owns the task, so the load outlives its model and resumes when the listing is
    // released. Clearing `calls` after the model is gone leaves only what the load asks from then
    // on.
    model.reset();
    calls.clear();
    held.finish();
    runTask(std::move(loading));
    EXPECT_TRUE(calls.filter(QStringLiteral("rehydrate ")).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("fetch thread")).isEmpty());
}

TEST_F(ActivityModelReloadTest, KeyQuestionsAreRefreshedOnlyWhenTheyMayHaveChanged)
{
    makeModel();
    // The question is ready in the scripted store, but the first summary carries no fingerprint of
    // person requests, so the store is not refreshed and stays empty. The "fp-1" of the second
    // summary is a change and brings the refresh.
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    reload();
    pumpEvents();
    EXPECT_TRUE(stores.keys->questions().isEmpty());

    ActivityResponse withRequests;
    withRequests.pendingPersonRequestsFingerprint = QStringLiteral("fp-1");
    summary = withRequests;
    reload();
    pumpEvents();
    EXPECT_EQ(stores.keys->questions().size(), 1);
}

TEST_F(ActivityModelReloadTest, StoresAndWaitingWorkRedrawOrReload)
{
    ActivityModel &activity = makeModel();
    const auto changes = recordChanges();

    // A store change redraws; nothing is asked.
    stores.drafts = {ApprovalSourceStores::draft(QStringLiteral("d-1"), std::nullopt)};
    runTask(stores.slack->refresh());
    ASSERT_FALSE(changes->isEmpty());
    EXPECT_EQ(changes->last(), ActivityModel::Field::sources);
    EXPECT_TRUE(calls.filter(QStringLiteral("summary")).isEmpty());
    ASSERT_EQ(activity.sections().waitingForYou.size(), 1);
    EXPECT_EQ(activity.sections().waitingForYou[0].id(), QStringLiteral("slack:d-1"));

    // The waiting list reloads the model only while the page is shown.
    listWaiting({listedWaitingTurn(activityTurn(1), activityThread(1))});
    pumpEvents();
    EXPECT_TRUE(calls.filter(QStringLiteral("summary")).isEmpty());
    activity.isVisible = true;
    // `calls` is not cleared between the two lists, so a count of one covers both: the list that
    // came while the page was hidden brought no load.
    listWaiting({listedWaitingTurn(activityTurn(2), activityThread(2))});
    pumpEvents();
    EXPECT_EQ(calls.filter(QStringLiteral("summary")).size(), 1);
}

TEST_F(ActivityModelReloadTest, TurnCardsFollowSessionsAndTheAgentSwitch)
{
    TurnsAPI::ActiveTurnSummary held = runningTurn(activityTurn(1), activityThread(1), "held");
    LocalAgentPresence presence;
    presence.state = QStringLiteral("asleep");
    presence.namesItsMac = true;
    held.localAgent = presence;
    running = {held};
    localAgentHint = QStringLiteral("mac-1");
    ActivityModel &activity = makeModel();
    reload();
    // The store refreshes the load started come back first.
    pumpEvents();
    ASSERT_TRUE(activity.shownTurns()[0].turn.agentsOffHere);

    const auto changes = recordChanges();
    // The hint is the same as before, so the rebuilt cards equal the shown ones and the model
    // stays silent.
    localAgentChanged();
    pumpEvents();
    // Nothing changed: no announcement.
    EXPECT_TRUE(changes->isEmpty());

    localAgentHint.reset();
    localAgentChanged();
    pumpEvents();
    EXPECT_FALSE(activity.shownTurns()[0].turn.agentsOffHere);

    // A session that takes the turn gives its card a status line.
    sessionOn(activityThread(1), activityTurn(1));
    pumpEvents();
    EXPECT_TRUE(activity.shownTurns()[0].statusLine.has_value());
}

TEST_F(ActivityModelReloadTest, EndedTurnBringsOneReload)
{
    const auto [first, second] = twoHeldTurns();
    ActivityModel &activity = *model;

    // Both end before the reload they cause has run: one reload.
    SharedCompletion<void> held;
    // The hold keeps the first reload in flight while the second turn ends. That end joins the
    // running reload, whose listing is read on release and is empty by then, so both turns leave
    // with one request.
    holdRunning = held;
    running = {};
    endHere(*first);
    EXPECT_TRUE(activity.isReloadAfterSettlingRunning());
    endHere(*second);
    EXPECT_EQ(reloads(), 1);

    holdRunning.reset();
    held.finish();
    pumpEvents();
    EXPECT_FALSE(activity.isReloadAfterSettlingRunning());
    EXPECT_TRUE(activity.activeTurns().isEmpty());
}

TEST_F(ActivityModelReloadTest, AnEndedTurnTheServerStillListsBringsOneReloadAndLaterEndsWaitForTheSpacing)
{
    using namespace std::chrono_literals;
    const auto [first, second] = twoHeldTurns();
    ActivityModel &activity = *model;

    // The server keeps listing the turn that ended here: one reload, however
    // often the streaming manager changes after it.
    endHere(*first);
    // The model has already reloaded for this turn, so hearing of it again asks nothing, although
    // the list still contains it.
    first->notify(StreamingSession::Field::turn);
    pumpEvents();
    EXPECT_EQ(reloads(), 1);
    EXPECT_FALSE(activity.isReloadAfterSettlingRunning());

    // Another turn that ends soon after waits until the spacing has passed.
    endHere(*second);
    EXPECT_EQ(reloads(), 1);
    EXPECT_TRUE(activity.isReloadAfterSettlingRunning());
    // The spacing is measured on the fixture's clock, so the reload cannot slip in before this
    // step. The count is awaited with pumpUntil() because the waiting reload resumes from the
    // event loop.
    clock.advance(ActivityModel::settledReloadSpacing);
    ASSERT_TRUE(pumpUntil([&] { return reloads() == 2; }));
    pumpEvents();
    EXPECT_FALSE(activity.isReloadAfterSettlingRunning());

    // Both stay listed: later changes bring no reload however long after.
    clock.advance(10s);
    first->notify(StreamingSession::Field::turn);
    second->notify(StreamingSession::Field::turn);
    pumpEvents();
    EXPECT_EQ(reloads(), 2);
}

TEST_F(ActivityModelReloadTest, ClosingThePageEndsAReloadWaitingForTheSpacing)
{
    const auto [first, second] = twoHeldTurns();
    endHere(*first);
    endHere(*second);
    ASSERT_TRUE(model->isReloadAfterSettlingRunning());
    calls.clear();

    // The second end is still waiting for the spacing. Destroying the model must end that wait, or
    // moving the clock past the spacing would start a load for a model that is gone.
    model.reset();
    pumpEvents();
    clock.advance(ActivityModel::settledReloadSpacing);
    pumpEvents();
    EXPECT_EQ(reloads(), 0);
}

TEST_F(ActivityModelReloadTest, AwaitingApprovalRetry)
{
    // Case, outer spaces and a hyphen in place of the underscore make no difference, so "
    // Approval-Failed " counts like "approval_failed". An approval request that is still open
    // rules the retry out. In the terminal row the status serves only as the trace text: the turn
    // itself gets "completed".
    const struct
    {
        const char *status;
        bool withApproval;
        bool terminal;
        bool awaiting;
    } cases[] = {
        {"approval_failed", false, false, true},
        {" Approval-Failed ", false, false, true},
        {"RESUMING", false, false, true},
        {"approval_failed", true, false, false},
        {"approval_failed", false, true, false},
        {"", false, false, false},
        {"running", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1), c.status);
        if (c.terminal)
            turn.status = QStringLiteral("completed");
        if (c.withApproval)
            turn.state.approvalRequest = sessionApproval(1);
        running = {turn};
        // A terminal status never reaches the running list: keep it through a card.
        ActivityModel &activity = makeModel();
        reload();
        if (c.terminal) {
            EXPECT_TRUE(activity.shownTurns().isEmpty());
            EXPECT_FALSE(activity.isAwaitingApprovalRetry(activityTurn(1)));
            continue;
        }
        EXPECT_EQ(activity.isAwaitingApprovalRetry(activityTurn(1)), c.awaiting);
    }
    // A turn that is on no card gets neutral answers, pending and no lines, so a caller may ask
    // about a turn that has just left the page.
    EXPECT_FALSE(model->isAwaitingApprovalRetry(activityTurn(9)));
    EXPECT_EQ(model->approvalState(activityTurn(9)), ApprovalDisplayState::pending);
    EXPECT_EQ(model->statusLine(activityTurn(9)), std::nullopt);
    EXPECT_EQ(model->silenceNotice(activityTurn(9), QDateTime::currentDateTimeUtc()), std::nullopt);
    EXPECT_EQ(model->stillWorkingLine(activityTurn(9), QDateTime::currentDateTimeUtc()), std::nullopt);
}
