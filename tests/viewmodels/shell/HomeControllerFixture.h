/*
 * Builds a HomeController over real stores and services, with scripted replies, recorders and a
 * temporary data folder around them. SetUp makes the workspace and analytics after the base
 * session; the controller comes later, on the first call of home(), so a test can first leave a
 * snapshot, defaults or replies for it to find. Requests from the controller pass through the
 * callbacks in homeDependencies(), which note arguments in the lists and counters and take the
 * next scripted reply. TearDown undoes this from the controller outwards.
 */
#pragma once

#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "base/notify/NotificationBus.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Members.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/RecordingSignposter.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// One fixed UTC time for all records, so equality checks and written snapshots do not depend on
// the machine's clock or time zone.
inline const QDateTime homeTime = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// Whole records, so that a snapshot holding them reads back.
inline Wyrle homeWyrle(const char *id, bool isDefault = false)
{
    Wyrle wyrle = listWyrle(id, isDefault);
    wyrle.ownerId = u8("p1");
    wyrle.createdAt = homeTime;
    wyrle.updatedAt = homeTime;
    return wyrle;
}

// The second argument names the owning wyrle. The tests store a role under that same id, as with
// homeRole("r1", "w1") kept under "w1".
inline Role homeRole(const char *id, const char *wyrleId, const char *name = "Scout")
{
    Role role;
    role.id = u8(id);
    role.wyrleId = u8(wyrleId);
    role.name = u8(name);
    role.createdBy = u8("p1");
    role.createdAt = homeTime;
    role.updatedAt = homeTime;
    return role;
}

// Sets the id alone, which is enough because the tests compare account lists by id.
inline ProviderAccount homeAccount(const char *id)
{
    ProviderAccount account;
    account.id = u8(id);
    return account;
}

