/*
 * Keeps indexes of a thread's messages and events up to date and derives stop-line candidates from
 * them. update picks the smallest reading the list mark allows: the appended tail, a page put in
 * front, or everything. All three go through readMessages, which needs the tables readEvents
 * built, so changed events are read before the messages. candidates changes none of this: it
 * filters the cancelled replies, requested stops and open turns against the sets it is given.
 */
#include "viewmodels/chat/StopLineScan.h"

#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatStopLines.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString stopLineTurnIdKey = QStringLiteral("turn_id");
const QString stopLineRunIdKey = QStringLiteral("agent_run_id");

bool isUserTurnMessage(const ChatMessage &message)
{
    return message.role == QLatin1String("user");
}

bool isMessageCreated(const ThreadsAPI::ThreadEvent &event)
{
    return event.eventType == QLatin1String("message.created");
}

// An answer that names no turn answers the user message before it.
bool answersTheQuestionBefore(const ChatMessage &message)
{
    return isAgentAnswer(message) && !message.metadataText(stopLineTurnIdKey)
        && !message.metadataText(stopLineRunIdKey);
}

// Whether such an answer comes in messages from index from on before any
// user message.
bool answersBeforeAQuestion(const QList<ChatMessage> &messages, qsizetype from)
{
    for (qsizetype i = from; i < messages.size(); ++i) {
        if (isUserTurnMessage(messages[i]))
            return false;
        if (answersTheQuestionBefore(messages[i]))
            return true;
    }
    return false;
}

} // namespace

void StopLineScan::update(const QList<ChatMessage> &messages, const ListMark &mark,
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    // Lists that share their data compare at once.
    if (m_isRead && events == m_events) {
        if (mark.isGrownFrom(m_read)) {
            // Taken before m_read is replaced: with 40 messages read and 42 now, only indexes 40
            // and 41 are read.
            const qsizetype known = m_read.size;
            m_read = mark;
            readMessages(messages, known, messages.size());
            return;
        }
        if (const qsizetype front = mark.frontOf(m_read); front > 0) {
            m_read = mark;
            readFront(messages, front);
            return;
        }
    } else {
        m_events = events;
        readEvents();
    }
    m_read = mark;
    m_cancelledReplies.clear();
    m_messageIds.clear();
    m_messageTurnIds.clear();
    m_answeredIds.clear();
    m_openTurns.clear();
    m_lastUserMessage = -1;
    readMessages(messages, 0, messages.size());
    m_isRead = true;
}

void StopLineScan::readEvents()
{
    m_turnOfUserMessage.clear();
    m_stopRequestedTurns.clear();
    m_reportedMessagesOfStoppedTurn.clear();
    QSet<QString> stopped;
    for (const ThreadsAPI::ThreadEvent &event : std::as_const(m_events)) {
        if (isMessageCreated(event) && event.authorType == QLatin1String("user") && event.messageId && event.turnId)
            m_turnOfUserMessage.insert(*event.messageId, *event.turnId);
        if (event.eventType == QLatin1String("turn.stop_requested") && event.turnId
            && !stopped.contains(*event.turnId)) {
            stopped.insert(*event.turnId);
            m_stopRequestedTurns.append(*event.turnId);
        }
    }
    if (stopped.isEmpty())
        return;
    // A second pass, because a message may be reported before the stop request of its turn, and
    // the first pass would miss it.
    for (const ThreadsAPI::ThreadEvent &event : std::as_const(m_events)) {
        if (isMessageCreated(event) && event.turnId && event.messageId && stopped.contains(*event.turnId))
            m_reportedMessagesOfStoppedTurn[*event.turnId].append(*event.messageId);
    }
}

void StopLineScan::readFront(const QList<ChatMessage> &messages, qsizetype front)
{
    // What was read of the messages behind the page, at their new places.
    QList<qsizetype> cancelledBehind = std::exchange(m_cancelledReplies, {});
    // Indexes count from the start of the whole list, so a page of 20 moves a cancelled reply from
    // 3 to 23.
    for (qsizetype &index : cancelledBehind)
        index += front;
    QList<OpenTurn> openBehind = std::exchange(m_openTurns, {});
    for (OpenTurn &open : openBehind)
        open.index += front;
    // Set aside so that the page is read as if no question came before it; -1 stands for no user
    // message.
    const qsizetype lastUserBehind = std::exchange(m_lastUserMessage, -1);

    readMessages(messages, 0, front);
    // The only reading of the messages behind that the page changes: an
    // answer naming no turn before their first question answers the page's
    // last one.
    if (!m_openTurns.isEmpty() && m_openTurns.last().index == m_lastUserMessage
        && answersBeforeAQuestion(messages, front))
        m_openTurns.removeLast();
    // The page's entries go first, which keeps both lists in message order; readMessages relies on
    // the last open turn being the latest.
    m_cancelledReplies.append(cancelledBehind);
    m_openTurns.append(openBehind);
    if (lastUserBehind >= 0)
        m_lastUserMessage = lastUserBehind + front;
    // The page's answers may answer the turns of questions behind it.
    m_openTurns.removeIf([this](const OpenTurn &open) { return m_answeredIds.contains(open.turnId); });
}

