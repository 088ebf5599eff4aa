#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/activity/ActivityResponse.h"
#include "models/tasks/AutomationRun.h"
#include "models/tasks/TaskItem.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"
#include "viewmodels/shell/ThreadActionTarget.h"
#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"
#include "viewmodels/threadsearch/ThreadSearchModel.h"
#include "viewmodels/workspace/WyrleOverviewAwayEntry.h"
#include "viewmodels/workspace/WyrleOverviewAwayRow.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AutomationChanges;
class Clock;

// The logic of a wyrle's overview: which threads it lists under "Still open"
// and "Earlier" with their activity, what the Earlier section shows when the
// list is empty, the open-task count and the automation runs since the last
// visit, each load applied only while it is the newest and, for the runs,
// while the same account is signed in; and what happened while the user was
// away, with the renewal of an automation whose grant ran out. The owner
// passes the threads, the last visit and the search in and performs every
// thread action. Main thread only.
class WyrleOverviewModel final : public QObject
{
    Q_OBJECT

public:
    // What the owner passes in; replaced as a whole.
    struct Inputs
    {
        Wyrle wyrle{};
        // May hold threads of other wyrles.
        QList<Thread> threads{};
        QList<Role> roles{};
        bool isLoadingRoles = false;
        std::optional<QDateTime> lastVisit{};
        bool isLoadingThreads = false;
        bool threadsLoadFailed = false;
        // Set while a search filters the threads.
        std::function<bool(const Thread &)> matchesSearch{};
        std::optional<ThreadSearchModel::Snapshot> search{};
        QList<Thread> archivedThreads{};
    };

    struct Dependencies
    {
        // The 30-second clock of the activities.
        Clock &clock;
        // The delete attempt of a row's menu.
        AnalyticsService &analytics;
        // The user of the content the overview is made in, which goes with
        // that account; empty reads nothing.
        QString userId;
        // The wyrle's tasks, for the user given.
        std::function<QCoro::Task<QList<TaskItem>>(QString wyrleId, QString userId, CancellationToken)> fetchTasks;
        // The wyrle's automation runs since a time, for the user given.
        std::function<QCoro::Task<QList<AutomationRun>>(QString wyrleId, QDateTime since, QString userId,
            CancellationToken)>
            fetchRuns;
        // Refreshes the shared proposal cards of a shared wyrle; never fails.
        std::function<QCoro::Task<void>(QString wyrleId, CancellationToken)> refreshProposals;
        // A thread's activity from its summary and live session, given the
        // rest of what decides it (ConversationActivity::forThread).
        std::function<std::optional<ConversationActivity>(const Thread &, const ConversationActivity::ThreadContext &)>
            threadActivity;
        // Every live session's activity at a time (currentConversationActivities).
        std::function<QHash<QString, ConversationActivity>(const QDateTime &)> liveActivities;
        // This computer's local agent id while its agents are off, else none.
        std::function<std::optional<QString>()> switchedOffLocalAgentId;
        std::function<QList<ActivityAgentReply>()> unreadReplies;
        // The thread on screen, if any.
        std::function<std::optional<QString>()> visibleThreadId;
        // Threads with an unsent draft or queued message.
        std::function<QSet<QString>()> draftThreadIds;
        std::function<bool()> agentSendsBlocked;
        // The app-wide guard of changes to automations.
        AutomationChanges &automationChanges;
        AccessibilityAnnouncer &announcer;
        // Renews an automation's grant for the user given (none: whoever is
        // signed in); the reply is not read.
        std::function<QCoro::Task<void>(QString taskId, std::optional<QString> userId)> renewAutomation;
        // Loads a thread the page does not list and makes it the thread to
        // open (carrying the wyrle id when it has none), unless the user
        // navigated or signed out meanwhile. True when the load failed and
        // nothing came in between.
        std::function<QCoro::Task<bool>(QString threadId, QString wyrleId)> openUnlistedThread;
    };

    struct ThreadEntry
    {
        SharedThread thread;
        std::optional<ConversationActivity> activity;
    };

    // What the Earlier section shows.
    enum class EarlierState {
        loadFailed,
        loading,
        // The earlier list, which may be empty (then nothing shows).
        threads,
        // The wyrle has no thread: the ask box, the hint or nothing.
        askBox,
        noThreadsYet,
        nothing
    };

    enum class Field {
        inputs,
        // Only the agents or whether they load: the new thread's composer
        // reads them, no row does.
        roles,
        now,
        runningActivity,
        automationRuns,
        openTaskCount,
        tasksLoadFailed,
        sources,
        threadToDelete,
        // Renewals in flight or failed, here or anywhere in the app.
        renewals,
        detailTaskId
    };
    Q_ENUM(Field)

    static constexpr std::chrono::seconds clockInterval{30};

    WyrleOverviewModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    ~WyrleOverviewModel() override;

    const Inputs &inputs() const { return m_inputs; }
    // A new wyrle reloads the task count and the proposals; a new wyrle or
    // last visit reloads the runs from empty (while shown). Inputs the same
    // as before (their thread lists shared, no search) change nothing and
    // notify nothing.
    void setInputs(Inputs inputs);

    // --- Intents ---------------------------------------------------------------

    // Starts the keyed loads, the clock and the activity snapshot.
    void shown();
    // Cancels the keyed loads and the clock; loads started otherwise go on.
    void hidden();
    // The tasks changed anywhere: counted again, the count kept meanwhile.
    void tasksDidChange();
    // The change feed moved on: the runs load again without emptying.
    void changeFeedRevisionChanged();
    // The streaming manager changed: a new snapshot when it differs.
    void streamingChanged();
    // Unread replies, drafts, the thread on screen, agent readiness or the
    // shared proposals' titles changed.
    void sourcesChanged();
    // "Try again" of the Tasks section.
    void retryTasks();

