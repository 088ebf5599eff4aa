#pragma once

#include "base/async/TaskHandle.h"

#include <memory>

namespace quorell {

// Tasks that belong to one owner and end with it: destroying the group
// cancels the children still running. Keep it as a member of the owner; a
// child that outlives the group (it ends at its next checkpoint) no longer
// touches it. Main thread only.
class TaskGroup
{
public:
    TaskGroup();
    TaskGroup(const TaskGroup &) = delete;
    TaskGroup &operator=(const TaskGroup &) = delete;
    ~TaskGroup();

    template <TaskFactory Factory>
    TaskHandle startNow(Factory factory)
    {
        return detail::launchTask(adopt(), std::move(factory), detail::TaskStart::now);
    }

    template <TaskFactory Factory>
    TaskHandle startLater(Factory factory)
    {
        return detail::launchTask(adopt(), std::move(factory), detail::TaskStart::later);
    }

    // Cancels the children running now; the group takes new ones afterwards.
    void cancelAll();
    // Children not finished yet, cancelled ones included until they end.
    int runningCount() const;
    // Completes once no child is running, children started meanwhile included.
    QCoro::Task<void> allFinished(CancellationToken token = {}) const;

private:
    struct Children;

    // A new child's state, listed until it ends.
    std::shared_ptr<detail::TaskState> adopt();

    std::shared_ptr<Children> m_children;
};

} // namespace quorell
