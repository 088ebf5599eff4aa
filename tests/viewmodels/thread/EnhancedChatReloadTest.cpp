/*
 * Runs a thread screen's reloads after a change, after activation and on request, and checks the
 * outcome along with the calls made on the way. A reload reads the latest page first, and what
 * becomes of that page decides whether the active turns and participants are read too. The tests
 * steer this through scripted page answers, some held back so that something else can happen while
 * the reload waits. They read the results from the fixture's call logs, which the helper empties
 * once the opening load has ended, so the order of opening, scripting and reloading matters.
 */
#include "services/threads/ThreadNotifications.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/chat/ChatContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell {
namespace {

using test::EnhancedChatModelFixture;
using test::sessionThread;

class EnhancedChatReloadTest : public EnhancedChatModelFixture
{
protected:
    // A screen on screen whose opening load has ended.
    EnhancedChatModel &openModel(WyrleType type = WyrleType::shared)
    {
        EnhancedChatModel &model = makeModel(type);
        model.appear();
        // Lets the opening load run to its end before the logs are emptied; otherwise its calls
        // would be counted as the reload's.
        test::pumpEvents();
        screenCalls.clear();
        calls.clear();
        return model;
    }

    void answerPagesWith(int status)
    {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the error would leave the call itself instead of arriving where the task is
        // awaited.
        scripts.loadMessages = [status](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
            std::rethrow_exception(httpError(status));
            co_return {};
        };
    }

    int count(const QString &prefix) const
    {
        // Matches beginnings only, so "participants" counts every participants load, while the
        // longer form with the thread and "force" counts just the forced ones.
        int found = 0;
        for (const QString &call : screenCalls)
            found += call.startsWith(prefix) ? 1 : 0;
        return found;
    }
};

TEST_F(EnhancedChatReloadTest, AChangedThreadReloadsItsPageTurnsAndParticipants)
{
    EnhancedChatModel &model = openModel();
    EXPECT_EQ(runFeedReload(), RefreshOutcome::applied);
    // openModel() does not empty depCalls, unlike the other two logs.
    EXPECT_EQ(depCalls.count(QStringLiteral("invalidateThreadLoads ") + sessionThread), 1);
    EXPECT_TRUE(calls.contains(QStringLiteral("list active ") + sessionThread));
    EXPECT_EQ(count(QStringLiteral("participants %1 force").arg(sessionThread)), 1);
    EXPECT_TRUE(ChatContext::get(*model.viewModel()).timeline().activeTurnSnapshotIsAuthoritative());
}

TEST_F(EnhancedChatReloadTest, ANotFoundThreadIsClosedOncePerRun)
{
    EnhancedChatModel &model = openModel();
    // Makes sure that a thread is selected beforehand, so the cleared selection below is the
    // reload's doing.
    ASSERT_TRUE(appState->selectedThread());
    QList<DidDeleteThread> posted;
    bus.observe<DidDeleteThread>(&model, [&posted](const DidDeleteThread &n) { posted << n; });
    answerPagesWith(404);

    // A deleted thread is an answer and not a failure, so the outcome is still applied.
    EXPECT_EQ(runFeedReload(), RefreshOutcome::applied);
    EXPECT_EQ(screenCalls.filter(QStringLiteral("removeThread")),
        QStringList{QStringLiteral("removeThread %1 wyrle-1").arg(sessionThread)});
    EXPECT_FALSE(appState->selectedThread());
    ASSERT_EQ(announcer.announcements().size(), 1);
    EXPECT_EQ(announcer.announcements().first().text, QStringLiteral("This conversation was deleted."));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().threadId, sessionThread);
    EXPECT_EQ(posted.first().firebaseUserId, QStringLiteral("uid-1"));
    // The reload ends at the 404 and does not go on to the turns of a thread that is gone.
    EXPECT_FALSE(calls.contains(QStringLiteral("list active ") + sessionThread));