    // --- Deleting from a row's menu --------------------------------------------------

    // The thread whose confirmation is up, with its open attempt.
    const std::optional<ThreadActionTarget> &threadToDelete() const { return m_threadToDelete; }
    // Opens the attempt and asks for the confirmation.
    void beginDelete(const Thread &thread);
    // "Delete" in the confirmation: the attempt is committed and the target
    // goes to the owner, who deletes and reports the outcome; none when no
    // confirmation is up.
    std::optional<ThreadActionTarget> confirmDelete();
    // The confirmation closed; an uncommitted attempt is reported as cancelled.
    void dismissDelete();
    QString deleteConfirmationTitle() const;
    QString deleteConfirmationMessage() const;

    // --- While you were away ---------------------------------------------------------

    // The entries, worked out at each call.
    QList<WyrleOverviewAwayEntry> awayEntries() const;
    WyrleOverviewAwayRow awayRow(const WyrleOverviewAwayEntry &entry, const QLocale &locale,
        const QTimeZone &zone) const;
    // The row was pressed: its thread or the automation's detail opens, or
    // the automation is renewed.
    void activateAwayEntry(const WyrleOverviewAwayEntry &entry);
    // Starts the renewal on the next turn of the event loop; one at a time
    // per automation, app-wide.
    void renew(const AutomationRun &run);
    const QSet<QString> &renewingTaskIds() const { return m_renewingTaskIds; }
    const QSet<QString> &renewFailedTaskIds() const { return m_renewFailedTaskIds; }
    // The automation whose detail is shown.
    const std::optional<QString> &detailTaskId() const { return m_detailTaskId; }
    // "Done" (inline) or another way of closing (unknown).
    void closeAutomationDetail(AnalyticsEntryPoint entryPoint);

    // --- State -------------------------------------------------------------------

    const QDateTime &now() const { return m_now; }
    const QHash<QString, ConversationActivity> &runningActivity() const { return m_runningActivity; }
    const QList<AutomationRun> &automationRuns() const { return m_automationRuns; }
    const std::optional<qint64> &openTaskCount() const { return m_openTaskCount; }
    bool tasksLoadFailed() const { return m_tasksLoadFailed; }

    // --- Derived, worked out at each call -----------------------------------------

    // The wyrle's own threads in the owner's order, none archived here or in
    // its newer copy among the archived threads; worked out with the inputs.
    const QList<Thread> &visibleThreads() const { return m_visibleThreads; }
    // Unread replies of this wyrle, the thread on screen left out.
    QList<ActivityAgentReply> unreadRepliesHere() const;
    // Matching visible threads, newest first, split by their activity: the
    // still open ones and the earlier ones, worked out in one pass.
    QPair<QList<ThreadEntry>, QList<ThreadEntry>> threadSections() const;
    QList<ThreadEntry> stillOpen() const;
    QList<ThreadEntry> earlier() const;
    std::optional<ConversationActivity> threadActivity(const Thread &thread) const;
    // Archived threads of the wyrle the search accepts.
    QList<Thread> archivedMatches() const;
    bool showsNoMatch() const;
    EarlierState earlierState() const;
    // The unread replies since the last visit, on a listed thread.
    QList<ActivityAgentReply> awayReplies() const;
    bool hasAwayContent() const;
    bool showsTasksSection() const;
    // "1 open task", "N open tasks".
    QString openTasksTitle() const;

Q_SIGNALS:
    void changed(WyrleOverviewModel::Field field);
    void openThreadRequested(const Thread &thread);
    void openAutomationsRequested();

private:
    // The visible threads, and those of them the search accepts, newest first.
    void listThreads();
    // What a thread's activity is worked out against, the same for every thread.
    ConversationActivity::ThreadContext threadContext() const;
    void startKeyedTaskLoad();
    void startKeyedRunsLoad();
    void startProposalsRefresh();
    // The time read anew, and the live activities with it.
    void tick();
    void refreshActivities(const QDateTime &at);
    QCoro::Task<void> loadOpenTaskCount(CancellationToken token);
    QCoro::Task<void> loadAutomationRuns(bool reset, CancellationToken token);
    // A listed thread opens at once; another is loaded first; without a
    // thread, or when the load fails, the automations open.
    void openRunThread(const std::optional<QString> &threadId);
    QCoro::Task<void> performRenewal(AutomationRun run);
    QCoro::Task<void> loadRunThread(QString threadId);

    FieldNotifier<WyrleOverviewModel, Field> m_notifier{*this, &WyrleOverviewModel::changed};
    Dependencies m_deps;
    Inputs m_inputs;
    QList<Thread> m_visibleThreads;
    QList<SharedThread> m_listedThreads;
    bool m_shown = false;

    QDateTime m_now;
    QHash<QString, ConversationActivity> m_runningActivity;
    QList<AutomationRun> m_automationRuns;
    quint64 m_automationRunsLoads = 0;
    std::optional<qint64> m_openTaskCount;
    bool m_tasksLoadFailed = false;
    quint64 m_openTaskCountLoads = 0;

    QSet<QString> m_renewingTaskIds;
    QSet<QString> m_renewFailedTaskIds;
    std::optional<QString> m_detailTaskId;

    std::optional<ThreadActionTarget> m_threadToDelete;
    ReplacedAttemptCanceller m_deleteCanceller;

    TaskHandle m_taskCountTask;
    TaskHandle m_runsTask;
    TaskHandle m_proposalsTask;
    TaskHandle m_clockTask;
    // Loads no key owns (notifications, retries): a newer one drops their
    // answers by its generation; they end with the model.
    TaskGroup m_loads;
};

} // namespace quorell
