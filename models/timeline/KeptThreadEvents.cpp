#include "models/timeline/KeptThreadEvents.h"

#include "models/common/EventPayload.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString roleKey = QStringLiteral("role");

} // namespace

QList<ThreadsAPI::ThreadEvent> keptThreadEvents(QList<ThreadsAPI::ThreadEvent> events)
{
    // A handful of roles: a list is the quickest to look through.
    QList<EventPayload> rolePayloads;
    for (ThreadsAPI::ThreadEvent &event : events) {
        event.debugRef.reset();
        event.visibilityScope.reset();
        if (event.eventType != QLatin1String("message.created"))
            continue;
        event.eventId.clear();
        event.clientMessageId.reset();
        event.clientEventId.reset();
        if (event.payload.size() != 1 || !event.payload.contains(roleKey)) {
            EventPayload role;
            if (const auto found = std::as_const(event.payload).constFind(roleKey); found != event.payload.cend())
                role.insert(roleKey, *found);
            event.payload = std::move(role);
        }
        // Payloads read alike share already: only another is compared.
        const auto shared = std::find_if(rolePayloads.cbegin(), rolePayloads.cend(),
            [&event](const EventPayload &kept) { return kept.isSharedWith(event.payload) || kept == event.payload; });
        if (shared == rolePayloads.cend())
            rolePayloads.append(event.payload);
        else
            event.payload = *shared;
    }
    return events;
}

} // namespace quorell
