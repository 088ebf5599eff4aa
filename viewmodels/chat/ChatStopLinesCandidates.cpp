#include "viewmodels/chat/ChatStopLines.h"

#include "viewmodels/chat/ChatMessagePredicates.h"

#include <algorithm>

namespace quorell {

namespace {

const QString stopLineTurnIdKey = QStringLiteral("turn_id");
const QString stopLineRunIdKey = QStringLiteral("agent_run_id");

bool isUserTurnMessage(const ChatMessage &message)
{
    return message.role == QLatin1String("user");
}

// The first cancelled reply of the turn, if any.
std::optional<ChatMessage> cancelledReplyOfTurn(const QList<ChatMessage> &messages, const QString &turnId)
{
    const auto found = std::find_if(messages.cbegin(), messages.cend(), [&](const ChatMessage &message) {
        return message.isCancelledTurnOutcome() && message.turnId() == turnId;
    });
    return found == messages.cend() ? std::nullopt : std::optional<ChatMessage>(*found);
}

class StopLineSearch
{
public:
    explicit StopLineSearch(const StopLineSources &sources) : m_sources(sources) {}

    QList<StopLineCandidate> run()
    {
        cancelledReplies();
        stopsAskedByMe();
        turnsThatNeverAnswered();
        return m_found;
    }

private:
    QString fallbackAgentName() const { return m_sources.threadAgentName.value_or(QStringLiteral("the agent")); }

    QString agentNameOf(const std::optional<ChatMessage> &message) const
    {
        if (message) {
            if (const auto roleId = message->metadataText(QStringLiteral("role_id")))
                if (auto name = m_sources.roleName(*roleId))
                    return *name;
        }
        return fallbackAgentName();
    }

    bool isStoppedOrLive(const QString &turnId) const
    {
        return m_sources.stoppedTurnIds.contains(turnId) || m_sources.liveTurnIds.contains(turnId);
    }

    bool isSettledElsewhere(const QString &turnId) const
    {
        return m_sources.stopRequests.all.contains(turnId) || isStoppedOrLive(turnId);
    }

    void cancelledReplies()
    {
        for (const ChatMessage &message : m_sources.messages) {
            const std::optional<QString> turnId = message.turnId();
            if (!message.isCancelledTurnOutcome() || !turnId || isSettledElsewhere(*turnId))
                continue;
            m_found.append({*turnId, message, agentNameOf(message)});
        }
    }

    void stopsAskedByMe()
    {
        QSet<QString> withMessages;
        QSet<QString> loadedIds;
        for (const ChatMessage &message : m_sources.messages) {
            loadedIds.insert(message.id);
            if (const auto turnId = message.turnId())
                withMessages.insert(*turnId);
        }
        for (const ThreadsAPI::ThreadEvent &event : m_sources.events) {
            if (event.eventType == QLatin1String("message.created") && event.turnId && event.messageId
                && loadedIds.contains(*event.messageId))
                withMessages.insert(*event.turnId);
        }
        // In the order the stops were asked for, each once.
        QSet<QString> seen;
        for (const ThreadsAPI::ThreadEvent &event : m_sources.events) {
            if (event.eventType != QLatin1String("turn.stop_requested") || !event.turnId
                || !m_sources.stopRequests.byMe.contains(*event.turnId) || seen.contains(*event.turnId))
                continue;
            const QString &turnId = *event.turnId;
            seen.insert(turnId);
            if (!withMessages.contains(turnId) || isStoppedOrLive(turnId))
                continue;
            const std::optional<ChatMessage> reply = cancelledReplyOfTurn(m_sources.messages, turnId);
            m_found.append({turnId, reply, agentNameOf(reply)});
        }
    }

    void turnsThatNeverAnswered()
    {
        QHash<QString, QString> turnOfUserMessage;
        for (const ThreadsAPI::ThreadEvent &event : m_sources.events) {
            if (event.eventType == QLatin1String("message.created") && event.authorType == QLatin1String("user")
                && event.messageId && event.turnId)
                turnOfUserMessage.insert(*event.messageId, *event.turnId);
        }
        QSet<QString> answered;
        for (const ChatMessage &message : m_sources.messages) {
            if (!isAgentAnswer(message))
                continue;
            for (const QString &key : {stopLineTurnIdKey, stopLineRunIdKey}) {
                if (const auto id = message.metadataText(key))
                    answered.insert(*id);
            }
        }
        const QList<ChatMessage> &messages = m_sources.messages;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const auto mapped = turnOfUserMessage.constFind(messages.at(i).id);
            if (!isUserTurnMessage(messages.at(i)) || mapped == turnOfUserMessage.constEnd())
                continue;
            const QString &turnId = *mapped;
            if (answered.contains(turnId) || isSettledElsewhere(turnId) || hasUnattributedAnswerAfter(i))
                continue;
            m_found.append({turnId, std::nullopt, fallbackAgentName()});
        }
    }

    // An answer that names no turn, between the user message at index and the next one.
    bool hasUnattributedAnswerAfter(qsizetype index) const
    {
        const QList<ChatMessage> &messages = m_sources.messages;
        for (qsizetype i = index + 1; i < messages.size() && !isUserTurnMessage(messages.at(i)); ++i) {
            const ChatMessage &message = messages.at(i);
            if (isAgentAnswer(message) && !message.metadataText(stopLineTurnIdKey)
                && !message.metadataText(stopLineRunIdKey))
                return true;
        }
        return false;
    }

    const StopLineSources &m_sources;
    QList<StopLineCandidate> m_found;
};

} // namespace

ChatViewModel::StopRequests stopRequestsOf(const QList<ThreadsAPI::ThreadEvent> &events,
    const std::optional<QString> &me)
{
    ChatViewModel::StopRequests requests;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (event.eventType != QLatin1String("turn.stop_requested") || !event.turnId)
            continue;
        requests.all.insert(*event.turnId);
        if (me && event.actorUserId == me)
            requests.byMe.insert(*event.turnId);
    }
    return requests;
}

QList<StopLineCandidate> stopLineCandidates(const StopLineSources &sources)
{
    return StopLineSearch(sources).run();
}

} // namespace quorell
