/*
 * Runs one create at a time and reports how it ended. submit sets the busy flag and starts run, a
 * static coroutine that reaches the submission only through a QPointer, so the create does not
 * depend on its owner.
 */
#include "viewmodels/tasks/CreateTasksSubmission.h"

#include "base/async/CancellationError.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"

#include <exception>

namespace quorell {

CreateTasksSubmission::CreateTasksSubmission(OnCreate onCreate, QObject *parent)
    : QObject(parent)
    , m_onCreate(std::move(onCreate))
{
}

void CreateTasksSubmission::submit(QList<CreateTaskDraft> drafts)
{
    if (m_isSubmitting)
        return;
    m_isSubmitting = true;
    m_errorMessage.reset();
    startTaskNow([self = QPointer(this), onCreate = m_onCreate, sent = std::move(drafts)](CancellationToken) {
        return run(self, onCreate, sent);
    });
}

QCoro::Task<void> CreateTasksSubmission::run(QPointer<CreateTasksSubmission> self, OnCreate onCreate,
    QList<CreateTaskDraft> drafts)
{
    std::exception_ptr failure;
    try {
        co_await onCreate(std::move(drafts));
    } catch (...) {
        // Kept for later, so success and failure share the same check of self and the same reset.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A cancelled create leaves no message, yet still ends with finished(false).
    if (failure && !isCancellationError(failure))
        self->m_errorMessage = quorell::errorMessage(failure);
    // Cleared before the signal, so a slot connected to finished can submit again at once.
    self->m_isSubmitting = false;
    Q_EMIT self->finished(!failure);
}

} // namespace quorell
