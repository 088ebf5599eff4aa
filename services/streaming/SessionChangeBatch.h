#pragma once

#include "services/streaming/StreamingSession.h"

#include <QtCore/QSignalBlocker>

namespace quorell {

// Holds a session's change notifications for one operation, whatever it
// calls, and sends a single one at its end when it changed anything. Nested
// batches send nothing of their own.
class SessionChangeBatch final
{
public:
    explicit SessionChangeBatch(StreamingSession &session)
        : m_session(session)
        , m_blocker(&session)
    {
    }
    SessionChangeBatch(const SessionChangeBatch &) = delete;
    SessionChangeBatch &operator=(const SessionChangeBatch &) = delete;
    ~SessionChangeBatch()
    {
        m_blocker.unblock();
        if (m_changed)
            Q_EMIT m_session.changed();
    }

    void markChanged() { m_changed = true; }

private:
    StreamingSession &m_session;
    QSignalBlocker m_blocker;
    bool m_changed{false};
};

} // namespace quorell
