/*
 * Filters events to one thread and puts them in server order, returning the given list unchanged
 * when it already fits.
 */
#include "models/timeline/CanonicalThreadEvents.h"

#include "base/text/Whitespace.h"

#include <algorithm>
#include <iterator>

namespace quorell {

QList<ThreadsAPI::ThreadEvent> canonicalThreadEvents(const QString &threadId,
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    const QString wanted = text::trimWhitespaceAndNewlines(threadId);
    const auto ofThread = [&wanted](const ThreadsAPI::ThreadEvent &event) {
        return text::trimWhitespaceAndNewlines(event.threadId) == wanted;
    };
    const auto precedes = [](const ThreadsAPI::ThreadEvent &a, const ThreadsAPI::ThreadEvent &b) {
        // The id only breaks ties: (4, "b"), (4, "a"), (3, "z") become (3, "z"), (4, "a"), (4,
        // "b").
        if (a.serverSequence != b.serverSequence)
            return a.serverSequence < b.serverSequence;
        return a.id < b.id;
    };
    // The server's log of one thread comes in this order already: the list
    // itself then, shared rather than copied.
    if (std::all_of(events.cbegin(), events.cend(), ofThread)
        && std::is_sorted(events.cbegin(), events.cend(), precedes))
        return events;
    QList<ThreadsAPI::ThreadEvent> kept;
    std::copy_if(events.cbegin(), events.cend(), std::back_inserter(kept), ofThread);
    // Must be stable, so that events equal in sequence and id keep the order they came in.
    std::stable_sort(kept.begin(), kept.end(), precedes);
    return kept;
}

} // namespace quorell
