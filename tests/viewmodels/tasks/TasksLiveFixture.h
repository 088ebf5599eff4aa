/*
 * Builds a chain of services around one API client in SetUp, each taking references to those made
 * before it, and hands them to a task list through live(). The store is switched to the signed-in
 * account before the services that read it exist, and the streaming manager comes last because its
 * turn runner is then replaced. TearDown drops the services first and the store last, once its
 * writes have ended. Tests change signedIn or sendsBlocked to steer the list, and read back what
 * reached the backend with sent().
 */
#pragma once

// The task list's live record over the app's own services against the fake
// backend on loopback: the API client of "uid-1", the workspace store, the
// agents and threads services, a streaming manager whose runner streams from
// the backend, and the agent last used for a new thread kept in a temporary
// settings file. Serve the demo (serveDemoSignedIn) or script the routes.

#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/tasks/TaskService.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TempSettings.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

class TasksLiveFixture : public LiveChatFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, as the code below dereferences its client and signedIn.
        LiveChatFixture::SetUp();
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
        tasks = std::make_unique<TaskService>(*client);
        session = std::make_unique<AccountSession>(*signedIn);
        roles = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *session, .notifications = bus});
        threads = std::make_unique<ThreadService>(ThreadService::Dependencies{.api = *client,
            .store = *store,
            .notifications = bus,
            .clock = clock,
            .session = *session});
        const ChatStreamingManager::LiveServices streaming = streamingServices(collaborators.parts(), journeys);
        manager = std::make_unique<ChatStreamingManager>(ChatStreamingManager::liveDependencies(streaming, analytics,
            StreamingSession::Dependencies{.clock = clock, .journeys = journeys}));
        // Replaced after construction, so turns started later stream through the base's runner.
        // The lambda holds this, so the manager must not outlive the fixture.
        ChatStreamingManagerTestSeam::operations(*manager).makeTurnRunner = [this] { return liveRunner(); };
    }

    void TearDown() override
    {
        // The manager and the thread service go while the store and the client they were built on
        // still exist.
        manager.reset();
        threads.reset();
        session.reset();
        roles.reset();
        tasks.reset();
        // Events still queued run here while the store is alive, since a late one may reach it.
        pumpEvents();
        // The store writes under dataFolder, which is deleted with the fixture, so pending writes
        // must end first.
        store->waitForPendingWrites();
        store.reset();
    }

    // Call it after SetUp, and drop the model built from it before TearDown, since it refers to
    // the services themselves. The account id is read once, here, while accountThreads looks at
    // signedIn each time it is asked: after a sign-out the model keeps its id but gets no thread
    // service.
    TasksViewModel::Dependencies live()
    {
        return TasksViewModel::liveDependencies({
            .tasks = *tasks,
            .accountId = signedIn.value_or(QString()),
            .roles = *roles,
            .accountThreads =
                [this] { return signedIn ? OptionalRef<ThreadService>(*threads) : OptionalRef<ThreadService>(); },
            .streaming = *manager,
            .agentSendsBlocked = [this] { return sendsBlocked; },
            .defaults = *defaults,
            .clock = clock,
        });
    }

    // What the backend received with method under the path prefix, in order.
    QList<fake::Request> sent(const QByteArray &method, const QByteArray &pathPrefix) const
    {
        // The method must match exactly and the path by its start, so PATCH with "/api/v1/tasks"
        // also finds "/api/v1/tasks/t1".
        QList<fake::Request> found;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.path().startsWith(pathPrefix))
                found.append(request);
        }
        return found;
    }

    // Read through a lambda at each ask, so a test can change it after live() was called.
    bool sendsBlocked{false};
    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState appState;
    TempSettings settings;
    // Opened from settings, which must therefore stay declared above it.
    std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
    NotificationBus bus;
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    // Takes references to the two members above, so their order matters.
    Journeys journeys{signposter, runLoop};
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    // Reports no current account, whoever is signed in to the client.
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock,
    }};
    RecordingStreamingCollaborators collaborators;
    // Pointers, because these can be built only once SetUp has a client, and so that TearDown can
    // choose the order they go in.
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<TaskService> tasks;
    std::unique_ptr<RoleService> roles;
    // The signed-in user's, whose thread service it holds.
    std::unique_ptr<AccountSession> session;
    std::unique_ptr<ThreadService> threads;
    std::unique_ptr<ChatStreamingManager> manager;
};

} // namespace quorell::test