void StopLineScan::readMessages(const QList<ChatMessage> &messages, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const ChatMessage &message = messages[i];
        m_messageIds.insert(message.id);
        const std::optional<QString> turnId = message.turnId();
        if (turnId)
            m_messageTurnIds.insert(*turnId);
        if (turnId && message.isCancelledTurnOutcome())
            m_cancelledReplies.append(i);
        if (isUserTurnMessage(message)) {
            // Moves even for a message that no event maps to a turn. With an open turn at index 4,
            // an unmapped question at 6 and an answer naming no turn at 7, the last open index 4
            // differs from 6, so the earlier turn stays open.
            m_lastUserMessage = i;
            const auto mapped = m_turnOfUserMessage.constFind(message.id);
            if (mapped != m_turnOfUserMessage.cend())
                m_openTurns.append({i, *mapped});
        } else if (isAgentAnswer(message)) {
            for (const QString &key : {stopLineTurnIdKey, stopLineRunIdKey}) {
                if (const auto id = message.metadataText(key))
                    m_answeredIds.insert(*id);
            }
            if (answersTheQuestionBefore(message) && !m_openTurns.isEmpty()
                && m_openTurns.last().index == m_lastUserMessage)
                m_openTurns.removeLast();
        }
    }
    // Done after the loop, since an answer may name a turn whose question was read in an earlier
    // call.
    m_openTurns.removeIf([this](const OpenTurn &open) { return m_answeredIds.contains(open.turnId); });
}

QList<StopLineCandidate> StopLineScan::candidates(const StopLineSources &sources) const
{
    const QString fallbackAgentName = sources.threadAgentName.value_or(QStringLiteral("the agent"));
    const auto agentNameOf = [&](const std::optional<ChatMessage> &message) {
        if (message) {
            if (const auto roleId = message->metadataText(QStringLiteral("role_id")))
                if (auto name = sources.roleName(*roleId))
                    return *name;
        }
        return fallbackAgentName;
    };
    const auto isStoppedOrLive = [&](const QString &turnId) {
        return sources.stoppedTurnIds.contains(turnId) || sources.liveTurnIds.contains(turnId);
    };
    const auto isSettledElsewhere = [&](const QString &turnId) {
        return sources.stopRequests.all.contains(turnId) || isStoppedOrLive(turnId);
    };

    QList<StopLineCandidate> found;
    // Cancelled replies of turns nobody asked to stop.
    for (const qsizetype index : m_cancelledReplies) {
        const ChatMessage &message = sources.messages[index];
        // readMessages lists only messages that have a turn id, so the value is there as long as
        // sources holds the messages of the last update.
        const QString turnId = *message.turnId();
        if (!isSettledElsewhere(turnId))
            found.append({turnId, message, agentNameOf(message)});
    }
    // Stops the user asked for, of turns that left messages.
    for (const QString &turnId : m_stopRequestedTurns) {
        if (!sources.stopRequests.byMe.contains(turnId) || isStoppedOrLive(turnId))
            continue;
        const QStringList reported = m_reportedMessagesOfStoppedTurn.value(turnId);
        // A turn left messages when a message in the list names it, or when an event ties a listed
        // message to it. A turn known from events alone gets no candidate here.
        if (!m_messageTurnIds.contains(turnId)
            && std::none_of(reported.cbegin(), reported.cend(),
                [this](const QString &id) { return m_messageIds.contains(id); }))
            continue;
        // The first cancelled reply of the turn in list order supplies the message and the agent's
        // name; without one the candidate has no message and the fallback name.
        const auto reply = std::find_if(m_cancelledReplies.cbegin(), m_cancelledReplies.cend(),
            [&](qsizetype index) { return sources.messages[index].turnId() == turnId; });
        const std::optional<ChatMessage> message =
            reply == m_cancelledReplies.cend() ? std::nullopt : std::optional<ChatMessage>(sources.messages[*reply]);
        found.append({turnId, message, agentNameOf(message)});
    }
    // User messages whose turn never answered.
    for (const OpenTurn &open : m_openTurns) {
        if (!isSettledElsewhere(open.turnId))
            found.append({open.turnId, std::nullopt, fallbackAgentName});
    }
    return found;
}

} // namespace quorell
