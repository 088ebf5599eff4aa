/*
 * Builds the chats tab's model over a real workspace store in a temporary folder, while thread
 * lists, deletes, wyrle reads and manager calls either wait in DeferredCalls for the test to
 * answer or go to a real ThreadService. The list and delete lambdas look at `threadService` on
 * each call, but the manager is chosen once, when the dependencies are built, so a live one has to
 * exist before makeModel(). A test normally calls readyWorkspace(), then makeModel(), and then
 * waits with settled() or reached(). Deferred calls are told apart by short texts such as "w1
 * archived forced".
 */
#pragma once

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"
#include "tests/viewmodels/threadsearch/ScriptedThreadSearch.h"
#include "viewmodels/mobilechats/MobileChatsManaging.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

namespace quorell::test {

inline const QString chatsW1 = QStringLiteral("w1");
inline const QString chatsW2 = QStringLiteral("w2");
inline const QString chatsW3 = QStringLiteral("w3");

// The name is the id in capitals, "w1" giving "W1", and the times are fixed, so two calls with the
// same arguments give equal values.
inline Wyrle chatsWyrle(const QString &id, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = id.toUpper();
    wyrle.isDefault = isDefault;
    wyrle.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    wyrle.updatedAt = wyrle.createdAt;
    return wyrle;
}

// A thread of the wyrle, active and updated at the given minute.
inline Thread chatsThread(const QString &id, const std::optional<QString> &wyrleId, int minute,
    const std::optional<QString> &title = std::nullopt, bool archived = false)
{
    // The minute has to be 0 to 59. QTime is invalid outside that range, and the thread would no
    // longer be dated by its minute. The user "p1" is the one readyWorkspace() puts in the
    // snapshot.
    Thread thread;
    thread.id = id;
    thread.userId = QStringLiteral("p1");
    thread.wyrleId = wyrleId;
    thread.title = title;
    thread.isArchived = archived;
    thread.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC);
    thread.updatedAt = thread.createdAt;
    return thread;
}

inline QStringList chatsIds(const QList<Thread> &threads)
{
    QStringList ids;
    for (const Thread &thread : threads)
        ids.append(thread.id);
    return ids;
}

// Carries a status but no message, like a server error with no text of its own.
inline std::exception_ptr chatsHttpFailure(int status = 500)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

// Test texts are UTF-8.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Lets a test end a deferred call as cancelled rather than failed.
inline std::exception_ptr chatsCancellation()
{
    return std::make_exception_ptr(Cancelled());
}

// A manager whose renames and archive changes wait for the test.
class DeferredChatsManager final : public MobileChatsManaging
{
public:
    QCoro::Task<Thread> rename(QString threadId, QString title, CancellationToken token) override
    {
        // Renaming t1 to Plan gives "rename t1 Plan". Both values go in through one arg() call, so
        // a "%2" inside the id would not be filled in by mistake.
        return updates.take(QStringLiteral("rename %1 %2").arg(threadId, title), std::move(token));
    }
    QCoro::Task<Thread> setArchived(QString threadId, bool archived, CancellationToken token) override
    {
        // The flag is written as a number: archiving t1 is "archive t1 1" and unarchiving it
        // "archive t1 0".
        return updates.take(QStringLiteral("archive %1 %2").arg(threadId).arg(archived), std::move(token));
    }

    DeferredCalls<Thread> updates;
};

