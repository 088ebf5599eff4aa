#include "ui/message/TaskCreationPresentation.h"

#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/threads/ThreadNotifications.h"
#include "ui/tasks/CreateTasksReviewSheet.h"

#include <QtWidgets/QMessageBox>

namespace quorell {

namespace {

QCoro::Task<void> taskCreationUnavailable()
{
    throw TaskActionUnavailableError();
    co_return;
}

} // namespace

TaskCreationPresentation::TaskCreationPresentation(Dependencies dependencies, QWidget &host)
    : QObject(&host)
    , m_deps(std::move(dependencies))
    , m_host(host)
    , m_attemptCanceller(m_deps.analytics)
{
}

// The sheet goes with the bubble: an attempt still open ends as cancelled.
TaskCreationPresentation::~TaskCreationPresentation()
{
    m_attemptCanceller.disappear();
}

void TaskCreationPresentation::setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks)
{
    m_message = message;
    m_onCreateTasks = std::move(onCreateTasks);
}

void TaskCreationPresentation::startCreatingTasks()
{
    setCreateTasksAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::threadCreateTasks,
        AnalyticsEntryPoint::inlineContent, std::nullopt));
    setReviewingTasks(true);
}

void TaskCreationPresentation::setReviewingTasks(bool reviewing)
{
    if (reviewing == m_isReviewingTasks)
        return;
    m_isReviewingTasks = reviewing;
    if (!reviewing) {
        setCreateTasksAttempt(std::nullopt);
        // A notice that waited for the sheet is shown once it has gone.
        if (m_pendingTaskActionNotice)
            m_taskActionNotice = std::exchange(m_pendingTaskActionNotice, std::nullopt);
    }
    present();
    Q_EMIT changed();
}

void TaskCreationPresentation::setCreateTasksAttempt(const std::optional<FeatureAttempt> &attempt)
{
    m_createTasksAttempt = attempt;
    // A replaced or cleared attempt still open ends as cancelled.
    m_attemptCanceller.watch(attempt);
}

CreateTasksReviewSheet *TaskCreationPresentation::sheet() const
{
    return qobject_cast<CreateTasksReviewSheet *>(m_sheet.dialog());
}

void TaskCreationPresentation::present()
{
    m_sheet.present(
        m_isReviewingTasks ? std::optional<QString>(QStringLiteral("review")) : std::nullopt,
        [this]() -> QDialog * {
            const QPointer<TaskCreationPresentation> self(this);
            return new CreateTasksReviewSheet(QStringLiteral("From assistant message"), m_message.taskDrafts(),
                [self](QList<CreateTaskDraft> drafts) -> QCoro::Task<void> {
                    return self ? self->createTasksForSheet(std::move(drafts)) : taskCreationUnavailable();
                },
                &m_host);
        },
        [this] { setReviewingTasks(false); });
    m_alert.present(m_taskActionNotice ? std::optional<QString>(m_taskActionNotice->id.toString()) : std::nullopt,
        [this]() -> QDialog * {
            auto *box = new QMessageBox(&m_host);
            box->setObjectName(QStringLiteral("TaskActionNotice"));
            box->setWindowModality(Qt::WindowModal);
            box->setTextFormat(Qt::PlainText);
            box->setWindowTitle(m_taskActionNotice->title);
            box->setText(m_taskActionNotice->title);
            box->setInformativeText(m_taskActionNotice->message);
            box->setStandardButtons(QMessageBox::Ok);
            return box;
        },
        [this] {
            m_taskActionNotice.reset();
            present();
            Q_EMIT changed();
        });
}

QCoro::Task<void> TaskCreationPresentation::createTasksForSheet(QList<CreateTaskDraft> drafts)
{
    co_await createTasks(std::move(drafts));
}

QCoro::Task<CreateTasksFromSourceResponse> TaskCreationPresentation::createTasks(QList<CreateTaskDraft> drafts)
{
    if (!m_onCreateTasks)
        throw TaskActionUnavailableError();
    std::optional<FeatureAttempt> committed;
    if (m_createTasksAttempt) {
        committed = m_deps.analytics.commitFeatureAttempt(*m_createTasksAttempt);
        setCreateTasksAttempt(committed);
    }
    const QPointer<TaskCreationPresentation> self(this);
    const OnCreateTasks onCreateTasks = m_onCreateTasks;
    CreateTasksFromSourceResponse response;
    try {
        response = co_await onCreateTasks(std::move(drafts));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && committed) {
            m_deps.analytics.finishFeatureAttempt(committed->id, committed->action, FeatureAttemptOutcome::failure,
                analyticsFailureCategory(failure));
        }
        std::rethrow_exception(failure);
    }
    // The bubble went meanwhile: its sheet and state went with it.
    if (!self)
        co_return response;
    if (committed) {
        m_deps.analytics.finishFeatureAttempt(committed->id, committed->action, FeatureAttemptOutcome::success,
            std::nullopt);
    }
    m_pendingTaskActionNotice = TaskActionNotice{.id = QUuid::createUuid(),
        .title = QStringLiteral("Tasks Updated"),
        .message = CreateTasksFromSourceResponse::summaryText(response.createdCount, response.existingCount)};
    const QString threadId = m_message.threadId;
    m_deps.bus.post(ThreadMessagesShouldRefresh{.threadId = threadId});
    if (m_deps.requestThreadListRefresh)
        m_deps.requestThreadListRefresh(std::nullopt, threadId);
    Q_EMIT changed();
    co_return response;
}

} // namespace quorell
