/*
 * A review opens with an analytics attempt, the review's create handler commits that attempt and
 * runs the host's callable, and the outcome finishes it. A success leaves a pending notice, which
 * becomes the visible one when setReviewingTasks(false) ends the review. Work after the await
 * depends on the model still being alive, so it is checked there.
 */
#include "viewmodels/message/TaskCreationModel.h"

#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/threads/ThreadNotifications.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// A free coroutine, so the weak pointer is a parameter stored in its own frame and stays valid
// even if the function object from reviewCreate is destroyed while the creation is suspended.
QCoro::Task<void> taskCreationReviewCreate(QPointer<TaskCreationModel> model, QList<CreateTaskDraft> drafts)
{
    if (!model)
        throw TaskActionUnavailableError();
    co_await model->createTasks(std::move(drafts));
}

} // namespace

TaskCreationModel::TaskCreationModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_attemptCanceller(m_deps.analytics)
{
}

TaskCreationModel::~TaskCreationModel()
{
    m_attemptCanceller.disappear();
}

void TaskCreationModel::setInputs(const MessageBubbleViewModel &message, OnCreateTasks onCreateTasks)
{
    m_message = message;
    m_onCreateTasks = std::move(onCreateTasks);
}

void TaskCreationModel::startCreatingTasks()
{
    // The attempt is stored before the review flag changes, so whoever reacts to the flag already
    // finds it. Starting again during a review replaces the attempt but sends no second flag
    // change.
    setCreateTasksAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::threadCreateTasks,
        AnalyticsEntryPoint::inlineContent, std::nullopt));
    setReviewingTasks(true);
}

void TaskCreationModel::setReviewingTasks(bool reviewing)
{
    if (reviewing == m_isReviewingTasks)
        return;
    m_isReviewingTasks = reviewing;
    if (!reviewing) {
        setCreateTasksAttempt(std::nullopt);
        // A notice that waited for the review is due once it has ended.
        if (m_pendingTaskActionNotice) {
            // Both notices are updated before either notification goes out, so a listener never
            // sees the same notice as pending and visible at once.
            m_taskActionNotice = std::exchange(m_pendingTaskActionNotice, std::nullopt);
            m_notifier.notify(Field::pendingTaskActionNotice);
            m_notifier.notify(Field::taskActionNotice);
        }
    }
    // Sent last, so a listener that learns the review has ended finds the attempt cleared and any
    // due notice in place.
    m_notifier.notify(Field::isReviewingTasks);
}

void TaskCreationModel::dismissTaskActionNotice()
{
    m_notifier.assign(m_taskActionNotice, std::nullopt, Field::taskActionNotice);
}

void TaskCreationModel::setCreateTasksAttempt(const std::optional<FeatureAttempt> &attempt)
{
    m_createTasksAttempt = attempt;
    // A replaced or cleared attempt still open ends as cancelled.
    m_attemptCanceller.watch(attempt);
}

CreateTasksSubmission::OnCreate TaskCreationModel::reviewCreate()
{
    return [model = QPointer<TaskCreationModel>(this)](QList<CreateTaskDraft> drafts) {
        return taskCreationReviewCreate(model, std::move(drafts));
    };
}

QCoro::Task<CreateTasksFromSourceResponse> TaskCreationModel::createTasks(QList<CreateTaskDraft> drafts)
{
    if (!m_onCreateTasks)
        throw TaskActionUnavailableError();
    // Stays empty when no attempt is open, in which case the tasks are still created but no
    // outcome is reported.
    std::optional<FeatureAttempt> committed;
    if (m_createTasksAttempt) {
        committed = m_deps.analytics.commitFeatureAttempt(*m_createTasksAttempt);
        setCreateTasksAttempt(committed);
    }
    // During the await the model may be destroyed or setInputs may replace the handler. The weak
    // pointer detects the first, and the local copy keeps the running handler alive through both.
    const QPointer<TaskCreationModel> self(this);
    const OnCreateTasks onCreateTasks = m_onCreateTasks;
    CreateTasksFromSourceResponse response;
    try {
        response = co_await onCreateTasks(std::move(drafts));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // m_deps belongs to the model, so the failure is reported only while the model lives; the
        // error itself reaches the caller either way.
        if (self && committed) {
            m_deps.analytics.finishFeatureAttempt(committed->id, committed->action, FeatureAttemptOutcome::failure,
                analyticsFailureCategory(failure));
        }
        std::rethrow_exception(failure);
    }
    // The bubble went meanwhile: its review and state went with it.
    if (!self)
        co_return response;
    if (committed) {
        m_deps.analytics.finishFeatureAttempt(committed->id, committed->action, FeatureAttemptOutcome::success,
            std::nullopt);
    }
    const TaskActionNotice notice{.id = QUuid::createUuid(),
        .title = QStringLiteral("Tasks Updated"),
        .message = CreateTasksFromSourceResponse::summaryText(response.createdCount, response.existingCount)};
    // Kept pending rather than shown, because the review that called this handler may still be on
    // screen.
    m_notifier.assign(m_pendingTaskActionNotice, notice, Field::pendingTaskActionNotice);
    // Copied once so that the post and the list refresh name the same thread, whatever a listener
    // to the post does to m_message.
    const QString threadId = m_message.threadId;
    m_deps.bus.post(ThreadMessagesShouldRefresh{.threadId = threadId});
    if (m_deps.requestThreadListRefresh)
        m_deps.requestThreadListRefresh(std::nullopt, threadId);
    co_return response;
}

} // namespace quorell
