// The task list over its live record against the demo backend on loopback:
// a task handed to an agent gets a thread, a lead and a turn, and its
// hand-off is followed from the live session to the backend's end of it.

#include "viewmodels/tasks/TasksViewModel.h"

#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

const QString demoLaunchWyrle = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoLaunchNotesTask = u8("7d1e0c3a-0003-4b00-9000-000000000003");

class TasksDemoHandoffTest : public test::LiveChatFixture
{
protected:
    void SetUp() override
    {
        LiveChatFixture::SetUp();
        serveDemoSignedIn(10ms);
        ASSERT_TRUE(dataFolder.isValid());
        store = std::make_unique<WorkspaceStore>(WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = std::nullopt,
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = *client,
            .info = info,
            .appState = appState,
        });
        store->switchAccount(*signedIn);
        roles = std::make_unique<RoleService>(RoleService::Dependencies{
            .api = *client, .clock = clock, .signedIn = signedInAs.account(), .notifications = bus});
        threads = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client, .store = *store, .notifications = bus, .clock = clock, .signedIn = signedInAs.account()});
        const ChatStreamingManager::LiveServices streaming = streamingServices(collaborators, journeys);
        manager = std::make_unique<ChatStreamingManager>(ChatStreamingManager::liveDependencies(streaming, analytics,
            StreamingSession::Dependencies{.clock = clock, .journeys = journeys}));
        manager->operations.makeTurnRunner = [this] { return liveRunner(); };
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(demoLaunchWyrle),
            TasksViewModel::liveDependencies({
                .api = *client,
                .signedIn = signedInAs.account(),
                .roles = *roles,
                .accountThreads = [this] { return OptionalRef<ThreadService>(*threads); },
                .streaming = *manager,
                .agentSendsBlocked = [] { return false; },
                .defaults = *defaults,
                .clock = clock,
            }),
            bus);
    }

    void TearDown() override
    {
        model.reset();
        manager.reset();
        threads.reset();
        roles.reset();
        test::pumpEvents();
        store->waitForPendingWrites();
        store.reset();
    }

    const TaskItem &listed(const QString &taskId) const
    {
        return *std::ranges::find(model->tasks(), taskId, &TaskItem::id);
    }

    // Runs work to its end, moving the clock on so that the waits on it pass;
    // the demo agent runs on real time.
    template <typename T>
    bool finishOnClock(test::TaskOutcome<T> &outcome)
    {
        return test::pumpUntil([&] {
            clock.advance(100ms);
            return outcome.done;
        }, 10s);
    }

    // What the backend received by method and path prefix, in order.
    QList<fake::Request> sent(const QByteArray &method, const QByteArray &pathPrefix) const
    {
        QList<fake::Request> found;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.path().startsWith(pathPrefix))
                found.append(request);
        }
        return found;
    }

    QStringList patchesSent() const
    {
        QStringList bodies;
        for (const fake::Request &request : sent("PATCH", "/api/v1/tasks/")) {
            const QJsonObject body = request.json().object();
            bodies.append(body.keys().join(u'+') + u'=' + body.begin()->toString());
        }
        return bodies;
    }

    QTemporaryDir dataFolder;
    test::RecordingWorkspaceAppState appState;
    test::TempSettings settings;
    std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
    NotificationBus bus;
    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    test::RecordingAnalyticsClient analyticsClient;
    test::RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock,
    }};
    test::RecordingStreamingCollaborators collaborators;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<RoleService> roles;
    std::unique_ptr<ThreadService> threads;
    std::unique_ptr<ChatStreamingManager> manager;
    std::unique_ptr<TasksViewModel> model;
};

TEST_F(TasksDemoHandoffTest, ATaskHandedToAnAgentIsFollowedToItsEnd)
{
    test::runTask(model->load(signedIn, TasksViewModel::makeFlag()));
    ASSERT_FALSE(listed(demoLaunchNotesTask).threadId);
    test::runTask(model->loadLeadAgents(false));
    ASSERT_FALSE(model->agentsByWyrle().value(demoLaunchWyrle).isEmpty());
    const Role agent = model->agentsByWyrle().value(demoLaunchWyrle).first();

    test::TaskOutcome<TasksViewModel::DoItOutcome> outcome;
    auto running = test::collect(model->doIt(listed(demoLaunchNotesTask), agent), outcome);
    ASSERT_TRUE(finishOnClock(outcome));
    ASSERT_EQ(outcome.value, TasksViewModel::DoItOutcome::started) << outcome.errorType.toStdString();

    const TaskItem &handed = listed(demoLaunchNotesTask);
    ASSERT_TRUE(handed.threadId && handed.payload.handoffTurnId);
    EXPECT_EQ(handed.leadAgentId, agent.id);
    EXPECT_EQ(patchesSent(),
        QStringList({u8("lead_agent_id=") + agent.id, u8("thread_id=") + *handed.threadId,
            u8("handoff_turn_id=") + *handed.payload.handoffTurnId}));
    const QJsonObject created =
        sent("POST", "/api/v1/wyrles/").first().json().object();
    EXPECT_EQ(created[u8("agent_id")].toString(), agent.id);
    EXPECT_EQ(created[u8("title")].toString(), u8("Write the launch notes"));
    const QJsonObject started = sent("POST", "/api/v1/chat/turns").first().json().object();
    EXPECT_TRUE(started[u8("message")].toString().startsWith(u8("Please do this for me: Write the launch notes (")))
        << QJsonDocument(started).toJson().constData();

    const QString turnId = *handed.payload.handoffTurnId;
    ASSERT_TRUE(test::pumpUntil([&] {
        clock.advance(100ms);
        model->refreshLiveHandoffs();
        return model->handoff(listed(demoLaunchNotesTask)) == TaskHandoff::finished;
    }, 10s)) << "live: " << model->liveHandoffs().contains(turnId);
    EXPECT_FALSE(model->liveHandoffs().contains(turnId));
    EXPECT_FALSE(sent("GET", "/api/v1/turns/" + turnId.toUtf8() + "/state").isEmpty());
    EXPECT_FALSE(model->hasPollableHandoffs()) << "a finished hand-off is not polled";
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

} // namespace
} // namespace quorell
