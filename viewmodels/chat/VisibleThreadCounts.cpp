/*
 * Drops an entry instead of storing zero, because isVisible asks only whether the thread has an
 * entry, whatever its count.
 */
#include "viewmodels/chat/VisibleThreadCounts.h"

namespace quorell {

void VisibleThreadCounts::add(const QString &threadId)
{
    ++m_counts[threadId];
}

void VisibleThreadCounts::remove(const QString &threadId)
{
    const auto found = m_counts.find(threadId);
    if (found == m_counts.end())
        return;
    if (found.value() <= 1)
        m_counts.erase(found);
    else
        --found.value();
}

} // namespace quorell
