#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>

namespace quorell {

namespace net {
class TransportError;
}

// Whether the backend answers, as the API client's requests find it: a reply
// of any status says it does; a connection that could not be made, was lost
// or timed out says it does not. The window's one notice while it does not,
// and the reloads once it answers again, follow it. Made once by the root,
// told by every account's client. Main thread only.
class BackendReachability final : public QObject
{
    Q_OBJECT

public:
    enum class Field { isReachable };

    // Reachable until a request finds otherwise.
    bool isReachable() const { return m_isReachable; }

    // A reply came.
    void answered();
    // A request failed with error: counts only when it says the backend is away.
    void failed(const net::TransportError &error);

Q_SIGNALS:
    void changed(BackendReachability::Field field);

private:
    FieldNotifier<BackendReachability, Field> m_notifier{*this, &BackendReachability::changed};
    bool m_isReachable = true;
};

} // namespace quorell