// A main-content controller over the real app state, workspace store, place
// store (against the fake backend, whose bootstrap fails unless a test
// routes it), last visits, analytics and notification bus, with the
// services not built yet scripted: each call waits for the reply the test
// set up, at once or when it finishes a held one.
class HomeControllerFixture : public ShellSessionFixture
{
protected:
    // The base must run first: the clock, client, info and app state that the services below are
    // built on come from it.
    void SetUp() override
    {
        ShellSessionFixture::SetUp();
        ASSERT_TRUE(dataFolder.isValid());
        // Set before either service is built, since both are given info.
        info.set(QStringLiteral("APP_ENV"), QStringLiteral("Staging"));
        workspace = std::make_unique<WorkspaceStore>(WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = std::nullopt,
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = *client,
            .info = info,
            .appState = *appState,
            .fetchWyrles =
                [this](bool force, CancellationToken token) {
                    // The force flag is noted before the reply is taken, so a held fetch is
                    // already visible to the test.
                    wyrleFetches.append(force);
                    return wyrleLists.next(std::move(token));
                },
        });
        workspace->switchAccount(placeAccount);
        // currentAccount reads signedIn at each call, so a test that changes it later is seen by
        // the service already made.
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [this] { return signedIn; },
            .info = info,
            .clock = clock,
            .activity = activity,
            .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
        });
    }

    void TearDown() override
    {
        // The controller goes first because it was built on the workspace and analytics. Pumping
        // then lets queued events run while those still exist, and pending snapshot writes end
        // while the temporary folder is still there. The base's objects go last.
        controller.reset();
        pumpEvents();
        workspace->waitForPendingWrites();
        workspace.reset();
        analytics.reset();
        ShellSessionFixture::TearDown();
    }

    // accountId is copied when this is called, while isAuthenticated and currentIdentity look at
    // the fixture each time. A test that needs another account id must set signedIn before the
    // first home(). The lambdas hold this, so the controller must not outlive the fixture.
    HomeController::Dependencies homeDependencies()
    {
        return {
            .appState = *appState,
            .workspace = *workspace,
            .placeStore = *store,
            .visits = *visits,
            .clock = clock,
            .journeys = journeys,
            .analytics = *analytics,
            .notifications = notifications,
            .announcer = announcer,
            .taskOpenRequests = taskOpenRequests,
            .threadExport =
                {
                    // Every copy fails, so that it ends with a notice.
                    .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                        throw SampleError();
                        // Not reached, but it makes the lambda a coroutine: the exception is then
                        // kept in the task and thrown where it is awaited, not at the call itself.
                        co_return QList<ChatMessage>();
                    },
                    .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> {
                        co_return QList<Role>();
                    },
                    .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                        co_return QList<WyrleMember>();
                    },
                    .currentIdentity = [this] { return exportIdentity; },
                    .writeClipboard = [](const QString &) { return false; },
                },
            .accountId = signedIn.value_or(QString()),
            .isIdentityConfigured = [] { return true; },
            .isAuthenticated = [this] { return signedIn.has_value(); },
            .discardThreadState = [](const QString &) {},
            .listProviderAccounts = [this](CancellationToken token) { return providerAccounts.next(std::move(token)); },
            .loadRoles =
                [this](QString wyrleId, CancellationToken token) {
                    // Noted in call order, so two overlapping loads can be told apart while both
                    // replies are held.
                    roleLoads.append(wyrleId);
                    return roles.next(std::move(token));
                },
            .fetchRole = [this](QString, CancellationToken token) { return fetchedRoles.next(std::move(token)); },
            .fetchAsset = [this](QString, CancellationToken token) { return assets.next(std::move(token)); },
            .moveOmbry = [this](QString, CancellationToken token) -> QCoro::Task<void> {
                // The scripted bool is dropped; what counts is whether the move ends normally or
                // throws.
                co_await ombryMoves.next(std::move(token));
            },
            .markActivityOpened = [this] { ++activityOpenings; },
            .invalidateMemoryPages =
                [this](const std::optional<QString> &wyrleId) {
                    // Invalidations and loads share one list, so a test can check their order.
                    // Without a wyrle the entry is just the word and a space.
                    memoryCalls.append(QStringLiteral("invalidate ") + wyrleId.value_or(QString()));
                },
            .loadMemoryPages = [this](std::optional<QString> wyrleId, CancellationToken) -> QCoro::Task<void> {
                memoryCalls.append(QStringLiteral("load ") + wyrleId.value_or(QString()));
                co_return;
            },
            .openSettingsWindow = [this] { ++settingsWindowOpenings; },
            .createWyrle =
                [this](WyrleService::Creation creation, WorkspaceAccountMutationContext) {
                    createdNames.append(creation.name);
                    // An empty token is passed because this callback receives none.
                    return createdWyrles.next({});
                },
        };
    }

    // The controller, made on first use.
    HomeController &home()
    {
        // After controller.reset() the next call makes a fresh controller over the same stores,
        // which the table tests use between cases.
        if (!controller)
            controller = std::make_unique<HomeController>(homeDependencies());
        return *controller;
    }

    // The account's snapshot on disk, holding these wyrles and agents.
    void leaveSnapshot(const QList<Wyrle> &wyrles, const QMap<QString, QList<Role>> &rolesByWyrle = {})
    {
        WorkspaceDiskSnapshot snapshot = listSnapshot("uid-1");
        snapshot.wyrles = wyrles;
        snapshot.rolesByWyrleId = rolesByWyrle;
        workspace->writeSnapshot(snapshot);
        // Waits until the snapshot is on disk, so a controller made next can rely on it.
        workspace->waitForPendingWrites();
    }

    // The start-up load with a failing bootstrap, up to its end.
    void startUpWith(QList<ProviderAccount> accounts)
    {
        // The reply is set up before start(), as the load asks for the accounts on its way to the
        // end.
        providerAccounts.answer(std::move(accounts));
        home().start();
        ASSERT_TRUE(pumpUntil([this] { return home().state().didLoadInitialData(); }));
    }

    fake::Route &bootstrap() { return backend.on("GET", "/api/v1/auth/workspace-bootstrap"); }

    QStringList wyrleIdsShown() { return listIds(home().state().wyrles()); }

    QTemporaryDir dataFolder;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    RecordingAnnouncer announcer;
    TaskOpenRequests taskOpenRequests;

    // answer() and fail() set up a finished reply, held() returns one the test finishes later, and
    // calls counts the requests made.
    ScriptedReplies<QList<Wyrle>> wyrleLists;
    QList<bool> wyrleFetches;
    ScriptedReplies<QList<ProviderAccount>> providerAccounts;
    ScriptedReplies<QList<Role>> roles;
    QStringList roleLoads;
    ScriptedReplies<Role> fetchedRoles;
    ScriptedReplies<std::optional<QString>> assets;
    ScriptedReplies<bool> ombryMoves;
    ScriptedReplies<Wyrle> createdWyrles;
    QStringList createdNames;
    int activityOpenings = 0;
    QStringList memoryCalls;
    int settingsWindowOpenings = 0;
    std::optional<ThreadMarkdownExportIdentity> exportIdentity;

    SignedInAs signedInAs{signedIn};
    // Declared after the recorders and the folder, so that these outlive the three objects using
    // them.
    std::unique_ptr<WorkspaceStore> workspace;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<HomeController> controller;
};

} // namespace quorell::test
