/*
 * Works out which turn a thread is in and puts its messages in creation order. A turn can come
 * from thread events, activity events or active-turn summaries; each source picks its one best
 * entry by its own ranking, and the two event sources then share turnFromEvent. For messages,
 * messageAnchors maps ids to creation sequences, messagePositions turns these into numbers and
 * fills the gaps, and creationOrder sorts by them. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "models/timeline/ChatTimelineBackendMapper.h"

#include "base/text/StringOrder.h"
#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/common/EventPayload.h"
#include "models/common/StatusWord.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <numeric>

namespace quorell {

namespace {

const QLatin1String stopRequestedType("turn.stop_requested");

// An empty status counts as "pending".
QString normalizedTurnStatus(const QString &status)
{
    return normalizedRunStatusWord(status);
}

bool isTerminalTurnStatus(const QString &status)
{
    return isOneOfWords(normalizedTurnStatus(status), {"completed", "failed", "cancelled", "canceled"});
}

bool isFailureTurnStatus(const QString &status)
{
    // Failing and being terminal are separate questions: a cancelled turn has ended but has not
    // failed, so eventFailureReason gives no reason for it.
    return isOneOfWords(normalizedTurnStatus(status), {"failed", "error", "errored"});
}

// A payload status wins as sent (trimmed); otherwise the event type names it.
QString eventTurnStatus(const QString &eventType, const EventPayload &payload)
{
    // The payload outranks the type: a "turn.failed" event whose payload says "completed" counts
    // as completed. A type not named below falls through to "running".
    if (std::optional<QString> status = payloadString(QStringLiteral("status"), payload))
        return *status;
    if (eventType == QLatin1String("turn.awaiting_user"))
        return QStringLiteral("awaiting_user");
    if (eventType == QLatin1String("turn.worker_dispatch_failed") || eventType == QLatin1String("turn.failed"))
        return QStringLiteral("failed");
    if (eventType == QLatin1String("turn.cancelled") || eventType == QLatin1String("turn.canceled"))
        return QStringLiteral("cancelled");
    if (eventType == QLatin1String("turn.completed") || eventType == QLatin1String("turn.complete"))
        return QStringLiteral("completed");
    return QStringLiteral("running");
}

std::optional<QString> eventFailureReason(const EventPayload &payload, const QString &status)
{
    if (!isFailureTurnStatus(status))
        return std::nullopt;
    // The general message comes last, as it need not describe the failure. When it is the only one
    // sent, the same text becomes both the failure reason and the runStatusMessage in
    // turnFromEvent.
    for (const char *key : {"failure_reason", "error", "message"}) {
        if (std::optional<QString> reason = payloadString(QLatin1String(key), payload))
            return reason;
    }
    return std::nullopt;
}

std::optional<QString> firstPayloadRunId(const EventPayload &payload)
{
    if (std::optional<QString> runId = payloadString(QStringLiteral("run_id"), payload))
        return runId;
    return payloadString(QStringLiteral("hermes_run_id"), payload);
}

std::optional<QString> threadEventRunId(const ThreadsAPI::ThreadEvent &event)
{
    // The event's own fields go before the payload, and agentRunId before runId. Blank ids count
    // as absent, so they do not block the next source.
    if (std::optional<QString> runId = text::trimmedNonEmpty(event.agentRunId.toOptional()))
        return runId;
    if (std::optional<QString> runId = text::trimmedNonEmpty(event.runId.toOptional()))
        return runId;
    return firstPayloadRunId(event.payload);
}

std::optional<QString> activityEventRunId(const TurnsAPI::ThreadActivityEvent &event)
{
    if (std::optional<QString> runId = text::trimmedNonEmpty(event.agentRunId))
        return runId;
    return firstPayloadRunId(event.payload);
}

// The turn one thread or activity event describes; version is the event's
// sequence or id.
ChatTimelineTurnInput turnFromEvent(const QString &eventType, const EventPayload &payload, qint64 version,
    const std::optional<QString> &turnId, std::optional<QString> runId)
{
    // The status is stored as sent, while the terminal and failure tests normalize it for
    // themselves; the state and turnStatus therefore hold the same text.
    const QString status = eventTurnStatus(eventType, payload);
    TurnRendererState state = TurnRendererState::initial();
    state.status = status;
    state.version = version;
    state.lifecycleEvent = eventType;
    state.isTerminal = isTerminalTurnStatus(status);
    state.failureReason = eventFailureReason(payload, status);
    state.runStatusMessage = payloadString(QStringLiteral("message"), payload);

    ChatTimelineTurnInput turn;
    turn.turnId = text::trimWhitespaceAndNewlines(turnId.value_or(QString()));
    turn.runId = std::move(runId);
    turn.rendererState = std::move(state);
    turn.turnStatus = status;
    return turn;
}

ChatTimelineTurnInput turnFromThreadEvent(const ThreadsAPI::ThreadEvent &event)
{
    return turnFromEvent(event.eventType, event.payload, event.serverSequence, event.turnId.toOptional(),
        threadEventRunId(event));
}

ChatTimelineTurnInput turnFromActivityEvent(const TurnsAPI::ThreadActivityEvent &event)
{
    return turnFromEvent(event.eventType, event.payload, event.id, event.turnId, activityEventRunId(event));
}

// A turn event other than a stop request, naming its turn.
bool describesTurn(const QString &eventType, const std::optional<QString> &turnId)
{
    // A stop request must not hide the state the turn is in: with "turn.awaiting_user" at sequence
    // 5 and the stop request at 6, the turn is still taken from 5.
    return eventType.startsWith(QLatin1String("turn.")) && eventType != stopRequestedType
        && !text::isBlank(turnId.value_or(QString()));
}

bool isTurnActivity(const TurnsAPI::ThreadActivityEvent &event, const QString &trimmedThreadId)
{
    return text::trimWhitespaceAndNewlines(event.threadId) == trimmedThreadId
        && describesTurn(event.eventType, event.turnId);
}

using ActiveTurnPriority = std::array<qint64, 4>;

ActiveTurnPriority activeTurnPriority(const TurnsAPI::ActiveTurnSummary &summary)
{
    // Exact words: "canceled" still counts as active here.
    const bool ended = summary.status == QLatin1String("completed") || summary.status == QLatin1String("failed")
        || summary.status == QLatin1String("cancelled");
    // Compared from left to right, larger first, so the version decides only when the flags are
    // equal. A summary awaiting approval at version 2, {1, 0, 1, 2}, beats a running one at
    // version 9, {0, 0, 1, 9}.
    return {summary.hasPendingApproval ? 1 : 0, summary.hasPendingClarification ? 1 : 0, ended ? 0 : 1,
        summary.version};
}

bool activeTurnPrecedes(const TurnsAPI::ActiveTurnSummary &a, const TurnsAPI::ActiveTurnSummary &b)
{
    const ActiveTurnPriority keyA = activeTurnPriority(a);
    const ActiveTurnPriority keyB = activeTurnPriority(b);
    if (keyA != keyB)
        return keyB < keyA;
    // Equal keys fall back to the smaller turn id, so the choice does not depend on the order of
    // the summaries unless the ids are equal too.
    return text::standardLess(a.turnId, b.turnId);
}

std::optional<QString> activeTurnRunId(const TurnsAPI::ActiveTurnSummary &summary, const TurnRendererState &state)
{
    if (std::optional<QString> runId = text::trimmedNonEmpty(summary.agentRunId))
        return runId;
    if (state.approvalRequest) {
        if (std::optional<QString> runId = text::trimmedNonEmpty(state.approvalRequest->runId))
            return runId;
    }
    const QList<HermesRunTimelineEvent> &timeline = summary.state.debugTimeline;
    // Searched from the end, so the last timeline entry that names a run supplies the id when
    // neither the summary nor the approval request does.
    for (auto it = timeline.crbegin(); it != timeline.crend(); ++it) {
        if (std::optional<QString> runId = text::trimmedNonEmpty(it->runId))
            return runId;
    }
    return std::nullopt;
}

// Fills each run of unanchored positions between its anchored neighbours.
void fillUnanchoredRun(QList<double> &positions, qsizetype start, qsizetype end)
{
    // The run covers start up to but not including end, and is as long as possible, so the
    // positions at start - 1 and end are anchored wherever they exist.
    const qsizetype length = end - start;
    const double slots = double(length + 1);
    // Flags and plain values: an optional<double> here trips GCC's
    // maybe-uninitialized warning in optimised builds.
    const bool hasPrev = start > 0;
    const bool hasNext = end < positions.size();
    const double prev = hasPrev ? positions[start - 1] : 0.0;
    const double next = hasNext ? positions[end] : 0.0;
    for (qsizetype k = 1; k <= length; ++k) {
        const qsizetype index = start + k - 1;
        // Between 4 and 7, two messages get 5 and 6. With only 4 before them, or a next anchor
        // that is not larger, they get 4.33 and 4.67 and so stay behind their predecessor. With
        // only 5 after them they get 4 and 4.33. With no neighbour at all their indexes keep the
        // given order.
        if (hasPrev && hasNext && next > prev)
            positions[index] = prev + double(k) * (next - prev) / slots;
        else if (hasPrev)
            positions[index] = prev + double(k) / slots;
        else if (hasNext)
            positions[index] = next - double(length - k + 2) / slots;
        else
            positions[index] = double(index);
    }
}

} // namespace

std::optional<ChatTimelineTurnInput> ChatTimelineBackendMapper::turnFromThreadEvents(
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    const ThreadsAPI::ThreadEvent *latest = nullptr;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (!describesTurn(event.eventType, event.turnId.toOptional()))
            continue;
        // Of two events equal in sequence and id, the first one met stays.
        if (!latest || event.serverSequence > latest->serverSequence
            || (event.serverSequence == latest->serverSequence && event.id > latest->id))
            latest = &event;
    }
    if (!latest)
        return std::nullopt;
    return turnFromThreadEvent(*latest);
}

std::optional<TurnsAPI::ActiveTurnSummary> ChatTimelineBackendMapper::currentActiveTurn(const QString &threadId,
    const QList<TurnsAPI::ActiveTurnSummary> &summaries)
{
    const QString trimmedThreadId = text::trimWhitespaceAndNewlines(threadId);
    const TurnsAPI::ActiveTurnSummary *chosen = nullptr;
    for (const TurnsAPI::ActiveTurnSummary &summary : summaries) {
        if (text::trimWhitespaceAndNewlines(summary.threadId) != trimmedThreadId)
            continue;
        // The first of equals wins, as a stable sort would leave it.
        if (!chosen || activeTurnPrecedes(summary, *chosen))
            chosen = &summary;
    }
    if (!chosen)
        return std::nullopt;
    return *chosen;
}

ChatTimelineTurnInput ChatTimelineBackendMapper::turnFromActiveTurn(const TurnsAPI::ActiveTurnSummary &summary)
{
    TurnRendererState state =
        TurnRendererState::fromActiveTurn(summary.status, summary.version, summary.state, summary.hasPendingApproval);
    state.answer.clear();

    ChatTimelineTurnInput turn;
    turn.turnId = summary.turnId;
    // Has to come before state is moved from below, since the approval request inside it may
    // supply the run id. runId can therefore be set while agentRunId, taken from the summary
    // alone, is not.
    turn.runId = activeTurnRunId(summary, state);
    turn.agentRunId = text::trimmedNonEmpty(summary.agentRunId);
    turn.rendererState = std::move(state);
    turn.turnStatus = summary.status;
    turn.lastFactAt = parseISO8601Timestamp(summary.lastFactAt);
    turn.macAsleep = summary.localAgent && summary.localAgent->state == QLatin1String("asleep");
    return turn;
}

std::optional<ChatTimelineTurnInput> ChatTimelineBackendMapper::turnFromActivity(
    const QList<TurnsAPI::ThreadActivityEvent> &events, const QString &threadId, bool enabled)
{
    if (!enabled)
        return std::nullopt;
    const QString trimmedThreadId = text::trimWhitespaceAndNewlines(threadId);
    const TurnsAPI::ThreadActivityEvent *latest = nullptr;
    for (const TurnsAPI::ThreadActivityEvent &event : events) {
        // Of equal ids the later one wins, as the last after a stable sort.
        if (isTurnActivity(event, trimmedThreadId) && (!latest || event.id >= latest->id))
            latest = &event;
    }
    if (!latest)
        return std::nullopt;
    return turnFromActivityEvent(*latest);
}

QList<EnhancedChatMessage> ChatTimelineBackendMapper::messagesInCreationOrder(
    const QList<EnhancedChatMessage> &messages, const QList<ThreadsAPI::ThreadEvent> &events)
{
    return creationOrder(messages, messageAnchors(events)).messages;
}

QHash<QString, qint64> ChatTimelineBackendMapper::messageAnchors(const QList<ThreadsAPI::ThreadEvent> &events)
{
    QHash<QString, qint64> anchors;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (event.eventType != QLatin1String("message.created"))
            continue;
        // The first event of a message fixes its place.
        const std::optional<QString> messageId = text::trimmedNonEmpty(event.messageId.toOptional());
        // "First" means first in the list, not lowest in sequence, so the caller's event order
        // matters when a message has several creation events.
        if (messageId && !anchors.contains(*messageId))
            anchors.insert(*messageId, event.serverSequence);
    }
    return anchors;
}

ChatTimelineBackendMapper::CreationOrder ChatTimelineBackendMapper::creationOrder(
    const QList<EnhancedChatMessage> &messages, const QHash<QString, qint64> &anchors)
{
    // Without anchors there is nothing to sort by, so the given order stands.
    if (anchors.isEmpty())
        return {.messages = messages, .appendsComeLast = true, .keepsOrder = true};

    const QList<double> positions = messagePositions(messages, anchors);
    // Messages after the last anchored one sit between its position and the
    // next whole number, however many they are: they stay last while nothing
    // before them sorts after that anchor.
    qsizetype lastAnchored = messages.size() - 1;
    while (lastAnchored >= 0 && !anchors.contains(text::trimWhitespaceAndNewlines(messages[lastAnchored].id)))
        --lastAnchored;
    // With anchors 5, 9 and 7 the last one is 7, and the message at 9 sorts after it, so a message
    // appended near 7 would not come last and the flag is false. With no anchored message the
    // positions are plain indexes and appending is fine.
    const bool appendsComeLast = lastAnchored < 0
        || std::all_of(positions.cbegin(), positions.cbegin() + lastAnchored,
            [last = positions[lastAnchored]](double position) { return position <= last; });

    // A stable sort of sorted positions moves nothing.
    if (std::is_sorted(positions.cbegin(), positions.cend()))
        return {.messages = messages, .appendsComeLast = appendsComeLast, .keepsOrder = true};
    // Sorts indexes instead of messages. For anchors 5, 9, none, 7 the positions are 5, 9, 9.5, 7
    // and the order becomes 0, 3, 1, 2: the unanchored message moves along with the one before it.
    // Stability keeps equal positions in their given order.
    QList<qsizetype> order(messages.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
        [&positions](qsizetype a, qsizetype b) { return positions[a] < positions[b]; });
    QList<EnhancedChatMessage> ordered;
    ordered.reserve(messages.size());
    for (const qsizetype index : order)
        ordered.append(messages[index]);
    return {.messages = std::move(ordered), .appendsComeLast = appendsComeLast};
}

QList<double> ChatTimelineBackendMapper::messagePositions(const QList<EnhancedChatMessage> &messages,
    const QHash<QString, qint64> &anchors)
{
    const qsizetype count = messages.size();
    QList<double> positions(count);
    QList<bool> anchored(count, false);
    for (qsizetype i = 0; i < count; ++i) {
        const auto anchor = anchors.constFind(text::trimWhitespaceAndNewlines(messages[i].id));
        if (anchor != anchors.cend()) {
            // A double holds whole numbers exactly up to 2^53, so sequences within that range stay
            // distinct and leave room for fractions between small ones.
            positions[i] = double(*anchor);
            anchored[i] = true;
        }
    }
    qsizetype i = 0;
    while (i < count) {
        if (anchored[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        // Takes in the whole unanchored stretch, because fillUnanchoredRun spaces its messages by
        // the length of the run and reads the anchors on both sides.
        while (end < count && !anchored[end])
            ++end;
        fillUnanchoredRun(positions, i, end);
        i = end;
    }
    return positions;
}

} // namespace quorell
