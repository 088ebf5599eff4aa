#pragma once

#include "models/chat/ThreadEvent.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// The events of one thread in the server's order: ascending sequence, then
// ascending id; events equal in both keep their order. An event belongs to the
// thread when its trimmed thread id equals the trimmed threadId, or when both
// are blank.
QList<ThreadsAPI::ThreadEvent> canonicalThreadEvents(const QString &threadId,
    const QList<ThreadsAPI::ThreadEvent> &events);

} // namespace quorell
