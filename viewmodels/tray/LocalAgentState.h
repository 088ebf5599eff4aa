#pragma once

#include "localagent/LocalAgentServiceStatus.h"

#include <QtCore/QObject>

namespace quorell {

// What the tray shows of the local agent service: the relay's state and the
// user's switch for local tools on this machine. Main thread only.
class LocalAgentState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual LocalAgentServiceStatus status() const = 0;
    // The user has switched local tools on for this machine.
    virtual bool isUserEnabled() const = 0;

Q_SIGNALS:
    // The status or the switch changed; emitted after the change.
    void changed();
};

} // namespace quorell
