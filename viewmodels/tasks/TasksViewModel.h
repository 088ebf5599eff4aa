#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/tasks/TaskSort.h"
#include "viewmodels/tasks/TaskCalendar.h"
#include "viewmodels/tasks/TaskGrouping.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class ChatStreamingManager;
class Clock;
class NotificationBus;
class RoleService;
class TaskService;
class TasksViewModel;
class ThreadService;
class UserDefaults;

// Posted after every change of a task that the backend confirmed; object is
// the list that made it, so that it can ignore its own post.
struct TasksDidChange
{
    static constexpr QLatin1StringView name{"tasksDidChange"};
    const TasksViewModel *object = nullptr;
};

// The tasks of one wyrle, or the signed-in user's tasks across wyrles, behind
// the tasks page and the task views it shows. Everything outside (the
// backend, the clock, the calendar, agents and turns) comes
// through Dependencies. The list lives inside one account's content and goes
// with it, so every request goes for that one user and a reply that lands
// after the list went changes nothing. Mutations run one after another through
// the operation queue; a load applies only while no newer load started and
// nothing changed the list locally.
// One message shows at a time: each reported error counts itself first, and
// work that began before that count neither clears nor replaces it. Main
// thread only.
class TasksViewModel final : public QObject
{
    Q_OBJECT

public:
    using Handoff = TaskHandoff;
    using Calendar = TaskCalendar;
    using PinClassification = TaskPinClassification;
    using Group = TaskListGroup;
    using GroupedTasks = TaskListGroupedTasks;

    // Which tasks an instance shows, fixed at construction.
    class Scope
    {
    public:
        static Scope wyrle(QString wyrleId) { return Scope{std::move(wyrleId)}; }
        static Scope onMe() { return Scope{std::nullopt}; }

        bool isOnMe() const { return !m_wyrleId.has_value(); }
        // The wyrle's id; none for the user's own tasks.
        const std::optional<QString> &wyrleId() const { return m_wyrleId; }

        friend bool operator==(const Scope &, const Scope &) = default;

    private:
        explicit Scope(std::optional<QString> wyrleId)
            : m_wyrleId(std::move(wyrleId))
        {
        }

        std::optional<QString> m_wyrleId;
    };

    // The agents that can lead a task: one shown first with its reason, then
    // the wyrle's others in the wyrle's order.
    struct LeadChoices
    {
        struct Marked
        {
            enum class Reason { lead, lastUsed };

            Role agent{};
            Reason reason{Reason::lead};

            friend bool operator==(const Marked &, const Marked &) = default;
        };

        std::optional<Marked> marked{};
        QList<Role> others{};

        bool isEmpty() const { return !marked && others.isEmpty(); }

        friend bool operator==(const LeadChoices &, const LeadChoices &) = default;
    };