    // Another screen of the same thread meets the 404 too: nothing more.
    EnhancedChatModel &second = makeModel();
    second.appear();
    test::pumpEvents();
    // The logs have not been emptied since the first screen closed the thread, so each count of
    // one below is still that first time.
    EXPECT_EQ(test::runTask(second.reloadAfterThreadChange()), RefreshOutcome::applied);
    EXPECT_EQ(screenCalls.filter(QStringLiteral("removeThread")).size(), 1);
    EXPECT_EQ(announcer.announcements().size(), 1);
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(EnhancedChatReloadTest, AScreenGoneWhileThePageLoadsStopsThere)
{
    EnhancedChatModel &model = openModel();
    SharedCompletion<QList<ChatMessage>> page = held<QList<ChatMessage>>();
    scripts.loadMessages = [page](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return co_await page.wait();
    };
    // A copy of the reload, so it can run on whatever happens to the entry in openThreads when the
    // screen goes away.
    const ChangeFeedClient::Reload reload = openThreads.begin().value();
    std::optional<RefreshOutcome> outcome;
    startTaskNow(
        [&outcome, reload](CancellationToken token) -> QCoro::Task<void> { outcome = co_await reload(token); });
    // Brings the reload as far as the held page, so that the screen disappears in the middle of
    // it.
    test::pumpEvents();
    model.disappear();
    page.finish({});
    test::pumpEvents();

    // Nobody is left to refresh, so this counts as applied, and the steps after the page are left
    // out.
    EXPECT_EQ(outcome, RefreshOutcome::applied);
    EXPECT_FALSE(calls.contains(QStringLiteral("list active ") + sessionThread));
    EXPECT_EQ(count(QStringLiteral("participants")), 0);
}

TEST_F(EnhancedChatReloadTest, AFailedActiveTurnListingFailsTheReloadWithAnUnauthoritativeRefresh)
{
    EnhancedChatModel &model = openModel();
    listActiveTurns = [](std::optional<QString>) -> TurnsAPI::ActiveTurnListResponse {
        throw std::runtime_error("offline");
    };
    EXPECT_EQ(runFeedReload(), RefreshOutcome::failed);
    EXPECT_FALSE(ChatContext::get(*model.viewModel()).timeline().activeTurnSnapshotIsAuthoritative());
    // The participants are read even though the turn listing failed; one failure does not cancel
    // the other part.
    EXPECT_EQ(count(QStringLiteral("participants")), 1);
}

TEST_F(EnhancedChatReloadTest, AReloadOvertakenByANewerPageIsDeferred)
{
    EnhancedChatModel &model = openModel();
    SharedCompletion<QList<ChatMessage>> first = held<QList<ChatMessage>>();
    bool heldOne = false;
    scripts.loadMessages = [first, &heldOne](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        // std::exchange returns the old value, so only the first call waits for the held page;
        // later calls get an empty page at once.
        if (!std::exchange(heldOne, true))
            co_return co_await first.wait();
        co_return {};
    };
    const ChangeFeedClient::Reload reload = openThreads.begin().value();
    std::optional<RefreshOutcome> outcome;
    startTaskNow(
        [&outcome, reload](CancellationToken token) -> QCoro::Task<void> { outcome = co_await reload(token); });
    test::pumpEvents();
    // This newer load starts and ends while the reload still waits, so the reload's own page is
    // out of date when it arrives.
    test::runTask(model.viewModel()->pages().reloadLatestMessages(std::nullopt));
    first.finish({});
    test::pumpEvents();

    EXPECT_EQ(outcome, RefreshOutcome::deferred);
}

TEST_F(EnhancedChatReloadTest, ActivationAndRequestsRefreshWithForceAndNeverCloseTheThread)
{
    EnhancedChatModel &model = openModel();
    // The same answer closes the thread in a reload from the change feed; here it must not.
    answerPagesWith(404);

    test::runTask(model.refreshAfterActivation());
    EXPECT_EQ(count(QStringLiteral("members wyrle-1 force")), 1);
    EXPECT_EQ(count(QStringLiteral("participants %1 force").arg(sessionThread)), 1);

    // A request for another thread must leave this screen alone, as the single invalidation below
    // shows.
    bus.post(ThreadMessagesShouldRefresh{.threadId = QStringLiteral("another-thread")});
    bus.post(ThreadMessagesShouldRefresh{.threadId = sessionThread});
    test::pumpEvents();
    EXPECT_EQ(screenCalls.filter(QStringLiteral("invalidateParticipants")),
        QStringList{QStringLiteral("invalidateParticipants ") + sessionThread});
    // One from the activation above and one from the request.
    EXPECT_EQ(count(QStringLiteral("participants %1 force").arg(sessionThread)), 2);

    EXPECT_EQ(count(QStringLiteral("removeThread")), 0);
    EXPECT_TRUE(handledDeletedThreadIds.isEmpty());
    EXPECT_TRUE(announcer.announcements().isEmpty());
}

} // namespace
} // namespace quorell
