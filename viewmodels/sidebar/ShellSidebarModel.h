#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/navigation/ShellSidebarItem.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"
#include "viewmodels/shell/ThreadActionTarget.h"
#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"
#include "viewmodels/sidebar/ShellSidebarUnfilteredRows.h"
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class BackendUser;
class Clock;
class HomeState;
class Journeys;
class NotificationBus;
class ShellNavigator;
class ShellSidebarSearch;
class ShellSidebarThreadActions;
class ShellSidebarThreadLoading;
class ThreadMarkdownExportCoordinator;
class ThreadChanges;
class ThreadService;
class WorkspaceStore;
class WyrleSwitcher;
enum class AnalyticsEntryPoint;

// The desktop sidebar's logic: which threads it lists and how, the one
// selection its lists share, the loading and refreshing of the selected
// wyrle's active and archived threads, and the thread actions (copy as
// Markdown, rename, archive, unarchive, delete) from their start to their
// request's end. A facade over its parts (ShellSidebarThreadLoading,
// ShellSidebarThreadActions, the search ShellSidebarSearch and the wyrle
// switcher WyrleSwitcher) and the pure row and selection rules. The search
// filters the lists, closes when the selected wyrle changes and takes the
// shell's search request; the switcher hears of every input change here.
//
// The shell's bindings live in its HomeState: the sidebar writes the thread
// list and whose it is, empties the thread action it is handed and sets the
// failure title. The view reads the fields and derived values at every
// changed(field) and calls the operations. Main thread only; one per
// account's content, made by the desktop layout.
class ShellSidebarModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The bindings: wyrleThreads, loadedThreadsWyrleId, failedThreadsWyrleId,
        // sidebarThreadAction and threadActionFailureTitle.
        HomeState &home;
        ShellNavigator &navigator;
        WorkspaceStore &store;
        ThreadService &threads;
        // Sends the renames and archive changes as the account's user.
        ThreadChanges &threadChanges;
        // The backend search of the search field (liveThreadSearch in the app).
        ThreadSearchModel::SearchOperation threadSearch;
        AnalyticsService &analytics;
        AppState &appState;
        Journeys &journeys;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
        ThreadMarkdownExportCoordinator &markdownExporter;
        // Sets `now`, and its 30-second tick.
        Clock &clock;
        // The identity-service user whose content this is: the sidebar lives
        // inside one account's content, which goes with the account.
        QString accountId;
        // The content's person, whom the switcher names; a change of the
        // record reaches rowInputsChanged.
        const BackendUser &backendUser;

        // The streaming state of a thread.
        std::function<void(const QString &threadId)> cancelQueuedMessages;
        // Stops the thread's turn when its live session is sending.
        std::function<void(const QString &threadId)> stopTurnIfSending;
        std::function<void(const QString &threadId)> discardThreadState;
        // The activity of one row (ConversationActivity::forThread over the
        // streaming manager).
        std::function<std::optional<ConversationActivity>(const Thread &thread,
            const ConversationActivity::ThreadContext &context)>
            threadActivity;
        // The start of the thread's live turn in server time, once the server
        // took the turn (its user's message joined the thread then).
        std::function<std::optional<QDateTime>(const QString &threadId)> liveTurnStart = [](const QString &) {
            return std::optional<QDateTime>();
        };
        // The activities of every live session by thread id
        // (currentConversationActivities over the streaming manager).
        std::function<QHash<QString, ConversationActivity>(const ConversationActivity::Now &time,
            const std::function<QString(const QString &threadId)> &agentName)>
            liveActivities;
        // How far the device clock runs ahead of the server's, in seconds.
        std::function<double()> deviceAhead = [] { return 0.0; };
        // This Mac's local agent id while local agents are off here.
        std::function<std::optional<QString>()> switchedOffLocalAgentId = [] { return std::optional<QString>(); };

        // The activity badge: the threads of unread agent replies, the dot
        // and the feed's newest signature.
        std::function<QSet<QString>()> unreadReplyThreadIds = [] { return QSet<QString>(); };
        std::function<void(bool unread)> setHasUnreadActivity = [](bool) {};
        std::function<std::optional<QString>()> latestSignature = [] { return std::optional<QString>(); };
        std::function<void(const QString &signature)> markActivitySeen = [](const QString &) {};

        // Shared proposals: the title a thread discusses, and the wyrle's cards.
        std::function<std::optional<QString>(const QString &threadId)> proposalTitle = [](const QString &) {
            return std::optional<QString>();
        };
        std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> refreshWyrleCards =
            [](QString, CancellationToken) -> QCoro::Task<void> { co_return; };

        // One line of standard output (the "❌" failure lines).
        std::function<void(const QString &line)> printLine;

        // The switcher's inputs: the wyrles of unread replies, and the shell's
        // create, settings and move requests.
        std::function<QSet<QString>()> unreadReplyWyrleIds = [] { return QSet<QString>(); };
        std::function<void(AnalyticsEntryPoint entryPoint)> onCreateWyrle = [](AnalyticsEntryPoint) {};
        std::function<void(AnalyticsEntryPoint entryPoint)> onOpenSettings = [](AnalyticsEntryPoint) {};
        std::function<void(const QString &wyrleId, int index)> onMoveWyrle = [](const QString &, int) {};
    };

    enum class Field {
        wyrles,
        archivedThreads,
        showsArchived,
        archivedLoadEndedWyrleId,
        renamingThread,
        deletingThread,
        requestIds,
        now,
        searchFilter,
        // The rows' other inputs: the shell's lists, the streaming sessions,
        // the drafts, the unread replies, the visible thread, the proposals.
        rowInputs,
        selection,
    };
    Q_ENUM(Field)

    explicit ShellSidebarModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ShellSidebarModel() override;

    // --- Lifecycle -----------------------------------------------------------

    // The first showing: the selected wyrle's loads, the clock's tick, a
    // handed-over thread action. Later calls do nothing.
    void shown();
    // The application became the active one: a forced refresh of the
    // selected wyrle's threads.
    void applicationBecameActive();
    // The streaming sessions, the activity badge or the proposals changed;
    // the person's record is followed here.
    void rowInputsChanged();
    // Loads, refreshes and thread actions that have not ended yet, cancelled
    // ones included; the clock's tick is not one. Zero once all work started
    // so far is over.
    int runningTasks() const { return m_tasks.runningCount(); }

    // --- Parts the views drive -------------------------------------------------------

    ShellSidebarSearch &search() { return *m_search; }
    WyrleSwitcher &switcher() { return *m_switcher; }
    // The account item's way to the settings (the switcher has its own).
    void openSettings(AnalyticsEntryPoint entryPoint) { m_deps.onOpenSettings(entryPoint); }

    // --- Inputs and state ------------------------------------------------------

    // The user's wyrles in display order.
    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    void setWyrles(QList<Wyrle> wyrles);
    // Archived threads loaded for the selected wyrle, each as its newest known
    // copy; kept across wyrle changes (the rows show only the selected wyrle's).
    const QList<Thread> &archivedThreads() const { return m_archivedThreads; }
    void setArchivedThreads(QList<Thread> threads);
    // The "Archived" section expanded by the user.
    bool showsArchived() const { return m_showsArchived; }
    void setShowsArchived(bool shows);
    // The wyrle whose archived load ended, with or without success.
    const std::optional<QString> &archivedLoadEndedWyrleId() const { return m_archivedLoadEndedWyrleId; }
    void setArchivedLoadEndedWyrleId(std::optional<QString> wyrleId);
    // Drive the rename sheet and the delete confirmation. A replaced or
    // cleared target whose attempt is still open is reported as cancelled.
    const std::optional<ThreadActionTarget> &renamingThread() const { return m_renamingThread; }
    void setRenamingThread(std::optional<ThreadActionTarget> target);
    const std::optional<ThreadActionTarget> &deletingThread() const { return m_deletingThread; }
    void setDeletingThread(std::optional<ThreadActionTarget> target);
    // Threads whose archive-or-unarchive, rename or delete request is in flight.
    const QSet<QString> &archiveRequestIds() const { return m_archiveRequestIds; }
    const QSet<QString> &renameRequestIds() const { return m_renameRequestIds; }
    const QSet<QString> &deleteRequestIds() const { return m_deleteRequestIds; }
    // The time the rows' time-based texts are worked out for; moves every 30 s.
    const QDateTime &now() const { return m_now; }
    // The search field's filter over threads; empty while no filter is active.
    void setThreadSearchFilter(ShellSidebarThreadFilter filter);
    bool hasThreadSearchFilter() const { return bool(m_searchFilter); }

    // --- Derived values ---------------------------------------------------------

    // The selected wyrle among wyrles.
    std::optional<Wyrle> currentWyrle() const;
    // The "Threads" section.
    QList<ShellSidebarThreadRow> threadRows() const;
    // The "Archived" section (shown only when not empty).
    QList<Thread> archivedRows() const;
    // Expanded while a search filter is active, else as the user left it.
    bool isArchivedExpanded() const;
    // The title a row shows: the discussed proposal's, the thread's, or "Untitled".
    QString rowTitle(const Thread &thread) const;
    // The current wyrle's list is loaded and the exporter can copy the thread.
    bool canCopyThreadMarkdown(const Thread &thread) const;
    // Any live conversation waits for the user (the Activity row's mark).
    bool hasWaitingConversation() const;
    // The delete confirmation's title and message.
    QString deleteConfirmationTitle(const Thread &thread) const;
    QString deleteConfirmationMessage() const;

    // --- Selection ------------------------------------------------------------------

    // The item highlighted in every list of the column.
    std::optional<ShellSidebarItem> sidebarSelection() const;
    // Navigates to the item and reports the surface it led to with the entry point.
    void setSidebarSelection(const ShellSidebarItem &item, AnalyticsEntryPoint entryPoint);
    // A list's selection: a cleared one changes nothing; the entry point is the sidebar.
    void listSelectionChanged(const std::optional<ShellSidebarItem> &item);

    // --- Thread actions ------------------------------------------------------------

    // Row menu entries; each starts its analytics attempt.
    void copyThreadAsMarkdown(const Thread &thread);
    void beginArchiveChange(const Thread &thread, bool archive);
    // Shows the rename sheet, or the delete confirmation.
    void beginRename(const Thread &thread);
    void beginDelete(const Thread &thread);
    // The starts of the requests, with attempts made here or elsewhere.
    void setArchived(bool archive, const Thread &thread, const FeatureAttempt &attempt);
    void commitRename(const ThreadActionTarget &target, const QString &title);
    void commitDelete(const ThreadActionTarget &target);
    // Runs the action the shell handed over, once, after emptying its binding.
    void performThreadAction();

    // --- Thread lists ----------------------------------------------------------------

    // The first load of a wyrle's threads: the store's cached list at once,
    // then a quiet refresh or a load.
    QCoro::Task<void> loadWyrleThreads(QString wyrleId, CancellationToken token = {});
    // Replaces the one background refresh.
    void startBackgroundThreadRefresh(const QString &wyrleId);
    // A fenced refresh of the active list.
    QCoro::Task<void> refreshThreads(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    QCoro::Task<void> refreshThreadsAndArchive(QString wyrleId, CancellationToken token = {});
    QCoro::Task<void> loadArchivedThreads(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    // A background refresh when the store lists threads the sidebar lacks.
    void refreshIfStoreHasNewThreads();
    // Takes the store's cached list of the wyrle, when it has one.
    void adoptStoreThreads(const QString &wyrleId);
    // Folds a thread from elsewhere into the lists; false when it is older
    // than the copy kept.
    bool upsertUpdatedThread(const Thread &thread);
    // Replaces the thread in both lists, in the place that shows it and as
    // the app's selected thread.
    void applyUpdatedThread(const Thread &thread);

Q_SIGNALS:
    void changed(ShellSidebarModel::Field field);

private:
    friend class ShellSidebarThreadLoading;
    friend class ShellSidebarThreadActions;

    void selectedWyrleChanged();
    void restartWyrleTasks();
    ConversationActivity::ThreadContext threadContext() const;
    ShellSidebarUnfilteredRows::Inputs unfilteredRowInputs() const;
    QList<ShellSidebarThreadRow> rowsPassing(const ShellSidebarThreadFilter &filter) const;
    QList<Thread> archivedRowsPassing(const ShellSidebarThreadFilter &filter) const;
    // Keeps the live turns' starts that the listed threads do not show yet:
    // a turn's session may end before the list is fetched again.
    void noteUnlistedMessages();
    // Made once the state they read exists; see ShellSidebarParts.cpp.
    std::unique_ptr<ShellSidebarSearch> makeSearch();
    std::unique_ptr<WyrleSwitcher> makeSwitcher();
    void wireParts();
    QString agentNameForThread(const QString &threadId) const;
    void openThreadRow(const QString &threadId, AnalyticsEntryPoint entryPoint);
    // Runs the operation for the wyrle selected now, after this call.
    void runForSelectedWyrle(std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> operation);
    void setRequestIds(QSet<QString> &set, QSet<QString> value);
    void printLine(const QString &line) const;

    FieldNotifier<ShellSidebarModel, Field> m_notifier{*this, &ShellSidebarModel::changed};
    Dependencies m_deps;
    std::unique_ptr<ShellSidebarThreadLoading> m_loading;
    std::unique_ptr<ShellSidebarThreadActions> m_actions;

    QList<Wyrle> m_wyrles;
    QList<Thread> m_archivedThreads;
    bool m_showsArchived = false;
    std::optional<QString> m_archivedLoadEndedWyrleId;
    std::optional<ThreadActionTarget> m_renamingThread;
    std::optional<ThreadActionTarget> m_deletingThread;
    ReplacedAttemptCanceller m_renameAttempts;
    ReplacedAttemptCanceller m_deleteAttempts;
    QSet<QString> m_archiveRequestIds;
    QSet<QString> m_renameRequestIds;
    QSet<QString> m_deleteRequestIds;
    QDateTime m_now;
    ShellSidebarThreadFilter m_searchFilter;
    // Thread id to the newest live turn start its listed copy does not show.
    QHash<QString, QDateTime> m_unlistedMessageAt;
    // Asked for by the const derived values.
    mutable ShellSidebarUnfilteredRows m_unfilteredRows;

    bool m_shown = false;
    std::optional<QString> m_seenWyrleId;
    TaskHandle m_wyrleThreadsTask;
    TaskHandle m_archivedTask;
    TaskHandle m_backgroundRefresh;
    TaskGroup m_tasks;
    // Apart from m_tasks, which then tells the work alone.
    TaskGroup m_clockTick;

    std::unique_ptr<ShellSidebarSearch> m_search;
    std::unique_ptr<WyrleSwitcher> m_switcher;
};

} // namespace quorell
