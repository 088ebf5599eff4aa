/*
 * Slims a thread's event log in one pass: it drops fields, points equal texts at one shared copy
 * and cuts the payload of a "message.created" event down to its role. The table of texts and the
 * list of payloads last for one call, so sharing spans one log and not several.
 */
#include "models/timeline/KeptThreadEvents.h"

#include "models/common/EventPayload.h"

#include <QtCore/QHash>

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
    // The authors, actors and turns named again and again share one copy.
    QHash<QString, SharedOptional<QString>> texts;
    // The first event to name a text puts its own copy in the table, and later equal texts are
    // replaced by that copy. An absent text stays absent and is not entered.
    const auto share = [&texts](SharedOptional<QString> &text) {
        if (!text)
            return;
        const QString &value = *std::as_const(text);
        if (const auto found = texts.constFind(value); found != texts.cend())
            text = *found;
        else
            texts.insert(value, text);
    };
    for (ThreadsAPI::ThreadEvent &event : events) {
        event.debugRef.reset();
        event.visibilityScope.reset();
        for (SharedOptional<QString> *text : {&event.actorUserId, &event.authorId, &event.authorType,
                 &event.invokerUserId, &event.turnId, &event.runId, &event.agentRunId, &event.parentMessageId})
            share(*text);
        // Events of other types keep their ids and their whole payload.
        if (event.eventType != QLatin1String("message.created"))
            continue;
        event.eventId.clear();
        event.clientMessageId.reset();
        event.clientEventId.reset();
        // A payload that holds the role alone is left as it is, so no new map is made for it. One
        // without a role ends as an empty map.
        if (event.payload.size() != 1 || !event.payload.contains(roleKey)) {
            EventPayload role;
            if (const auto found = std::as_const(event.payload).constFind(roleKey); found != event.payload.cend())
                role.insert(roleKey, *found);
            // Replaced only after the role is copied, since found points into the old payload.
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
