#include "base/async/TaskGroup.h"

#include "base/async/ChildList.h"

namespace quorell {

struct TaskGroup::Children
{
    detail::ChildList<std::shared_ptr<detail::TaskState>> running;
};

TaskGroup::TaskGroup()
    : m_children(std::make_shared<Children>())
{
}

TaskGroup::~TaskGroup()
{
    cancelAll();
}

std::shared_ptr<detail::TaskState> TaskGroup::adopt()
{
    auto state = std::make_shared<detail::TaskState>();
    const auto place = m_children->running.add(state);
    // The child holds the group weakly: it may end after the group is gone.
    state->onFinished = [group = std::weak_ptr(m_children), place] {
        if (const auto children = group.lock())
            children->running.remove(place);
    };
    return state;
}

void TaskGroup::cancelAll()
{
    // A cancellation callback may start or end children while we go.
    for (const auto &child : m_children->running.snapshot())
        child->source.cancel();
}

int TaskGroup::runningCount() const
{
    return int(m_children->running.size());
}

QCoro::Task<void> TaskGroup::allFinished(CancellationToken token) const
{
    // Held here so the wait still ends if the group is destroyed meanwhile.
    const auto children = m_children;
    token.throwIfCancelled();
    while (!children->running.isEmpty()) {
        const auto first = children->running.first();
        co_await first->done.wait(token);
    }
}

} // namespace quorell