// The chats tab over the real session objects (last visits, place store,
// app state, journeys; the fixture's navigator stays unused), a real workspace store whose snapshot lives in a
// temporary folder, and deferred fakes for the thread service, the wyrle
// reads, the AI connections and the manager. Analytics events,
// announcements and printed lines are recorded.
class MobileChatsFixture : public ShellNavigatorFixture
{
protected:
    void SetUp() override
    {
        ShellNavigatorFixture::SetUp();
        // A fatal failure in SetUp() keeps gtest from running the test body, so no test goes on
        // without its folder.
        ASSERT_TRUE(dataFolder.isValid());
        workspace = std::make_unique<WorkspaceStore>(WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = dataFolder.path() + QStringLiteral("/snapshots"),
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = *client,
            .info = info,
            .appState = workspaceAppState,
            .listWyrleThreads =
                [this](QString wyrleId, CancellationToken token) {
                    // Looked up on each call, so the live service can be made after the store that
                    // uses it. Without it the call waits in `lists` under a text such as "w1
                    // store". The two false values ask for no archived threads and no forced read.
                    if (threadService)
                        return threadService->listWyrleThreads(std::move(wyrleId), false, false, std::move(token));
                    return lists.take(wyrleId + QStringLiteral(" store"), std::move(token));
                },
        });
        // The same account id that readyWorkspace() writes into its snapshot and that the model is
        // given.
        workspace->switchAccount(QStringLiteral("uid-1"));
        // Reads of the AI connections get an empty list without the test having to answer them.
        providerAccounts.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
    }

    void TearDown() override
    {
        // The model goes first, since it refers to the objects dropped after it. The manager and
        // the thread service follow while the workspace they use still exists.
        model.reset();
        liveManager.reset();
        threadService.reset();
        searches.releaseAll();
        // Snapshot writes have to end while the store and its folder are still there.
        workspace->waitForPendingWrites();
        workspace.reset();
        ShellNavigatorFixture::TearDown();
    }

    // What the model is made with, over the fixture's fakes.
    MobileChatsViewModel::Dependencies chatsDependencies(int maxCachedScopes = 6)
    {
        // Made of references and lambdas over the fixture, so a model built from this must not
        // outlive it. Setting liveManager afterwards does not reach a model that already exists.
        return {
            .store = *workspace,
            .manager = liveManager ? *liveManager : static_cast<MobileChatsManaging &>(manager),
            .appState = *appState,
            .visits = *visits,
            .placeStore = *store,
            .journeys = journeys,
            .analytics = analytics.service(),
            .announcer = announcer,
            .taskOpenRequests = taskOpenRequests,
            .clock = clock,
            .search = {.clock = clock, .announcer = announcer, .search = searches.operation()},
            .accountId = QStringLiteral("uid-1"),
            .currentSignIn = [this] { return static_cast<quint64>(signInEpoch); },
            .listWyrleThreads =
                [this](QString wyrleId, bool includeArchived, bool force, CancellationToken token) {
                    if (threadService)
                        return threadService->listWyrleThreads(std::move(wyrleId), includeArchived, force,
                            std::move(token));
                    // Only the flags that are set are named: for w1 both give "w1 archived forced"
                    // and neither gives "w1".
                    return lists.take(QStringLiteral("%1%2%3").arg(wyrleId,
                                          includeArchived ? QStringLiteral(" archived") : QString(),
                                          force ? QStringLiteral(" forced") : QString()),
                        std::move(token));
                },
            .deleteThread =
                [this](QString threadId, QString wyrleId, CancellationToken token) {
                    if (threadService)
                        return threadService->deleteThread(std::move(threadId), wyrleId, std::move(token));
                    // Deleting t1 of w1 waits under "t1 w1".
                    return deletes.take(threadId + QLatin1Char(' ') + wyrleId, std::move(token));
                },
            .restoreAndRefreshWyrles =
                [this](CancellationToken token) {
                    // Shares `wyrleReads` with the refreshes below, so the text is what tells a
                    // restore from a refresh.
                    return wyrleReads.take(QStringLiteral("restore"), std::move(token));
                },
            .refreshWyrles =
                [this](bool force, CancellationToken token) {
                    return wyrleReads.take(force ? QStringLiteral("refresh forced") : QStringLiteral("refresh"),
                        std::move(token));
                },
            .listProviderAccounts =
                [this](CancellationToken token) {
                    return providerAccounts.take(QStringLiteral("accounts"), std::move(token));
                },
            .discardThreadState = [this](const QString &threadId) { discarded.append(threadId); },
            .printLine = [this](const QString &line) { printed.append(line); },
            .maxCachedScopes = maxCachedScopes,
        };
    }

    MobileChatsViewModel &makeModel(std::optional<CarriedPlace> carried = std::nullopt, int maxCachedScopes = 6)
    {
        // On a second call the new model is built before the old one is destroyed, and references
        // to the old one end here. A small maxCachedScopes lets a test fill the cache with few
        // wyrles.
        model = std::make_unique<MobileChatsViewModel>(chatsDependencies(maxCachedScopes), std::move(carried));
        return *model;
    }

    // The real thread service against the fake backend, in place of the fakes.
    void makeLiveThreadService()
    {
        // Dereferences the workspace made in SetUp() and the account's session, so both must
        // exist. From then on lists and deletes use this service, while renames and archive
        // changes still go to the deferred manager unless liveManager is set.
        threadService = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client,
            .store = *workspace,
            .notifications = notifications,
            .clock = clock,
            .session = *account.session(),
        });
    }

    // The store ready for "uid-1" with these wyrles and cached lists.
    void readyWorkspace(const QList<Wyrle> &wyrles, const QMap<QString, QList<Thread>> &threadsByWyrleId = {})
    {
        // The account id matches the one SetUp() switched to, and the user matches the owner of
        // the threads from chatsThread().
        WorkspaceDiskSnapshot snapshot{.bootstrapVersion = 2,
            .userId = QStringLiteral("p1"),
            .firebaseUserId = QStringLiteral("uid-1"),
            .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
            .user = User{.id = QStringLiteral("p1")}};
        snapshot.wyrles = wyrles;
        snapshot.threadsByWyrleId = threadsByWyrleId;
        workspace->applySnapshot(snapshot, false, true);
    }

    // Lets the model's started work reach the fakes.
    bool settled() const
    {
        // Needs a model. The result tells whether its tasks ran out while events were pumped, so
        // callers assert on it.
        return pumpUntil([this] { return model->runningTasks() == 0; });
    }

    // The fake has been called count times.
    template <typename Calls>
    static bool reached(const Calls &calls, qsizetype count)
    {
        // More calls than asked for pass as well; a test that needs an exact number checks the
        // size itself.
        return pumpUntil([&] { return calls.calls.size() >= count; });
    }

    QStringList resultsOf(const FeatureAttempt &attempt) const { return analytics.attemptResults(attempt); }

    // Each "surface_view" sent, as "surface entry_point".
    QStringList surfaceViews() const { return analytics.lines(); }

    // A real attempt on the recorded analytics, whose outcome resultsOf() reads back.
    FeatureAttempt attempt(FeatureAction action)
    {
        return analytics.service().startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    }

    // Declared before the workspace, so the folder is removed only after the store is gone.
    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState workspaceAppState;
    SignedInAs signedInAs{signedIn};
    std::unique_ptr<WorkspaceStore> workspace;
    RecordedSurfaceViews analytics;
    RecordingAnnouncer announcer;
    TaskOpenRequests taskOpenRequests;
    ScriptedThreadSearch searches;
    DeferredChatsManager manager;
    // When made, the model and the store go through these instead of the
    // deferred fakes: the real thread service against the fake backend.
    std::unique_ptr<ThreadService> threadService;
    // Null unless a derived fixture makes one; once set, a new model uses it in place of
    // `manager`.
    std::unique_ptr<MobileChatsManaging> liveManager;

    // Holds the calls of both the model and the store; those of the store end in " store".
    DeferredCalls<QList<Thread>> lists;
    DeferredCalls<void> deletes;
    DeferredCalls<QList<Wyrle>> wyrleReads;
    DeferredCalls<QList<ProviderAccount>> providerAccounts;
    // Ids of the threads whose state the model asked to drop, in the order of the calls.
    QStringList discarded;
    QStringList printed;

    std::unique_ptr<MobileChatsViewModel> model;
};

} // namespace quorell::test
