#pragma once

#include <QtCore/QObject>

namespace quorell {

// What the desktop reports about the user's login session. Each case is set
// by one event and cleared by its partner; they do not nest.
enum class SessionEvent {
    displaysDidSleep,
    displaysDidWake,
    sessionDidResignActive,
    sessionDidBecomeActive,
    screenDidLock,
    screenDidUnlock,
};

// The session's display, lock and activity changes. Main thread only.
class SessionEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Begins following the session. Where the starting state is known and
    // differs from awake, unlocked and active, the matching events are
    // emitted once it is read.
    virtual void start() = 0;

Q_SIGNALS:
    void occurred(quorell::SessionEvent event);
};

} // namespace quorell
