/*
 * Keeps turns that ended on this device from showing again through the backend's lists. Marking a
 * turn completed finds the agent runs tied to it, puts the turns of those runs into a set of
 * completed ids, and takes those turns and their closable events out of the three held lists. The
 * filtering overloads apply the same set to lists handed to them. The two checks decide whether a
 * load that captured its generation, account and user may still be applied.
 */
#include "viewmodels/chat/ChatTimeline.h"

#include "base/text/Whitespace.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatRetry.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatStopLines.h"
#include "viewmodels/chat/ChatVoiceCommands.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorell {

namespace {

// A turn's ids as an activity event and a thread event hold them alike.
const std::optional<QString> &asOptional(const std::optional<QString> &text)
{
    // The overloads let one generic filter read both event types. This one hands back its
    // argument, so the result lives no longer than what was passed in.
    return text;
}
std::optional<QString> asOptional(const SharedOptional<QString> &text)
{
    return text.toOptional();
}

// A turn event that a locally completed turn removes; stop requests stay.
bool isClosableTurnEvent(const QString &eventType)
{
    return eventType.startsWith(QLatin1String("turn.")) && eventType != QLatin1String("turn.stop_requested");
}

// The list itself when nothing goes: a long thread's event log is kept once,
// not once more for each reader that filters it.
template <typename Element, typename Predicate>
QList<Element> timelineElementsWithout(const QList<Element> &elements, Predicate removes)
{
    // The predicate runs once for each element: the search covers those up to the first removed
    // one, the copy those behind it. With b and d to go, [a, b, c, d] gives first at b, kept
    // starts as [a], and the copy from c on adds only c.
    const auto first = std::find_if(elements.cbegin(), elements.cend(), removes);
    if (first == elements.cend())
        return elements;
    QList<Element> kept(elements.cbegin(), first);
    std::copy_if(std::next(first), elements.cend(), std::back_inserter(kept),
        [&](const Element &element) { return !removes(element); });
    return kept;
}

template <typename Event>
QList<Event> withoutClosableEventsOf(const QList<Event> &events, const QSet<QString> &turnIds)
{
    return timelineElementsWithout(events, [&](const Event &event) {
        return isClosableTurnEvent(event.eventType) && isNonBlankMember(asOptional(event.turnId), turnIds);
    });
}

} // namespace

void ChatTimeline::markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
    const std::optional<QString> &agentRunId)
{
    // A blank turn id ends the call even when a run id is given: a run alone marks nothing.
    const std::optional<QString> completed = text::trimmedNonEmpty(turnId);
    if (!completed)
        return;

    // First pass: the runs of the completed turn, gathered from all three lists before any is
    // used, since the record that ties turn to run may be in one list and the run's other turns in
    // another.
    QSet<QString> runIds;
    const auto addRunOf = [&](const std::optional<QString> &recordTurnId, const std::optional<QString> &runId) {
        if (recordTurnId == completed) {
            if (const std::optional<QString> run = text::trimmedNonEmpty(runId))
                runIds.insert(*run);
        }
    };
    for (const TurnsAPI::ActiveTurnSummary &turn : std::as_const(m_activeTimelineTurns))
        addRunOf(turn.turnId, turn.agentRunId);
    for (const ThreadsAPI::ThreadEvent &event : std::as_const(m_threadTimelineEvents))
        addRunOf(asOptional(event.turnId), asOptional(event.agentRunId));
    for (const TurnsAPI::ThreadActivityEvent &event : std::as_const(m_threadTimelineActivityEvents))
        addRunOf(event.turnId, event.agentRunId);
    // The caller's run counts even when no held record names it.
    if (const std::optional<QString> run = text::trimmedNonEmpty(agentRunId))
        runIds.insert(*run);

    // Second pass, one step wide: with records (A, run 1) and (B, run 1), completing A also marks
    // B. A run that only B names is not followed further. Both passes must precede the filtering
    // below, which removes the records they read.
    const auto addRelatedTurn = [&](const std::optional<QString> &recordTurnId, const std::optional<QString> &runId) {
        if (!isNonBlankMember(runId, runIds))
            return;
        if (const std::optional<QString> related = text::trimmedNonEmpty(recordTurnId))
            m_locallyCompletedTimelineTurnIds.insert(*related);
    };
    for (const TurnsAPI::ActiveTurnSummary &turn : std::as_const(m_activeTimelineTurns))
        addRelatedTurn(turn.turnId, turn.agentRunId);
    for (const ThreadsAPI::ThreadEvent &event : std::as_const(m_threadTimelineEvents))
        addRelatedTurn(asOptional(event.turnId), asOptional(event.agentRunId));
    for (const TurnsAPI::ThreadActivityEvent &event : std::as_const(m_threadTimelineActivityEvents))
        addRelatedTurn(event.turnId, event.agentRunId);
    // Added directly because the second pass finds turns by run only, and this turn may have none.
    m_locallyCompletedTimelineTurnIds.insert(*completed);

    // Records keep their turn id as stored; only their run ids are trimmed.
    const auto belongsToTurn = [&](const std::optional<QString> &recordTurnId, const std::optional<QString> &runId) {
        return recordTurnId == completed || isNonBlankMember(runId, runIds);
    };
    const auto isClosedEvent = [&](const auto &event) {
        return isClosableTurnEvent(event.eventType)
            && belongsToTurn(asOptional(event.turnId), asOptional(event.agentRunId));
    };
    QList<TurnsAPI::ActiveTurnSummary> turns = timelineElementsWithout(m_activeTimelineTurns,
        [&](const TurnsAPI::ActiveTurnSummary &turn) { return belongsToTurn(turn.turnId, turn.agentRunId); });
    // Filtering only removes, so an equal size means an unchanged list and no notification is
    // sent.
    if (turns.size() != m_activeTimelineTurns.size())
        setActiveTimelineTurns(std::move(turns));
    m_notifier.assign(m_threadTimelineEvents, timelineElementsWithout(m_threadTimelineEvents, isClosedEvent),
        ChatViewModel::Field::threadTimelineEvents);
    // Runs when the active turns and thread events have already lost the completed turn, but the
    // activity list has not; moving it changes what the held lists contain at that moment.
    m_chat.stopLines().reconcileMessages();
    m_notifier.assign(m_threadTimelineActivityEvents,
        timelineElementsWithout(m_threadTimelineActivityEvents, isClosedEvent),
        ChatViewModel::Field::threadTimelineActivityEvents);
}

