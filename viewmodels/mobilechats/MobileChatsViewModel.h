#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/appstate/AppState.h"
#include "viewmodels/mobilechats/MobileChatsRoute.h"
#include "viewmodels/mobilechats/MobileChatsStoreAccess.h"
#include "viewmodels/mobilechats/MobileChatsThreadActions.h"
#include "viewmodels/shell/CarriedPlace.h"
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clock;
class Journeys;
class LastVisits;
class MobileChatsManaging;
class MobileChatsNavigation;
class PlaceStore;
class TaskOpenRequests;
class WorkspaceStore;

// The chats tab of the narrow layout: its wyrle list, the chosen wyrle's
// active and archived threads (shown from a per-wyrle cache at once, then
// fetched through the workspace store's fence), the AI connections of its
// empty state and its thread search, with the navigation requests of the
// rest of the app. Its thread actions (threadActions()) and its navigation
// state (navigation(): thread, draft, memory, wyrle page, settings, sheet,
// pushed pages) are parts of their own; the navigation's fields are told
// through this model's changed(field).
//
// Overlapping work is never cancelled but fenced: thread-list loads by a
// generation, navigation by the wyrle navigation generation and the sign-in
// epoch; a result of superseded work is dropped. Main thread only; the
// tab's root view owns one.
class MobileChatsViewModel final : public QObject
{
    Q_OBJECT

public:
    using Route = MobileChatsRoute;
    using Pushed = MobileChatsPushed;
    using OverviewAsk = MobileChatsOverviewAsk;
    using NavigationGuard = MobileChatsNavigationGuard;
    using Destination = AppState::WyrleNavigationRequest::Destination;

