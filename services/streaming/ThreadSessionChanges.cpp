/*
 * Routes session field changes through one signal object per thread, made on first observing it;
 * telling an unobserved thread finds none and does nothing.
 */
#include "services/streaming/ThreadSessionChanges.h"

namespace quorell {

void ThreadSessionChanges::tell(const QString &threadId, Fields fields)
{
    if (ThreadSessionChannel *const line = m_channels.value(threadId))
        Q_EMIT line->changed(fields);
}

ThreadSessionChannel &ThreadSessionChanges::channel(const QString &threadId)
{
    ThreadSessionChannel *&line = m_channels[threadId];
    if (!line)
        line = new ThreadSessionChannel(this);
    return *line;
}

} // namespace quorell
