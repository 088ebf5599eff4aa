/*
 * Describes running and waiting turns as cards, preferring the live session that holds a turn over
 * the server's record of it. makeShownTurns sends each listed turn through runningCard or
 * waitingCard, and both hand over to sessionCard when sessionHoldingTurn finds a session.
 * mergeWaitingTurns works the other way round: it takes cards already made and keeps those still
 * waiting for the user that the server's list lacks. Sessions are only read here, and the cards
 * hold their own values.
 */
#include "viewmodels/activity/ActivityTurnCards.h"

#include "base/time/Iso8601.h"
#include "models/common/StatusWord.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/LiveTurnStatusLine.h"
#include "models/workspace/ThreadRules.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"

namespace quorell {
namespace {

// What the server reports of a running turn besides its session.
struct ServerFacts
{
    // A default-constructed value means the server said nothing, so sessionCard then keeps the
    // session's own times and tool.
    std::optional<QDateTime> heardAt{};
    std::optional<QDateTime> runningConfirmedAt{};
    std::optional<QString> runningTool{};
    bool macAsleep{false};
    bool agentsOffHere{false};
};

// A role id that is not among the session's roles falls through to the general wording, as does a
// session with neither name nor role.
QString turnCardAgentName(const StreamingSession &session)
{
    if (session.agentDisplayName)
        return *session.agentDisplayName;
    if (session.roleId) {
        for (const Role &role : session.roles) {
            if (role.id == *session.roleId)
                return role.name;
        }
    }
    return QStringLiteral("the agent");
}

// A missing time loses to a present one, and two missing times give none.
std::optional<QDateTime> laterOf(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

ServerFacts runningTurnFacts(const TurnsAPI::ActiveTurnSummary &summary, const std::optional<QString> &localAgentHint)
{
    ServerFacts facts;
    facts.heardAt = parseISO8601Timestamp(summary.lastFactAt);
    facts.runningConfirmedAt = parseISO8601Timestamp(summary.state.runningConfirmedAt);
    facts.runningTool = summary.state.runningTool;
    const std::optional<LocalAgentPresence> &presence = summary.localAgent;
    facts.macAsleep = presence && presence->state == QLatin1String("asleep");
    // Needs three things at once: a held status, a reported local agent, and that agent being
    // asleep on this computer according to the hint. A turn with any other status is never marked,
    // even on the same computer.
    facts.agentsOffHere = normalizedRunStatusWord(summary.status) == QLatin1String("held") && presence
        && isAsleepOnThisMac(*presence, localAgentHint);
    return facts;
}

// The card of a turn a live session holds; facts are the server's (none for
// a waiting turn), fallbackQuestion the server's question.
ShownTurn sessionCard(const StreamingSession &session, const QString &threadId, const QString &listedTurnId,
    const ServerFacts &facts, const std::optional<QString> &fallbackQuestion)
{
    // Session and server may each have heard from the agent last, so the later time counts and a
    // lagging source cannot make the turn look quieter than it is.
    const std::optional<QDateTime> heardAt = laterOf(session.lastHeardAt, facts.heardAt);
    // The session's current id wins over the listed one. If the session ran t1 and now runs t2, a
    // listing of t1 yields a card for t2; the listed id serves only while the session has none.
    const QString turnId = session.turnId().value_or(listedTurnId);
    // A copy, so the server's newer confirmation can be merged in below without changing the
    // session's store.
    TurnRendererState state = session.turnSessionStore().rendererState();
    // The time and the tool move together, so the pair always describes one moment. With the
    // session confirmed at 10:00:05 running a tool and the server at 10:00:09 with none, the card
    // shows 10:00:09 and no tool; at equal times the session's pair stays.
    if (facts.runningConfirmedAt
        && (!state.runningConfirmedAt || *state.runningConfirmedAt < *facts.runningConfirmedAt)) {
        state.runningConfirmedAt = facts.runningConfirmedAt;
        state.runningTool = facts.runningTool;
    }
    const QString status = session.effectiveStatus();

    ChatTimelineTurnInput input;
    input.turnId = turnId;
    input.agentDisplayName = turnCardAgentName(session);
    input.rendererState = state;
    input.turnStatus = status;
    input.startedAt = session.serverStartedAt();
    input.lastHeardAt = heardAt;
    input.stopUnconfirmed = session.stopUnconfirmed;
    input.macAsleep = facts.macAsleep;
    input.agentsOffHere = facts.agentsOffHere;
    TurnStatusLineViewModel line = makeStatusLine(input);
    // Built from the same resolved turn id as the card, so the line keeps its id for as long as
    // the turn does.
    line.id = QStringLiteral("status-line:") + turnId;
    line.turnId = turnId;

    ShownTurn card;
    card.turn.threadId = threadId;
    card.turn.turnId = turnId;
    card.turn.status = status;
    card.turn.approval = session.waits().currentApprovalRequest();
    // The session's question comes first; the server's fills in only when the session has none.
    card.turn.question = session.clarificationQuestion() ? session.clarificationQuestion() : fallbackQuestion;
    card.turn.isTerminal = state.isTerminal;
    card.statusLine = std::move(line);
    card.approvalState = approvalDisplayState(status, state.isTerminal, state.failureReason);
    card.lastHeardAt = heardAt;
    card.runningConfirmedAt = state.runningConfirmedAt;
    card.runningTool = state.runningTool;
    return card;
}

ShownTurn runningCard(const TurnsAPI::ActiveTurnSummary &summary, const std::optional<QString> &localAgentHint,
    const ChatStreamingManager &streaming)
{
    const ServerFacts facts = runningTurnFacts(summary, localAgentHint);
    if (const auto session = sessionHoldingTurn(streaming, summary.threadId, summary.turnId))
        return sessionCard(*session, summary.threadId, summary.turnId, facts, summary.agentQuestion);

    // Without a session the status line stays unset, and the card carries the server's approval,
    // question and times directly.
    ShownTurn card;
    card.turn.threadId = summary.threadId;
    card.turn.turnId = summary.turnId;
    card.turn.status = summary.status;
    card.turn.approval = summary.state.approvalRequest;
    card.turn.question = summary.agentQuestion;
    card.turn.isTerminal = summary.status == QLatin1String("completed") || summary.status == QLatin1String("failed")
        || summary.status == QLatin1String("cancelled");
    card.turn.macAsleep = facts.macAsleep;
    card.turn.agentsOffHere = facts.agentsOffHere;
    card.lastHeardAt = facts.heardAt;
    card.runningConfirmedAt = facts.runningConfirmedAt;
    card.runningTool = facts.runningTool;
    return card;
}

ShownTurn waitingCard(const TurnsAPI::WaitingTurn &waiting, const ChatStreamingManager &streaming)
{
    if (const auto session = sessionHoldingTurn(streaming, waiting.threadId, waiting.turnId))
        return sessionCard(*session, waiting.threadId, waiting.turnId, ServerFacts(), std::nullopt);

    ShownTurn card;
    card.turn.threadId = waiting.threadId;
    card.turn.turnId = waiting.turnId;
    // This status is what makes cardWaitsForUser recognise the card later, as it has no approval
    // to show.
    card.turn.status = QStringLiteral("awaiting_user");
    return card;
}

bool cardWaitsForUser(const ActivityTurn &turn)
{
    // An approval request counts as waiting whatever the status word says.
    return turn.approval || normalizedRunStatusWord(turn.status) == QLatin1String("awaiting_user");
}

} // namespace

std::shared_ptr<StreamingSession> sessionHoldingTurn(const ChatStreamingManager &streaming, const QString &threadId,
    const QString &turnId)
{
    std::shared_ptr<StreamingSession> session = streaming.session(threadId);
    if (!session)
        return nullptr;
    // A session without a turn id matches only through its earlier turns, since an empty optional
    // never equals an id.
    if (session->turnId() == turnId || session->earlierTurnIds.contains(turnId))
        return session;
    return nullptr;
}

QList<ShownTurn> makeShownTurns(const QList<TurnsAPI::ActiveTurnSummary> &running,
    const QList<TurnsAPI::WaitingTurn> &waiting, const std::optional<QString> &localAgentHint,
    const ChatStreamingManager &streaming)
{
    QList<ShownTurn> cards;
    cards.reserve(running.size() + waiting.size());
    for (const TurnsAPI::ActiveTurnSummary &summary : running)
        cards.append(runningCard(summary, localAgentHint, streaming));
    for (const TurnsAPI::WaitingTurn &turn : waiting)
        cards.append(waitingCard(turn, streaming));
    return cards;
}

QList<TurnsAPI::WaitingTurn> mergeWaitingTurns(const QSet<QString> &runningTurnIds,
    const QList<TurnsAPI::WaitingTurn> &listed, bool hasListed, const QList<ShownTurn> &cards,
    const ChatStreamingManager &streaming)
{
    QList<TurnsAPI::WaitingTurn> merged;
    // Holds running and listed ids together. A listed turn that also runs is left out of the
    // result but stays known, so its card cannot bring it back. With A running, A and B listed and
    // cards for A, B and C, the result is B, then C if it passes the tests below.
    QSet<QString> knownIds = runningTurnIds;
    for (const TurnsAPI::WaitingTurn &turn : listed) {
        knownIds.insert(turn.turnId);
        if (!runningTurnIds.contains(turn.turnId))
            merged.append(turn);
    }
    for (const ShownTurn &card : cards) {
        const ActivityTurn &turn = card.turn;
        if (turn.isTerminal || knownIds.contains(turn.turnId) || !cardWaitsForUser(turn))
            continue;
        if (const std::shared_ptr<StreamingSession> session = streaming.session(turn.threadId)) {
            // The thread's session has moved on to turns that do not include this one, so the card
            // is out of date.
            if (!sessionHoldingTurn(streaming, turn.threadId, turn.turnId))
                continue;
            // The session must still be sending as well as hold an approval or a question; a
            // request left in a session that has stopped sending does not keep the row.
            const bool waitsOnUser = session->isSending
                && (session->waits().currentApprovalRequest().has_value()
                    || session->clarificationQuestion().has_value());
            if (!waitsOnUser)
                continue;
        } else if (hasListed) {
            // Once the waiting list has been loaded, its silence about a turn without a session
            // settles the matter. Before that the card is the only sign that the turn waits, so it
            // is kept.
            continue;
        }
        TurnsAPI::WaitingTurn kept;
        kept.turnId = turn.turnId;
        kept.threadId = turn.threadId;
        // cardWaitsForUser let the card through for an approval or for its status, so without an
        // approval it is taken to wait on a question.
        kept.pending = turn.approval ? TurnsAPI::WaitingTurn::Kind::approval : TurnsAPI::WaitingTurn::Kind::question;
        merged.append(kept);
    }
    return merged;
}

} // namespace quorell
