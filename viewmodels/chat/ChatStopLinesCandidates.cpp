/*
 * Sorts the thread's stop requests by who made them and runs the candidate search in one go over a
 * whole thread.
 */
#include "viewmodels/chat/ChatStopLines.h"

namespace quorell {

ChatViewModel::StopRequests stopRequestsOf(const QList<ThreadsAPI::ThreadEvent> &events,
    const std::optional<QString> &me)
{
    ChatViewModel::StopRequests requests;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (event.eventType != QLatin1String("turn.stop_requested") || !event.turnId)
            continue;
        requests.all.insert(*event.turnId);
        // Without the check of me, an event with no actor would equal an absent user and count as
        // mine.
        if (me && event.actorUserId == me)
            requests.byMe.insert(*event.turnId);
    }
    return requests;
}

QList<StopLineCandidate> stopLineCandidates(const StopLineSources &sources)
{
    StopLineScan scan;
    // A new scan has read nothing before, so this update covers the full list.
    scan.update(sources.messages, ListMark{.size = sources.messages.size()}, sources.events);
    return scan.candidates(sources);
}

} // namespace quorell