    // Everything the list reaches outside itself. "account" is the user the
    // list is made for.
    struct Dependencies
    {
        std::function<QCoro::Task<QList<TaskItem>>(Scope scope, QString account, CancellationToken token)> loadTasks;
        std::function<QCoro::Task<void>(Scope scope, QString account, CancellationToken token)> gatherTasks;
        std::function<QCoro::Task<TaskItem>(NewTask task, QString idempotencyKey, QString account,
            CancellationToken token)>
            createTask;
        std::function<QCoro::Task<TaskItem>(QString taskId, TaskChange change, QString account,
            CancellationToken token)>
            updateTask;
        std::function<QCoro::Task<TaskPin>(QString taskId, TaskPinRequest pin, QString account,
            CancellationToken token)>
            putPin;
        std::function<QCoro::Task<TaskItem>(QString taskId, TaskDueChange change, QString account,
            CancellationToken token)>
            setDue;
        std::function<QCoro::Task<TaskReminder>(QString taskId, TaskReminderRequest reminder, QString account,
            CancellationToken token)>
            putReminder;
        std::function<QCoro::Task<void>(QString taskId, QString account, CancellationToken token)> deleteReminder;
        std::function<QCoro::Task<void>(QString taskId, QString account, CancellationToken token)> deletePin;
        std::function<QCoro::Task<TaskPinReviewResponse>(TaskPinReviewRequest review, QString account,
            CancellationToken token)>
            reviewPins;
        std::function<QDateTime()> now;
        std::function<Calendar()> calendar;
        // The backend's state of a turn, followed to the turn that continues
        // it; none when it failed or was cancelled.
        std::function<QCoro::Task<std::optional<Handoff>>(QString turnId, std::optional<QString> account,
            CancellationToken token)>
            turnHandoff;
        // The state of a turn streaming in this app; none when it is not.
        std::function<std::optional<Handoff>(const QString &turnId, const QString &threadId)> liveHandoff;
        // The user of the content the list is made in, for its whole life.
        QString accountId;
        std::function<QCoro::Task<Thread>(QString threadId, std::optional<QString> account, CancellationToken token)>
            getThread;
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadAgents;
        std::function<QCoro::Task<Thread>(QString text, QString wyrleId, std::optional<QString> agentId,
            std::optional<QString> account, CancellationToken token)>
            createThread;
        // The id of the turn the send started; none when it started none.
        std::function<QCoro::Task<std::optional<QString>>(Thread thread, QString text, std::optional<Role> agent,
            CancellationToken token)>
            startTurn;
        // Whether the user has no AI connection through which agents answer.
        std::function<bool()> agentSendsBlocked;
        // Waits on the injected clock: the page's loops sleep through it.
        std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancellationToken token)> sleep;
    };

    // The title and idempotency key of the last add.
    struct AddAttempt
    {
        QString title{};
        QString key{};

        friend bool operator==(const AddAttempt &, const AddAttempt &) = default;
    };

    // A cell an operation sets when its result was applied; its caller reads
    // it after awaiting the operation.
    using SharedFlag = std::shared_ptr<bool>;
    static SharedFlag makeFlag() { return std::make_shared<bool>(false); }

    // One step of the operation queue or of a save.
    using Operation = std::function<QCoro::Task<void>(CancellationToken token)>;

    // Nothing is loaded until a view asks.
    TasksViewModel(Scope scope, Dependencies dependencies, NotificationBus &bus, QObject *parent = nullptr);
    ~TasksViewModel() override;

    enum class Field {
        tasks,
        hasLoaded,
        savingTaskIds,
        isAdding,
        labelFilter,
        errorMessage,
        serverHandoffs,
        liveHandoffs,
        agentsByWyrle,
        agentLoadFailedWyrleIds,
        dueSheetTaskId,
    };

    const Scope &scope() const { return m_scope; }
    const QList<TaskItem> &tasks() const { return m_tasks; }
    bool hasLoaded() const { return m_hasLoaded; }
    const QSet<QString> &savingTaskIds() const { return m_savingTaskIds; }
    bool isAdding() const { return m_isAdding; }
    const std::optional<QString> &labelFilter() const { return m_labelFilter; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QHash<QString, Handoff> &serverHandoffs() const { return m_serverHandoffs; }
    const QHash<QString, Handoff> &liveHandoffs() const { return m_liveHandoffs; }
    const QHash<QString, QList<Role>> &agentsByWyrle() const { return m_agentsByWyrle; }
    const QSet<QString> &agentLoadFailedWyrleIds() const { return m_agentLoadFailedWyrleIds; }
    const std::optional<QString> &dueSheetTaskId() const { return m_dueSheetTaskId; }
    const Dependencies &dependencies() const { return m_dependencies; }

    // What the views set.
    void setLabelFilter(const std::optional<QString> &label);

    // TasksViewModel.cpp: the list, its queue and how it stays fresh.
    // Sets applied when the loaded list replaced the old one.
    QCoro::Task<void> load(SharedFlag applied, CancellationToken token = {});
    // Runs operation once everything enqueued before it has finished, and
    // returns when it has finished.
    QCoro::Task<void> enqueue(Operation operation, CancellationToken token = {});
    // Loads the list through the queue, then the hand-off states of the
    // loaded tasks.
    QCoro::Task<void> reload(CancellationToken token = {});
    // One save of one task, none while another save of it runs.
    QCoro::Task<void> performSave(QString taskId, Operation operation, CancellationToken token = {});
    // A silent reload that steps aside while anything else goes on.
    QCoro::Task<void> periodicRefresh(CancellationToken token = {});
    // Reloads once idle when a pin review left tasks unconfirmed.
    QCoro::Task<void> revalidateReviewsIfIdle(CancellationToken token = {});
    // Asks the backend to gather new tasks from the connected apps, then
    // reloads.
    QCoro::Task<void> gatherFromConnectedApps(CancellationToken token = {});
    // While the tasks page shows: every interval, the revalidation a pin
    // review left pending, or else a periodic refresh. Sleeps first.
    static constexpr std::chrono::seconds refreshInterval{30};
    void startRefreshLoop();
    void stopRefreshLoop();

    // What the list and the board show (the groups, the pins of each
    // period, the board's columns), computed afresh from tasks, the label
    // filter and the hand-off states at each call on it, with pins
    // classified now. It reads this list: use it at once.
    TaskListSource listing() const;

    // TasksPins.cpp: pins for today or this week, and the review of day
    // pins that ran out. At (by default now) decides how a pin shows.
    PinClassification pinClassification(const TaskItem &task, std::optional<QDateTime> at = std::nullopt) const;
    // True when the pin was set and applied; false at once for a finished
    // task or one already saving.
    QCoro::Task<bool> pin(TaskItem task, TaskPinPeriod period, CancellationToken token = {});
    // True when the pin was removed and applied; false at once without a pin.
    QCoro::Task<bool> unpin(TaskItem task, CancellationToken token = {});
    // Keeps (until the end of today) or clears the day pins of tasks that
    // still wait for review; the ids whose pin the backend changed and this
    // list applied.
    QCoro::Task<QSet<QString>> reviewPinnedTasks(QList<TaskItem> tasks, TaskPinReviewAction action,
        CancellationToken token = {});
    static constexpr int reviewBatchSize = 200;

    // Agents and hand-offs. A hand-off turn of an open task is followed
    // until the backend reports it finished or ended; a live session on this
    // computer wins over the backend's last word while it streams.

    // TasksDependenciesLive.cpp: the record over the app's services.
    struct LiveServices
    {
        TaskService &tasks;
        // The user of the content the page is made in.
        QString accountId;
        RoleService &roles;
        // The signed-in account's thread service; none while signed out.
        std::function<OptionalRef<ThreadService>()> accountThreads;
        ChatStreamingManager &streaming;
        // The readiness store's answer: whether agents can answer the user.
        std::function<bool()> agentSendsBlocked;
        // Where the agent last used for a new thread of a wyrle is kept.
        const UserDefaults &defaults;
        Clock &clock;
    };
    static Dependencies liveDependencies(const LiveServices &services);

    // TasksHandoffs.cpp.
    // The hand-off state to show for task; none for a finished task or one
    // never handed off.
    std::optional<Handoff> handoff(const TaskItem &task) const;
    void refreshLiveHandoffs();
    // Asks the backend about the hand-off turns that can still change; only
    // the newest refresh publishes.
    QCoro::Task<void> refreshServerHandoffs(CancellationToken token = {});
    // Whether some open task's hand-off can only be learnt from the backend
    // and can still change.
    bool hasPollableHandoffs() const;
    // Every 15 seconds, the first after 15, a server refresh while
    // hasPollableHandoffs; until stopped or the list goes.
    void startHandoffPoll();
    void stopHandoffPoll();
    // None while the task's wyrle's agents are not loaded; empty choices
    // for a task without a wyrle.
    std::optional<LeadChoices> leadChoices(const TaskItem &task) const;
    // The agent most recently handed work in the wyrle, by the backend's
    // hand-off time text; the earlier task wins a tie.
    std::optional<QString> lastUsedAgentId(const QString &wyrleId) const;
    // Sorted, without repeats.
    QStringList openTaskWyrleIds() const;
    // Loads the agents of the open tasks' wyrles one after another: those
    // not loaded yet, or all with force. A failure marks its wyrle.
    QCoro::Task<void> loadLeadAgents(bool force, CancellationToken token = {});

    // TasksAgents.cpp. Nothing happens for a task whose thread is another
    // member's, or while a save of the task runs.
    enum class DoItOutcome { none, leadSet, started };
    // The thread the page opens: the task's, or a new one that starts with
    // a message asking to talk the task through.
    QCoro::Task<std::optional<Thread>> talkThrough(TaskItem task, CancellationToken token = {});
    // Whether the task now has agent as its lead.
    QCoro::Task<bool> setLead(TaskItem task, Role agent, CancellationToken token = {});
    // Makes agent the lead, starts its turn in the task's thread and
    // records the turn as the task's hand-off.
    QCoro::Task<DoItOutcome> doIt(TaskItem task, Role agent, CancellationToken token = {});

    // Changes of single tasks: edits, due dates, reminders and adding. Each
    // request waits its turn in the queue; a save of a task is refused while
    // another one of it runs. The list keeps its own pins and reminders: an
    // answer's are taken only where the change is about them.

    // TasksEdits.cpp. Whether the task was changed. A finished task loses
    // its pin at once, before the backend answers; a refusal puts the
    // backend's copy back.
    QCoro::Task<bool> markDone(TaskItem task, CancellationToken token = {});
    QCoro::Task<bool> close(TaskItem task, CancellationToken token = {});
    // status is "done" or "closed".
    QCoro::Task<bool> setStatus(TaskItem task, QString status, CancellationToken token = {});
    // Whether the backend returned the task changed.
    QCoro::Task<bool> reopen(TaskItem task, CancellationToken token = {});
    // A finished task moved to a column is reopened there; a move to the
    // column an unfinished task stands in sends nothing and gives false.
    QCoro::Task<bool> move(TaskItem task, TaskStage target, CancellationToken token = {});
    // title is sent as given, untrimmed.
    QCoro::Task<bool> rename(TaskItem task, QString title, CancellationToken token = {});
    // Sends change and shows the backend's answer; none when it was not
    // sent or failed. Holds no save of the task: its callers do.
    QCoro::Task<std::optional<TaskItem>> applyChange(TaskItem task, TaskChange change, CancellationToken token = {});

    // TasksDue.cpp. Whether the change was applied. No day clears the due
    // date, and the reminder with it.
    QCoro::Task<bool> changeDueDate(TaskItem task, std::optional<TaskDueDate> dueDate, std::optional<QString> dueTime,
        CancellationToken token = {});
    // A preset or a moment sets the reminder in the calendar's zone; neither
    // removes it.
    QCoro::Task<bool> setReminder(TaskItem task, std::optional<TaskReminderPreset> preset, std::optional<QDateTime> at,
        CancellationToken token = {});
    // The tasks page asks the panel of one task to open its due-date sheet.
    void requestDueSheet(const QString &taskId);
    // Whether the panel of taskId is asked to open its sheet; the request
    // is used up by the first panel that takes it.
    bool takeDueSheetRequest(const QString &taskId);

    // TasksAdding.cpp. Adds the typed title, cleaned up, to the front of the
    // wyrle's list: the created task's id once it is listed; none for the
    // user's own tasks, a blank title, while another add runs or when the
    // creation failed. A retry of the same title sends the same idempotency
    // key.
    QCoro::Task<std::optional<QString>> addTask(QString typedTitle, CancellationToken token = {});
    // Every change of the new-task field: a different title drops the key
    // of the failed add.
    void newTaskTitleChanged(const QString &text);

Q_SIGNALS:
    void changed(TasksViewModel::Field field);

private:
    // The loaded list replaces the old one; tasks finished here meanwhile
    // keep no pin.
    void applyLoadedTasks(QList<TaskItem> loaded);
    // Counts the error first, then shows its message.
    void reportError(QString message);
    void postTasksDidChange();
    // Starts a revalidation when a pin review left one pending.
    void triggerRevalidation();
    // TasksPins.cpp: stores pin on the task with that id, if listed, so that
    // a load in flight does not overwrite it.
    void applyPin(std::optional<TaskPin> pin, const QString &taskId);
    QCoro::Task<void> sendPin(TaskItem task, TaskPinPeriod period, SharedFlag pinned, CancellationToken token);
    QCoro::Task<void> sendUnpin(TaskItem task, SharedFlag unpinned, CancellationToken token);
    struct PinReview;
    QCoro::Task<void> sendReview(std::shared_ptr<PinReview> review, CancellationToken token);

    // Of the edits, due dates, reminders and adding: each request step runs
    // in the queue and fills the cell its operation reads afterwards.
    // A save of taskId that sends step through the queue.
    QCoro::Task<void> saveInQueue(QString taskId, Operation step, CancellationToken token);
    // The save of a status change: the pin goes at once, and no load brings
    // it back while the change is under way.
    QCoro::Task<void> statusSave(TaskItem task, QString status, SharedFlag changed, CancellationToken token);
    QCoro::Task<void> statusStep(TaskItem task, QString status, SharedFlag changed, CancellationToken token);
    // Puts back the backend's copy of one task after a failed status change.
    QCoro::Task<void> reconcileTask(QString taskId, CancellationToken token);
    QCoro::Task<void> patchStep(TaskItem task, TaskChange change, std::shared_ptr<std::optional<TaskItem>> updated,
        CancellationToken token);
    // A save of task that sends change; whether the backend returned it.
    QCoro::Task<bool> saveChange(TaskItem task, TaskChange change, CancellationToken token);
    QCoro::Task<void> patchSave(TaskItem task, TaskChange change, SharedFlag returned, CancellationToken token);
    QCoro::Task<void> dueStep(TaskItem task, TaskDueChange change, SharedFlag changed, CancellationToken token);
    QCoro::Task<void> reminderStep(TaskItem task, std::optional<TaskReminderPreset> preset, std::optional<QDateTime> at,
        SharedFlag changed, CancellationToken token);
    QCoro::Task<void> addStep(NewTask task, QString key, std::shared_ptr<std::optional<QString>> added,
        CancellationToken token);
    // The first task with taskId.
    std::optional<TaskItem> listedTask(const QString &taskId) const;
    // Puts updated in the place of the first task with its id; whether
    // there was one.
    bool replaceListedTask(TaskItem updated);

    // Of the agents and hand-offs.
    void keepLastUsedAgentIds();
    // The task's thread, or a new one linked to it; none, with a message
    // where the user must know, when it cannot be had.
    QCoro::Task<std::optional<Thread>> openTaskThread(TaskItem task, std::optional<QString> agentId,
        CancellationToken token);
    QCoro::Task<void> talkThroughSteps(TaskItem task, std::shared_ptr<std::optional<Thread>> opened,
        CancellationToken token);
    QCoro::Task<void> setLeadStep(TaskItem task, QString agentId, std::shared_ptr<bool> led, CancellationToken token);
    QCoro::Task<void> doItSteps(TaskItem task, Role agent, std::shared_ptr<DoItOutcome> outcome,
        CancellationToken token);

    FieldNotifier<TasksViewModel, Field> m_notifier{*this, &TasksViewModel::changed};
    NotificationBus &m_bus;

    const Scope m_scope;
    QList<TaskItem> m_tasks;
    bool m_hasLoaded = false;
    QSet<QString> m_savingTaskIds;
    bool m_isAdding = false;
    std::optional<AddAttempt> m_addAttempt;
    std::optional<QString> m_labelFilter;
    std::optional<QString> m_errorMessage;
    QHash<QString, Handoff> m_serverHandoffs;
    // Turns whose state lookup came back empty; never polled again.
    QSet<QString> m_endedHandoffTurnIds;
    QHash<QString, Handoff> m_liveHandoffs;
    QHash<QString, QList<Role>> m_agentsByWyrle;
    // lastUsedAgentId of each wyrle, kept with the list: every card and row
    // of a publish asks for it, and a scan each time made a publish quadratic.
    QHash<QString, QString> m_lastUsedAgentIds;
    QSet<QString> m_agentLoadFailedWyrleIds;
    const Dependencies m_dependencies;
    // The tail of the operation queue.
    std::optional<TaskHandle> m_lastOperation;
    // Moves with every local change of tasks that a load in flight must not
    // overwrite.
    qint64 m_localMutationGeneration = 0;
    // Moves at the start of every list load.
    qint64 m_listRequestGeneration = 0;
    bool m_periodicRefreshInFlight = false;
    // A pin review left tasks unconfirmed: the next refresh revalidates.
    bool m_reviewRevalidationPending = false;
    // Tasks finished here whose pin must not come back from a load.
    QSet<QString> m_pendingTerminalTaskIds;
    // Errors reported so far: the generation of errorMessage.
    qint64 m_errorCount = 0;
    // A pin review's message shows; loads neither clear nor replace it.
    bool m_preservesReviewError = false;
    qint64 m_handoffRefreshCount = 0;
    // A one-shot request to open the due sheet of this task.
    std::optional<QString> m_dueSheetTaskId;

    // The hand-off poll while it runs.
    std::optional<TaskHandle> m_handoffPoll;

    // Queued operations and the work started and not awaited; they end with
    // the list.
    TaskGroup m_work;
    TaskHandle m_refreshLoop;
};

} // namespace quorell
