#include "base/async/TaskGroup.h"

#include <QtCore/QList>

namespace quorell {

struct TaskGroup::Children
{
    QList<std::shared_ptr<detail::TaskState>> running;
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
    // The child holds the group weakly: it may end after the group is gone.
    state->onFinished = [group = std::weak_ptr(m_children), child = state.get()] {
        if (const auto children = group.lock())
            children->running.removeIf([child](const auto &running) { return running.get() == child; });
    };
    m_children->running.append(state);
    return state;
}

void TaskGroup::cancelAll()
{
    // A cancellation callback may start or end children while we go.
    const auto running = m_children->running;
    for (const auto &child : running)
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
        const auto first = children->running.constFirst();
        co_await first->done.wait(token);
    }
}

} // namespace quorell
