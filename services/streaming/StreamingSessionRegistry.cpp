/*
 * Keeps the map of live sessions and tells others about its writes. storeSession, remove and clear
 * build a new map and pass it to setSessions, which calls the observers around the swap and then
 * emits the signals. Each stored session also has a relay connection, kept in a second map under
 * the same thread id, which must be replaced or ended along with its session.
 */
#include "services/streaming/StreamingSessionRegistry.h"

#include <QtCore/QStringList>

#include <utility>

namespace quorell {

namespace {

// The threads whose entry differs between the two maps.
QStringList writtenThreads(const StreamingSessionRegistry::Sessions &old,
    const StreamingSessionRegistry::Sessions &current)
{
    QStringList threads;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        // A missing key reads as a null pointer, so a dropped session differs from its old entry.
        // The second loop adds only keys that are new, so no thread is listed twice.
        if (current.value(it.key()) != it.value())
            threads.append(it.key());
    }
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (!old.contains(it.key()))
            threads.append(it.key());
    }
    return threads;
}

} // namespace

StreamingSessionRegistry::StreamingSessionRegistry(Observers observers, QObject *parent)
    : QObject(parent)
    , m_observers(std::move(observers))
{
}

void StreamingSessionRegistry::setSessions(Sessions sessions)
{
    // Must run before the swap, while sessions() still gives the old map.
    m_observers.willChange(sessions);
    const Sessions old = std::exchange(m_sessions, std::move(sessions));
    // The threads of this write: the observers told below may write the map again.
    const QStringList written = writtenThreads(old, m_sessions);
    m_observers.didChange(old);
    m_notifier.notify(Field::sessions);
    for (const QString &threadId : written)
        Q_EMIT threadWritten(threadId);
}

void StreamingSessionRegistry::storeSession(SessionPtr session)
{
    const QString threadId = session->threadId;
    Sessions sessions = m_sessions;
    sessions.insert(threadId, session);
    setSessions(std::move(sessions));
    // Ending the old relay first keeps a session that is stored twice from having each change told
    // twice. The session must not be null, as its thread id is read above.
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