    struct Dependencies
    {
        WorkspaceStore &store;
        // The thread updates (LiveMobileChatsManager in the app).
        MobileChatsManaging &manager;
        AppState &appState;
        LastVisits &visits;
        PlaceStore &placeStore;
        Journeys &journeys;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        TaskOpenRequests &taskOpenRequests;
        // Dates of the visits.
        Clock &clock;
        // The tab's thread search.
        ThreadSearchModel::Dependencies search;
        // The identity-service user whose content this is: the tab lives
        // inside one account's content, which goes with the account.
        QString accountId;
        // The app state's sign-in epoch.
        std::function<quint64()> currentSignIn;
        // The thread service's list read and delete.
        MobileChatsThreadListing listWyrleThreads;
        std::function<QCoro::Task<void>(QString threadId, QString wyrleId, CancellationToken token)> deleteThread;
        // The store's wyrle reads: restoreAndRefresh, and refreshWyrles
        // with the wyrle service's list.
        std::function<QCoro::Task<QList<Wyrle>>(CancellationToken token)> restoreAndRefreshWyrles;
        std::function<QCoro::Task<QList<Wyrle>>(bool force, CancellationToken token)> refreshWyrles;
        // The user's AI connections.
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken token)> listProviderAccounts;
        // Forgets the thread's live streaming state, queued messages and drafts.
        std::function<void(const QString &threadId)> discardThreadState;
        // One line of standard output (the failure lines).
        std::function<void(const QString &line)> printLine;
        // How many wyrles' thread lists the tab keeps; below 3 keeps 2.
        int maxCachedScopes = 6;
    };

    enum class Field {
        wyrles,
        selectedWyrleId,
        previousWyrleVisit,
        threads,
        archivedThreads,
        providerAccounts,
        isLoading,
        threadsLoadFailed,
        wyrlesLoadFailed,
        errorMessage,
        sheetRoute,
        wyrleSettingsWyrle,
        selectedThread,
        draftWyrle,
        draftCreatedThread,
        draftParticipantUserIds,
        showMemory,
        threadToOpenOnScopeChange,
        threadSearchText,
        place,
        path,
        pushed,
        wyrleNavigationGeneration,
        // Any change of the thread search.
        threadSearch,
    };
    Q_ENUM(Field)

    // Built from the place the other layout had open, when it hands one.
    MobileChatsViewModel(Dependencies dependencies, std::optional<CarriedPlace> carried, QObject *parent = nullptr);
    ~MobileChatsViewModel() override;

    // --- State (the views read these at every changed(field)) --------------------

    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    const std::optional<QString> &selectedWyrleId() const { return m_selectedWyrleId; }
    // When the user last visited the chosen wyrle before this visit.
    const std::optional<QDateTime> &previousWyrleVisit() const { return m_previousWyrleVisit; }
    const QList<Thread> &threads() const { return m_threads; }
    const QList<Thread> &archivedThreads() const { return m_archivedThreads; }
    // None until a first load succeeded.
    const std::optional<QList<ProviderAccount>> &providerAccounts() const { return m_providerAccounts; }
    bool isLoading() const { return m_isLoading; }
    bool threadsLoadFailed() const { return m_threadsLoadFailed; }
    // The last wyrle-list load failed while no wyrle was known.
    bool wyrlesLoadFailed() const { return m_wyrlesLoadFailed; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &threadSearchText() const { return m_threadSearchText; }
    void setThreadSearchText(const QString &text);
    ThreadSearchModel &threadSearch() { return *m_threadSearch; }
    int maxCachedScopes() const { return m_maxCachedScopes; }
    // launch is running; the root view starts no second one meanwhile.
    bool isLaunching() const { return m_isLaunching; }
    // The background loads started and not ended yet.
    int runningTasks() const { return m_tasks.runningCount(); }

    // --- Derived -----------------------------------------------------------------

    std::optional<Wyrle> selectedWyrle() const;
    // What the other layout opens when the window switches layouts.
    std::optional<CarriedPlace> carriedPlace() const;
    // Threads whose latest turn waits on an asleep local agent.
    int asleepThreadCount() const;
    // The overview's filter while the search has terms.
    std::optional<std::function<bool(const Thread &)>> threadSearchMatcher() const;
    // The root view calls this each time the tab comes on screen (and
    // cancels the search each time it leaves).
    void resumeThreadSearchIfIdle();
    Route route() const;

    // --- Launch and wyrles -------------------------------------------------------

    QCoro::Task<void> launch(CancellationToken token = {});
    // The refreshed list; none when the refresh failed. Never fails.
    QCoro::Task<std::optional<QList<Wyrle>>> loadWyrles(bool selectDefault, CancellationToken token = {});

    // --- Thread lists --------------------------------------------------------------

    // force: past the cache, committed to the store; quiet: no loading state
    // over a list, and the list kept on failure. Never fails.
    QCoro::Task<void> loadThreads(bool force, bool quiet, CancellationToken token = {});
    QCoro::Task<void> loadProviderAccounts(CancellationToken token = {});
    QCoro::Task<void> providerAccountsDidChange(CancellationToken token = {});
    // The scene left the active phase; sceneDidBecomeActive reloads after it.
    void sceneDidBecomeInactive() { m_wasInactive = true; }
    void sceneDidBecomeActive();

    // --- Navigation ------------------------------------------------------------------

    // The thread, draft, memory, wyrle pages, sheet, path and pushed pages,
    // with the intents that move between them; its fields are told through
    // changed(field).
    MobileChatsNavigation &navigation() const { return *m_navigation; }
    // Back to the list, then a quiet reload of the closed thread's wyrle.
    void closeThread();
    void insertThreadIfMissing(const Thread &thread);

    // --- Wyrle selection and events ----------------------------------------------------

    QCoro::Task<void> selectWyrle(QString wyrleId, CancellationToken token = {});
    void openThreadInWyrle(const Thread &thread, const Wyrle &wyrle);
    QCoro::Task<void> wyrleCreated(Wyrle wyrle, CancellationToken token = {});
    QCoro::Task<void> wyrleRemoved(QString wyrleId, CancellationToken token = {});
    // Fails with the store's error, keeping the list.
    QCoro::Task<void> reloadWyrles(bool useCachedStore, CancellationToken token = {});
    QCoro::Task<void> threadCreated(Thread thread, std::optional<quint64> draftGeneration,
        CancellationToken token = {});
    OverviewAsk beginOverviewAsk();
    QCoro::Task<void> overviewAskCreatedThread(Thread thread, OverviewAsk ask, CancellationToken token = {});

    // --- Navigation requests --------------------------------------------------------------

    struct NavigationRequest
    {
        Wyrle wyrle{};
        std::optional<Thread> thread{};
        Destination destination = AppState::WyrleNavigationRequest::Workspace{};
        std::optional<NavigationGuard> guard{};
        // Open the thread even when the wyrle's fresh list lacks it.
        bool forceOpen = false;
        // Called once, when the thread opens.
        std::function<void()> completion{};
    };
    QCoro::Task<void> handleNavigationRequest(NavigationRequest request, CancellationToken token = {});

    // --- Local thread upkeep --------------------------------------------------------------

    void clearSelection(const QString &threadId);
    void removeThreadLocally(const QString &threadId);
    void replaceThreadLocally(const Thread &thread);
    void placeThreadByArchiveState(const Thread &thread);
    // Takes the thread in unless a newer copy is listed; whether it did.
    bool adoptThread(const Thread &thread);

    // Thread-list loads started before this one drop their results.
    void invalidateThreadLoads();
    // A deletion in the wyrle failed: the removed thread goes back where it
    // stood while the wyrle is still chosen (without it the list loads
    // again); another wyrle's kept list is dropped.
    QCoro::Task<void> restoreUndeletedThread(QString wyrleId, std::optional<Thread> removed, qsizetype position,
        CancellationToken token = {});

    // --- Thread actions ----------------------------------------------------------------------

    MobileChatsThreadActions &threadActions() const { return *m_threadActions; }

    // --- Archived threads and the store's lists ----------------------------------------------

    QCoro::Task<void> loadArchivedThreads(CancellationToken token = {});
    // The store already holds the wyrle's new list.
    void applyStoreThreads(const QString &wyrleId);
    // The store's list of the wyrle is stale.
    void threadListDidChange(const QString &wyrleId);
    // The store's recent threads changed: a stored thread not shown reloads
    // the list; otherwise newer stored copies of shown threads are taken.
    void revalidateAgainstStore();

Q_SIGNALS:
    void changed(MobileChatsViewModel::Field field);

private:
    QCoro::Task<void> refreshPlaceStore();
    // The chosen wyrle's cached list shown at once; whether there was one.
    bool showCachedThreads();
    void refreshSelectedThread(const QList<Thread> &from);
    void startThreadRevalidation(const QString &wyrleId);
    void insertWyrleIfMissing(const Wyrle &wyrle);
    std::optional<QList<Thread>> storeThreads(const QString &wyrleId) const;

    void setThreads(QList<Thread> threads);
    void setArchivedThreads(QList<Thread> threads);
    void setWyrles(QList<Wyrle> wyrles);
    void setIsLoading(bool loading);
    bool isCurrentLoad(quint64 generation) const { return generation == m_threadLoadGeneration; }
    QCoro::Task<void> runThreadLoad(bool force, bool quiet, bool retryOnCancel, CancellationToken token);
    void endPendingOpenWyrle(const QString &wyrleId);
    void touchScope(const QString &key);
    void evictScopes();
    // The current list as the wyrle's entry of the scope cache.
    void recordScope(const QString &wyrleId, const QList<Thread> &threads);
    void chooseInitialWyrle(bool &choseStoredWyrle);
    // Starts a forced reload of the chosen wyrle's threads; when it runs,
    // quietWhenWanted gives its quiet flag, or none to load nothing.
    TaskHandle startReload(std::function<std::optional<bool>()> quietWhenWanted);
    QCoro::Task<void> reloadWhenRun(std::function<std::optional<bool>()> quietWhenWanted, CancellationToken token);
    void startQuietReload();

    bool isStillCurrentRequest(quint64 generation, quint64 signIn) const;
    // Writes only a real change, then runs the field's observer.
    void setSelectedWyrleId(std::optional<QString> wyrleId);

    Dependencies m_deps;
    FieldNotifier<MobileChatsViewModel, Field> m_notifier{*this, &MobileChatsViewModel::changed};

    QList<Wyrle> m_wyrles;
    std::optional<QString> m_selectedWyrleId;
    std::optional<QDateTime> m_previousWyrleVisit;
    QList<Thread> m_threads;
    QList<Thread> m_archivedThreads;
    std::optional<QList<ProviderAccount>> m_providerAccounts;
    bool m_isLoading = true;
    bool m_threadsLoadFailed = false;
    bool m_wyrlesLoadFailed = false;
    std::optional<QString> m_errorMessage;
    QString m_threadSearchText;
    ThreadSearchModel *m_threadSearch = nullptr;
    MobileChatsThreadActions *m_threadActions = nullptr;
    std::unique_ptr<MobileChatsNavigation> m_navigation;
    int m_maxCachedScopes = 2;
    quint64 m_threadLoadGeneration = 0;
    quint64 m_providerKeysLoadGeneration = 0;
    quint64 m_newestThreadLoadGeneration = 0;
    QHash<QString, QList<Thread>> m_threadsByScopeKey;
    QStringList m_scopeAccessOrder;
    bool m_wasInactive = false;
    bool m_isLaunching = false;

    // The revalidations, reloads and place reads the model starts; they end with it.
    TaskGroup m_tasks;
    TaskHandle m_threadRevalidation;
};

} // namespace quorell
