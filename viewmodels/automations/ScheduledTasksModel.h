#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/ScheduledTask.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/Binding.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AutomationChanges;
enum class AnalyticsEntryPoint;

// The screen logic of a wyrle's automations page: the wyrle's automations
// with the inactive ones on request, the detail it opens in a sheet, and the
// row actions (the switch, re-authorize, delete behind a confirmation).
// Loads may overlap: only the newest applies. The page lives inside one
// account's content and goes with it, so it reads and changes that user's
// automations only. Re-authorize and delete go through the app's AutomationChanges, one
// change of an automation at a time; the switch does not. Actions run on
// after the page went. Main thread only.
class ScheduledTasksModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { tasks, loading, loadFailed, showInactive, actionError, deleting, detailTaskId, running };
    Q_ENUM(Field)

    struct Dependencies
    {
        // Every automation of the user, in reply order.
        std::function<QCoro::Task<QList<ScheduledTask>>(bool includeInactive, QString userId, CancellationToken token)>
            loadScheduledTasks;
        std::function<QCoro::Task<void>(QString taskId, bool isActive, QString userId)> setActive;
        std::function<QCoro::Task<void>(QString taskId, QString userId)> reauthorize;
        std::function<QCoro::Task<void>(QString taskId, QString userId)> deleteTask;
        // The user of the content the page is made in; empty loads nothing.
        QString userId;
        AnalyticsService &analytics;
        AutomationChanges &changes;
    };

    // What the table, the failure view or the spinner fill the page with.
    enum class Content { progress, unavailable, table };

    // heldDetailTaskId: the host's slot for the open detail's id; without
    // it the page keeps the id itself.
    ScheduledTasksModel(Dependencies dependencies, QString wyrleId,
        std::optional<Binding<std::optional<QString>>> heldDetailTaskId = std::nullopt, QObject *parent = nullptr);
    ~ScheduledTasksModel() override;

    const QString &wyrleId() const { return m_wyrleId; }
    const QList<ScheduledTask> &tasks() const { return m_tasks; }
    // The table's rows: active ones and those switched off here since the
    // page was shown, then the other inactive ones while shown.
    QList<ScheduledTask> rows() const;
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool showInactive() const { return m_showInactive; }
    Content content() const;
    // "Show Inactive" or "Hide Inactive".
    QString showInactiveTitle() const;
    // The footer's one line, and whether it tells a failure.
    QString footerText() const;
    bool footerIsFailure() const;
    const std::optional<QString> &actionError() const { return m_actionError; }
    // A change of the automation runs somewhere in the app.
    bool isChanging(const QString &taskId) const;
    // The switch of a row: the listed task's value, else the row's own. A
    // paused automation's stays on: it tells the person's choice, and
    // "Paused" why it does not run.
    bool isActive(const QString &taskId, bool rowValue) const;
    // The first id's task, when listed.
    std::optional<ScheduledTask> task(const QStringList &ids) const;
    const std::optional<QString> &selection() const { return m_selection; }

    std::optional<QString> detailTaskId() const;
    const std::optional<ScheduledTask> &deleting() const { return m_deleting; }
    const std::optional<FeatureAttempt> &deleteAttempt() const { return m_deleteAttempt; }
    // "Delete \"<title>\"? This cannot be undone."
    QString deleteMessage() const;

    // On screen a load runs, cancelled off screen, where an open delete
    // question's attempt counts as cancelled.
    void shown();
    void hidden();
    // "Try Again", the detail's change, "Show Inactive" / "Hide Inactive".
    void reload();
    void toggleShowInactive();
    QCoro::Task<void> load(CancellationToken token = {});

    void select(std::optional<QString> taskId);
    void openDetail(const QString &taskId);
    // "Done" (inline) or a dismissal (unknown): the page's surface view.
    void closeDetail(AnalyticsEntryPoint entryPoint);
    // The sheet was dismissed by the window: closes it when still open.
    void detailDismissed();
    // The sheet's window first came on screen.
    void detailShown();
    // The detail deleted its automation: the sheet closes, reporting nothing.
    void detailDeleted();

    void setActive(const QString &taskId, bool isOn);
    void reauthorize(const QString &taskId);
    // "Delete…" of a row's menu, or the Delete command on the selection.
    void beginDelete(const QString &taskId, AnalyticsEntryPoint entryPoint);
    void deleteSelection();
    // The question's "Delete", before it closes; the question closed.
    void confirmDelete();
    void deleteQuestionClosed();

    // What still runs for the page (loads, and the reloads after changes).
    TaskGroup &work() { return m_work; }

Q_SIGNALS:
    void changed(ScheduledTasksModel::Field field);

private:
    static QCoro::Task<void> performSetActive(QPointer<ScheduledTasksModel> self, ScheduledTask task, bool isOn,
        FeatureAttempt attempt);
    static QCoro::Task<void> performReauthorize(QPointer<ScheduledTasksModel> self, ScheduledTask task,
        FeatureAttempt attempt);
    static QCoro::Task<void> performDelete(QPointer<ScheduledTasksModel> self, ScheduledTask task,
        std::optional<FeatureAttempt> attempt);
    void setDetailTaskId(std::optional<QString> taskId);
    void setDeleting(std::optional<ScheduledTask> task, std::optional<FeatureAttempt> attempt);
    void setTasks(QList<ScheduledTask> tasks);
    std::optional<ScheduledTask> listed(const QString &taskId) const;

    Dependencies m_deps;
    QString m_wyrleId;
    std::optional<Binding<std::optional<QString>>> m_heldDetailTaskId;
    std::optional<QString> m_ownDetailTaskId;
    QList<ScheduledTask> m_tasks;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_showInactive = false;
    std::optional<QString> m_actionError;
    std::optional<ScheduledTask> m_deleting;
    std::optional<FeatureAttempt> m_deleteAttempt;
    std::optional<QString> m_selection;
    // Deleted here: a load that left before the delete landed must not bring them back.
    QSet<QString> m_deletedIds;
    // Switched off here: they stay in sight, in their places, until the page
    // is left, so the loads until then fetch the inactive ones too.
    QSet<QString> m_switchedOffIds;
    quint64 m_loadGeneration = 0;
    ReplacedAttemptCanceller m_deleteCanceller;
    TaskGroup m_appearance;
    TaskGroup m_work;
    FieldNotifier<ScheduledTasksModel, Field> m_notifier{*this, &ScheduledTasksModel::changed};
};

} // namespace quorell
