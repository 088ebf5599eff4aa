#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Thread.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>

namespace quorell {

class ShellSidebarModel;

// The sidebar's thread actions: each start checks its input, refuses a second
// request of its kind for the same thread (a notReady failure, no message),
// commits the attempt and applies its local effects; the completion sends the
// request, finishes the attempt, and, while the bootstrap generation and the
// thread are still what they were (not for a delete), applies the reply or
// rolls back and sets the failure title. The thread id
// is released in every case. Part of ShellSidebarModel.
class ShellSidebarThreadActions
{
public:
    explicit ShellSidebarThreadActions(ShellSidebarModel &model)
        : m(model)
    {
    }

    void copyThreadAsMarkdown(const Thread &thread);
    void setArchived(bool archive, const Thread &thread, const FeatureAttempt &attempt);
    void commitRename(const ThreadActionTarget &target, const QString &title);
    void commitDelete(const ThreadActionTarget &target);

private:
    // The captures of a rename or archive start.
    struct Start
    {
        Thread thread;
        FeatureAttempt attempt;
        qint64 bootstrapGeneration = 0;
    };

    void refuse(const FeatureAttempt &attempt);
    Start capture(const Thread &thread, const FeatureAttempt &attempt) const;
    // threadChangeAnswerApplies for the action's start.
    bool isStillCurrent(const Start &start, const std::exception_ptr &failure) const;
    // Each ends with Cancelled once the sidebar goes (the token of its task).
    QCoro::Task<void> sendRename(Start start, QString title, CancellationToken token);
    QCoro::Task<void> sendArchiveChange(Start start, bool archive, CancellationToken token);
    QCoro::Task<void> sendDelete(Thread thread, QString wyrleId, FeatureAttempt attempt, CancellationToken token);
    void release(QSet<QString> ShellSidebarModel::*set, const QString &threadId);

    ShellSidebarModel &m;
};

} // namespace quorell
