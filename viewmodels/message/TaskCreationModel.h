#pragma once

#include "base/error/AreaError.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/CreateTaskDraft.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"
#include "viewmodels/tasks/CreateTasksSubmission.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class NotificationBus;

// The alert shown once tasks were created from a message; a new id for
// every notice.
struct TaskActionNotice
{
    QUuid id{};
    QString title{};
    QString message{};

    bool operator==(const TaskActionNotice &) const = default;
};

// The bubble's host offers no task creation.
class TaskActionUnavailableError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("TaskActionUnavailableError"); }
    QString message() const override { return QStringLiteral("Task creation is unavailable."); }
};

// Task creation from one message: whether its drafts are being reviewed,
// the create handler the review calls (analytics, the refresh notification
// and the thread-list refresh), and the result notice, due only once the
// review has ended.
class TaskCreationModel final : public QObject
{
    Q_OBJECT

public:
    using OnCreateTasks = std::function<QCoro::Task<CreateTasksFromSourceResponse>(QList<CreateTaskDraft>)>;

    struct Dependencies
    {
        AnalyticsService &analytics;
        NotificationBus &bus;
        // ThreadService::requestThreadListRefresh of the signed-in account.
        std::function<void(std::optional<QString> wyrleId, std::optional<QString> threadId)> requestThreadListRefresh;
    };

    explicit TaskCreationModel(Dependencies dependencies, QObject *parent = nullptr);
    // An attempt still open ends as cancelled.
    ~TaskCreationModel() override;

    // onCreateTasks is empty when the host offers no task creation.
    void setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks);
    const MessageBubbleViewModel &message() const { return m_message; }

    // The Create as Tasks action: opens an analytics attempt and the review.
    void startCreatingTasks();

    bool isReviewingTasks() const { return m_isReviewingTasks; }
    void setReviewingTasks(bool reviewing);
    const std::optional<FeatureAttempt> &createTasksAttempt() const { return m_createTasksAttempt; }
    const std::optional<TaskActionNotice> &taskActionNotice() const { return m_taskActionNotice; }
    const std::optional<TaskActionNotice> &pendingTaskActionNotice() const { return m_pendingTaskActionNotice; }
    // The person closed the result alert.
    void dismissTaskActionNotice();

    // The create handler: the response, or the error the review shows.
    QCoro::Task<CreateTasksFromSourceResponse> createTasks(QList<CreateTaskDraft> drafts);
    // createTasks for the review sheet; unavailable once the model has gone.
    CreateTasksSubmission::OnCreate reviewCreate();

    enum class Field { isReviewingTasks, taskActionNotice, pendingTaskActionNotice };

Q_SIGNALS:
    void changed(TaskCreationModel::Field field);

private:
    void setCreateTasksAttempt(const std::optional<FeatureAttempt> &attempt);

    FieldNotifier<TaskCreationModel, Field> m_notifier{*this, &TaskCreationModel::changed};
    Dependencies m_deps;
    MessageBubbleViewModel m_message;
    OnCreateTasks m_onCreateTasks;
    bool m_isReviewingTasks = false;
    std::optional<FeatureAttempt> m_createTasksAttempt;
    std::optional<TaskActionNotice> m_taskActionNotice;
    std::optional<TaskActionNotice> m_pendingTaskActionNotice;
    ReplacedAttemptCanceller m_attemptCanceller;
};

} // namespace quorell
