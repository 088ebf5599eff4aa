#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/streaming/StreamingSession.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace quorell {

// The live session of each thread, by thread id, and the one place that
// writes them: every write runs the owner's willChange with the new map,
// stores it, runs didChange with the old one, then tells sessions and
// names each thread whose entry it stored, replaced or dropped
// (threadWritten). A session stored through storeSession has each of its
// changes told with its thread (sessionChanged). Main thread only.
class StreamingSessionRegistry final : public QObject
{
    Q_OBJECT

public:
    using SessionPtr = std::shared_ptr<StreamingSession>;
    using Sessions = QMap<QString, SessionPtr>;

    // What changed() tells.
    enum class Field {
        // The map was written.
        sessions,
    };

    struct Observers
    {
        std::function<void(const Sessions &incoming)> willChange;
        std::function<void(const Sessions &outgoing)> didChange;
    };

    explicit StreamingSessionRegistry(Observers observers, QObject *parent = nullptr);

    const Sessions &sessions() const { return m_sessions; }
    // The thread's session, or none.
    SessionPtr session(const QString &threadId) const { return m_sessions.value(threadId); }
    void setSessions(Sessions sessions);
    // Stores the session under its thread id and relays its changes,
    // replacing the thread's earlier relay.
    void storeSession(SessionPtr session);
    // Ends the thread's relay, then drops its session, if any.
    void remove(const QString &threadId);
    // Drops every session, then ends every relay.
    void clear();

Q_SIGNALS:
    void changed(quorell::StreamingSessionRegistry::Field field);
    // After changed(sessions), once for each thread whose entry the write
    // stored, replaced or dropped.
    void threadWritten(const QString &threadId);
    // The stored session of threadId told these fields.
    void sessionChanged(const QString &threadId, quorell::FieldSet<quorell::StreamingSession::Field> fields);

private:
    FieldNotifier<StreamingSessionRegistry, Field> m_notifier{*this, &StreamingSessionRegistry::changed};
    Observers m_observers;
    Sessions m_sessions;
    QHash<QString, QMetaObject::Connection> m_relays;
};

} // namespace quorell
