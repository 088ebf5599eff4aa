#include "models/timeline/CanonicalThreadEvents.h"

#include "base/text/Whitespace.h"

#include <algorithm>

namespace quorell {

QList<ThreadsAPI::ThreadEvent> canonicalThreadEvents(const QString &threadId,
                                                     const QList<ThreadsAPI::ThreadEvent> &events)
{
    const QString wanted = text::trimWhitespaceAndNewlines(threadId);
    QList<ThreadsAPI::ThreadEvent> kept;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (text::trimWhitespaceAndNewlines(event.threadId) == wanted)
            kept.append(event);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
        if (a.serverSequence != b.serverSequence)
            return a.serverSequence < b.serverSequence;
        return a.id < b.id;
    });
    return kept;
}

} // namespace quorell
