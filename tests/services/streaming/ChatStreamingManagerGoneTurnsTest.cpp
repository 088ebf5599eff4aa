// A turn the server no longer knows, against the fake backend on loopback
// with the real API client, chat service and turn runner: its state and its
// stream answer 404, while a stale listing still names it as waiting.

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/TurnStateNotFoundRetry.h"

#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/ClockedTask.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

const QString goneThread = QStringLiteral("c1d2e3f4-0009-4a00-8000-000000000009");
const QString goneTurn = QStringLiteral("e7f8a9b0-0009-4c00-8000-000000000009");

class ChatStreamingManagerGoneTurnsTest : public LiveChatFixture
{
protected:
    void SetUp() override
    {
        LiveChatFixture::SetUp();
        // The runner streams from the backend as the signed-in user, waiting
        // on its own fake clock.
        runnerFixture.userId = *signedIn;
        runnerFixture.idToken = tokens.value(*signedIn);
        runnerFixture.apiBaseURL = backend.apiUrl().toString();
        runnerFixture.instantSleeps = false;
        const ChatStreamingManager::LiveServices services = streamingServices(collaborators.parts(), journeys);
        manager = std::make_unique<ChatStreamingManager>(ChatStreamingManager::liveDependencies(services, analytics,
            StreamingSession::Dependencies{.clock = clock, .journeys = journeys}));
        ChatStreamingManagerTestSeam::operations(*manager).makeTurnRunner = [this] { return liveRunner(); };
    }

    void TearDown() override
    {
        manager.reset();
        pumpEvents();
    }

    // What a listing that still holds the turn says of it: it waits for the
    // signed-in user.
    TurnsAPI::ActiveTurnSummary listedGoneTurn() const
    {
        TurnsAPI::ActiveTurnSummary summary;
        summary.turnId = goneTurn;
        summary.threadId = goneThread;
        summary.userId = signedIn;
        summary.status = QStringLiteral("awaiting_user");
        summary.state.status = summary.status;
        summary.version = 4;
        return summary;
    }

    // The requests for the turn's state, and for its stream, so far.
    qsizetype askedForTheState() const
    {
        return backend.requests("GET", QByteArrayLiteral("/api/v1/turns/") + goneTurn.toUtf8() + "/state").size();
    }
    qsizetype askedForTheStream() const
    {
        return backend.requests("GET", QByteArrayLiteral("/api/v1/turns/") + goneTurn.toUtf8() + "/events").size();
    }
    qsizetype askedForTheTurn() const { return askedForTheState() + askedForTheStream(); }

    // The restore's answer, the manager's clock moved on whenever it waits.
    bool restored(bool startWatching)
    {
        QCoro::Task<bool> restoring =
            manager->rehydrator().rehydrateTurnFromState(goneThread, goneTurn, *signedIn, std::nullopt, startWatching);
        return runTaskAdvancing(std::move(restoring), clock);
    }

    // Runs the loop until done, moving both clocks on a little whenever the
    // stream and the manager both wait on them: time passes only between
    // requests, so what is asked does not depend on the machine's speed.
    bool spendUntil(const std::function<bool()> &done)
    {
        return pumpUntil(
            [&] {
                if (runnerFixture.clock.pendingSleepers() > 0 && clock.pendingSleepers() > 0) {
                    clock.advance(250ms);
                    runnerFixture.clock.advance(250ms);
                }
                return done();
            },
            20s);
    }

    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock,
    }};
    RecordingStreamingCollaborators collaborators;
    std::unique_ptr<ChatStreamingManager> manager;
};

// Followed from a stale listing, as the activity page does: its stream and
// its state are asked a few times, then its session ends and nothing asks
// after it again, neither a later listing nor a restore.
TEST_F(ChatStreamingManagerGoneTurnsTest, AFollowedTurnThatAnswers404IsLetGoAfterAFewRequests)
{
    runTask(manager->rehydrator().rehydrateActiveTurns({listedGoneTurn()}, true, std::nullopt, true));
    const ChatStreamingManager::SessionPtr followed = manager->session(goneThread);
    ASSERT_TRUE(followed);
    ASSERT_TRUE(followed->streamingTask);
    const TaskHandle stream = *followed->streamingTask;

    // Until nothing of the manager's waits on either clock any more: no
    // stream to try again, no reconciliation to read the state again.
    ASSERT_TRUE(spendUntil([&] {
        return !manager->session(goneThread) && stream.isFinished() && clock.pendingSleepers() == 0
            && runnerFixture.clock.pendingSleepers() == 0;
    })) << "still following the turn after "
        << askedForTheTurn() << " requests for it";
    const qsizetype asked = askedForTheTurn();
    // The state read until its 404 stands, and meanwhile the stream's first
    // tries, 0.5, 1, 2 and 4 s apart.
    EXPECT_EQ(askedForTheState(), turnStateNotFoundAttempts);
    EXPECT_LE(askedForTheStream(), 6);

    runTask(manager->rehydrator().rehydrateActiveTurns({listedGoneTurn()}, true, std::nullopt, true));
    EXPECT_FALSE(manager->session(goneThread)) << "a later listing follows it again";
    EXPECT_FALSE(
        runTask(manager->rehydrator().rehydrateTurnFromState(goneThread, goneTurn, *signedIn, std::nullopt, true)));
    EXPECT_EQ(askedForTheTurn(), asked);
}

// A restore of the turn (waiting work, the activity page) asks until the 404
// stands; after that neither a restore nor a listing, which would follow it,
// asks again.
TEST_F(ChatStreamingManagerGoneTurnsTest, ARestoredTurnThatKeepsAnswering404IsAskedUntilItStandsThenNeverAgain)
{
    EXPECT_FALSE(restored(true));
    EXPECT_EQ(askedForTheTurn(), turnStateNotFoundAttempts);
    EXPECT_FALSE(restored(false));
    TurnsAPI::ActiveTurnSummary anonymous = listedGoneTurn();
    anonymous.userId.reset();
    runTask(manager->rehydrator().rehydrateActiveTurns({anonymous}, true, goneThread, true));
    EXPECT_FALSE(manager->session(goneThread));
    EXPECT_EQ(askedForTheTurn(), turnStateNotFoundAttempts);
}

} // namespace
} // namespace quorell::test
