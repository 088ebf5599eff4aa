#pragma once

#include "base/error/AreaError.h"
#include "models/tasks/CreateTaskDraft.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "services/analytics/AttemptVocabulary.h"
#include "ui/shell/PresentedDialog.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class AnalyticsService;
class CreateTasksReviewSheet;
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

// Task creation from one message bubble: the review sheet while reviewing,
// the create handler it calls (analytics, the refresh notification and the
// thread-list refresh), and the result alert, shown only once the sheet has
// gone. The bubble makes one, as its child, and keeps its inputs current.
class TaskCreationPresentation final : public QObject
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

    // host: the bubble; the sheet and the alert are shown over its window.
    TaskCreationPresentation(Dependencies dependencies, QWidget &host);
    ~TaskCreationPresentation() override;

    // onCreateTasks is empty when the host offers no task creation.
    void setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks);

    // The Create as Tasks action: opens an analytics attempt and the review.
    void startCreatingTasks();

    bool isReviewingTasks() const { return m_isReviewingTasks; }
    void setReviewingTasks(bool reviewing);
    const std::optional<FeatureAttempt> &createTasksAttempt() const { return m_createTasksAttempt; }
    const std::optional<TaskActionNotice> &taskActionNotice() const { return m_taskActionNotice; }
    const std::optional<TaskActionNotice> &pendingTaskActionNotice() const { return m_pendingTaskActionNotice; }

    // The sheet's create handler: the response, or the error the sheet shows.
    QCoro::Task<CreateTasksFromSourceResponse> createTasks(QList<CreateTaskDraft> drafts);

    // The review sheet and the result alert while they are shown.
    CreateTasksReviewSheet *sheet() const;
    QDialog *alert() const { return m_alert.dialog(); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> createTasksForSheet(QList<CreateTaskDraft> drafts);
    void setCreateTasksAttempt(const std::optional<FeatureAttempt> &attempt);
    void present();

    Dependencies m_deps;
    QWidget &m_host;
    MessageBubbleViewModel m_message;
    OnCreateTasks m_onCreateTasks;
    bool m_isReviewingTasks = false;
    std::optional<FeatureAttempt> m_createTasksAttempt;
    std::optional<TaskActionNotice> m_taskActionNotice;
    std::optional<TaskActionNotice> m_pendingTaskActionNotice;
    ReplacedAttemptCanceller m_attemptCanceller;
    PresentedDialog m_sheet;
    PresentedDialog m_alert;
};

} // namespace quorell
