#include "services/streaming/StreamingSessionRegistry.h"

#include <utility>

namespace quorell {

StreamingSessionRegistry::StreamingSessionRegistry(Observers observers, QObject *parent)
    : QObject(parent)
    , m_observers(std::move(observers))
{
}

void StreamingSessionRegistry::setSessions(Sessions sessions)
{
    m_observers.willChange(sessions);
    const Sessions old = std::exchange(m_sessions, std::move(sessions));
    m_observers.didChange(old);
    m_notifier.notify(Field::sessions);
    // A copy: an observer told below may write the map again.
    const Sessions current = m_sessions;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (current.value(it.key()) != it.value())
            Q_EMIT threadWritten(it.key());
    }
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (!old.contains(it.key()))
            Q_EMIT threadWritten(it.key());
    }
}

void StreamingSessionRegistry::storeSession(SessionPtr session)
{
    const QString threadId = session->threadId;
    Sessions sessions = m_sessions;
    sessions.insert(threadId, session);
    setSessions(std::move(sessions));
    disconnect(m_relays.take(threadId));
    m_relays.insert(threadId,
        connect(session.get(), &StreamingSession::changed, this,
            [this, threadId](StreamingSession::Fields fields) { Q_EMIT sessionChanged(threadId, fields); }));
}

void StreamingSessionRegistry::remove(const QString &threadId)
{
    disconnect(m_relays.take(threadId));
    if (!m_sessions.contains(threadId))
        return;
    Sessions sessions = m_sessions;
    sessions.remove(threadId);
    setSessions(std::move(sessions));
}

void StreamingSessionRegistry::clear()
{
    setSessions({});
    for (const QMetaObject::Connection &relay : std::as_const(m_relays))
        disconnect(relay);
    m_relays.clear();
}

} // namespace quorell
