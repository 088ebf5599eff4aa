#pragma once

#include "models/chat/ThreadEvent.h"

#include <QtCore/QList>

namespace quorell {

// A thread's log as its screen keeps it once read: what the timeline, the
// stop lines, the retries and the recoveries read of each event, and no
// more. A "message.created" event, most of a long log, keeps no event id,
// client ids or payload but its role (one map for all of a role); no event
// keeps its debug reference or visibility, which nothing reads; a text named
// by many events (an author, a turn) is one copy they share. The events are
// changed in place.
QList<ThreadsAPI::ThreadEvent> keptThreadEvents(QList<ThreadsAPI::ThreadEvent> events);

} // namespace quorell