bool ChatTimeline::isTimelineLoadCurrent(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId) const
{
    // Empty optionals compare equal, so a load begun without a signed-in user stays current while
    // there is still none.
    return generation == m_timelineRefreshGeneration && m_chat.messageCacheContext() == context
        && m_chat.dependencies().messageCacheContext() == context && m_chat.currentUserId() == expectedUserId;
}

bool ChatTimeline::canApplyTimelineRefresh(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId,
    const std::optional<QString> &expectedPendingMessageId) const
{
    if (!isTimelineLoadCurrent(generation, context, expectedUserId))
        return false;
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (m_chat.sessionSync().isSending() || (session && session->isSending))
        return false;
    if (m_chat.retry().isResolvingFailureRetry() || m_chat.voiceCommands().isProcessingWorkspaceEvent()
        || m_chat.composer().isSubmittingMessage())
        return false;
    // Without a session, only a refresh that captured no pending message may apply: one that
    // captured "m1" is refused once its session is gone.
    if (!session)
        return !expectedPendingMessageId;
    // An empty optional never equals an id, so a session that appeared after the capture refuses
    // the refresh, as does one that moved from "m1" to "m2".
    return expectedPendingMessageId == session->pendingUserMessage.id;
}

QList<TurnsAPI::ActiveTurnSummary> ChatTimeline::withoutCompletedTurns(
    const QList<TurnsAPI::ActiveTurnSummary> &turns) const
{
    // Run ids are not consulted here: the set already holds the related turns found when a turn
    // was marked.
    return timelineElementsWithout(turns, [this](const TurnsAPI::ActiveTurnSummary &turn) {
        return m_locallyCompletedTimelineTurnIds.contains(turn.turnId);
    });
}

QList<ThreadsAPI::ThreadEvent> ChatTimeline::withoutCompletedTurns(const QList<ThreadsAPI::ThreadEvent> &events) const
{
    // Only closable events go; a completed turn's other events, its stop requests among them, stay
    // in the log.
    return withoutClosableEventsOf(events, m_locallyCompletedTimelineTurnIds);
}

QList<TurnsAPI::ThreadActivityEvent> ChatTimeline::withoutCompletedTurns(
    const QList<TurnsAPI::ThreadActivityEvent> &events) const
{
    return withoutClosableEventsOf(events, m_locallyCompletedTimelineTurnIds);
}

void ChatTimeline::setActiveTimelineTurns(QList<TurnsAPI::ActiveTurnSummary> turns)
{
    m_activeTimelineTurns = std::move(turns);
    // Sent after the list is stored, so that a listener reading it back gets the new turns.
    m_notifier.notify(ChatViewModel::Field::activeTimelineTurns);
}

} // namespace quorell
