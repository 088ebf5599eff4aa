/*
 * Derives the short state shown beside a conversation from the backend's summary of its newest
 * turn or from its live session. forThread lets supersedes choose between them and passes the
 * choice to fromLatestTurn or fromSession; when that yields nothing, it falls to the unsent and
 * unread sets, not to the other source. Both builders let a silence line replace the ordinary
 * moving text of a running turn. The summary method then folds the activities of several threads
 * into one.
 */
#include "viewmodels/sidebar/ConversationActivity.h"

#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/common/SharedOptional.h"
#include "models/common/StatusWord.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "models/turn/DisplayRedaction.h"
#include "models/turn/TurnFailure.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnSessionStore.h"
#include "models/turn/TurnStatusLine.h"
#include "models/workspace/LatestTurn.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnStopper.h"

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype shownFailureLength = 160;
const QString stoppedOnAProblem = QStringLiteral("Stopped on a problem");
// ConversationActivity::summary compares this with text that waitText took from statusLineText.
// The two wordings must stay equal, or such a wait loses its precedence.
const QString needsYourOK = QStringLiteral("Needs your OK");

// The fixed text of a wait, as the status line words it.
QString waitText(RunDisplayStatus status)
{
    return statusLineText(TurnRendererState::initial(), QString(), status, false);
}

bool isSameTurn(const LatestTurn &summary, const StreamingSession &session)
{
    // Earlier turn ids count too, so a summary that still names a turn this session has moved on
    // from is not taken for a different turn.
    return session.turnId() == summary.turnId || session.earlierTurnIds.contains(summary.turnId);
}

// A silent run's notice gives quiet, its still-working line moving; neither
// leaves the caller's own text.
std::optional<ConversationActivity> silenceActivity(const TurnStatusLineViewModel &line,
    const ConversationActivity::Now &time)
{
    // The notice is asked first, so it wins when both lines are available.
    if (std::optional<QString> notice = line.silenceNotice(time.now, time.deviceAhead))
        return ConversationActivity::quiet(std::move(*notice));
    if (std::optional<QString> stillWorking = line.stillWorkingLine(time.now, time.deviceAhead))
        return ConversationActivity::moving(std::move(*stillWorking));
    return std::nullopt;
}

} // namespace

QString ConversationActivity::label() const
{
    switch (kind) {
    case Kind::moving:
    case Kind::quiet:
    case Kind::waiting:
    case Kind::broken:
        return text;
    case Kind::pausedForMac:
        return agentsOffHere ? QStringLiteral("Paused · agents are off on this computer")
                             : QStringLiteral("Paused · your computer isn't connected");
    case Kind::paused:
        return QStringLiteral("Paused");
    case Kind::unsent:
        return QStringLiteral("Unsent message");
    case Kind::unread:
        return QStringLiteral("Unread");
    }
    return text;
}

bool supersedes(const LatestTurn &summary, const StreamingSession *session)
{
    if (!session)
        return true;
    if (isSameTurn(summary, *session)) {
        // For the session's own turn, a stream task that exists and is not cancelled keeps the
        // session in charge, whatever the summary says.
        if (session->streamingTask && !session->streamingTask->isCancelled())
            return false;
        // With no such task, a session that recorded an end still decides. One that recorded none
        // would go on showing an unfinished turn, so the summary takes over.
        return !session->turnSessionStore().terminalState().has_value();
    }
    const std::optional<QDateTime> summaryStart = parseISO8601Timestamp(summary.startedAt);
    // Equal starts leave the session in charge. With a session started at 10:00:05, a summary from
    // 10:00:03 is passed over and one from 10:00:09 decides.
    return !summaryStart || *summaryStart > session->startedAt;
}

bool isWaitingForUser(const StreamingSession &session)
{
    // Either the session or its renderer state may hold the newer consumed version, so the higher
    // one counts.
    const qint64 consumed = std::max(session.consumedApprovalEvidenceVersion,
        session.turnSessionStore().rendererState().approvalConsumedVersion);
    if (const std::optional<HermesApprovalRequest> &request = session.approvalRequest) {
        // A request without a positive evidence version cannot be compared and always waits.
        // Otherwise it waits until the consumed version reaches it: version 5 waits at consumed 4,
        // but at 5 the checks below decide.
        if (!request->evidenceVersion || *request->evidenceVersion <= 0 || consumed < *request->evidenceVersion)
            return true;
    }
    if (session.clarificationQuestion())
        return true;
    if (session.turnStatus != QLatin1String("awaiting_user"))
        return false;
    // Once any approval was consumed, the bare status word no longer proves a wait.
    return consumed <= 0;
}

std::optional<ConversationActivity> ConversationActivity::fromLatestTurn(const LatestTurn &summary,
    const QString &agentName, const Now &time, const std::optional<QString> &localAgentId)
{
    QString status = normalizedRunStatusWord(summary.status);
    const bool agentsOffHere = summary.localAgent && isAsleepOnThisMac(*summary.localAgent, localAgentId);
    if (isOneOfWords(status, {"completed", "cancelled", "canceled"}))
        return std::nullopt;
    if (status == QLatin1String("failed")) {
        const std::optional<QString> message = turnFailureMessage(summary.failureCode, std::nullopt, time.now);
        return broken(message ? redactedForDisplay(*message, shownFailureLength) : stoppedOnAProblem);
    }
    if (status == QLatin1String("paused"))
        return paused();
    if (status == QLatin1String("held"))
        return pausedForMac(agentsOffHere);
    if (status == QLatin1String("awaiting_user")) {
        if (summary.pending) {
            return waiting(waitText(*summary.pending == QLatin1String("approval") ? RunDisplayStatus::waitingForApproval
                                                                                  : RunDisplayStatus::awaitingUser));
        }
        // With nothing pending there is no wait to name, so the turn is treated as running and
        // goes through the silence checks below.
        status = QStringLiteral("running");
    }

    const bool macAsleep = summary.localAgent && summary.localAgent->state == QLatin1String("asleep");
    const RunDisplayStatus display = runDisplayStatus(status, false, std::nullopt, false, macAsleep);
    // Only the held status can say that agents are off on this computer; this path passes false
    // and reads as a computer that isn't connected.
    if (display == RunDisplayStatus::macAsleep)
        return pausedForMac(false);

    // Only the silence lines are read from this model, so its text stays unset and the moving text
    // is worded separately at the end.
    TurnStatusLineViewModel line;
    line.displayStatus = display;
    line.agentName = agentName;
    line.lastHeardAt = parseISO8601Timestamp(summary.lastFactAt);
    line.startedAt = parseISO8601Timestamp(summary.startedAt);
    line.runningConfirmedAt = parseISO8601Timestamp(summary.runningConfirmedAt);
    line.runningTool = summary.runningTool;
    if (std::optional<ConversationActivity> silent = silenceActivity(line, time))
        return silent;
    return moving(statusLineText(TurnRendererState::initial(), agentName, display, false));
}

std::optional<ConversationActivity> ConversationActivity::fromSession(const StreamingSession &session,
    const QString &agentName, const Now &time, bool macAsleep, bool agentsOffHere)
{
    QString name = agentName;
    // The session's own role names the agent when the session lists it; otherwise the name passed
    // in stands.
    for (const Role &role : session.roles) {
        if (session.roleId && role.id == *session.roleId) {
            name = role.name;
            break;
        }
    }
    const bool waitsForUser = isWaitingForUser(session);

    // A copy, since the approval may be struck from it below without touching the session.
    TurnRendererState state = session.visibleRendererState();

    QString word = session.effectiveStatus();
    // A wait that isWaitingForUser rejects must leave both places that could bring it back: the
    // approval in the copied state and the status word. The word is tested alone, without
    // approval, failure or sleep, and one that means a wait by itself becomes "submitting". This
    // must come before the display status is computed.
    if (!waitsForUser) {
        state.approvalRequest.reset();
        const RunDisplayStatus alone = runDisplayStatus(word, false, std::nullopt, false, false);
        if (alone == RunDisplayStatus::waitingForApproval || alone == RunDisplayStatus::awaitingUser)
            word = QStringLiteral("submitting");
    }
    const RunDisplayStatus display =
        runDisplayStatus(word, state.isTerminal, state.failureReason, state.approvalRequest.has_value(), macAsleep);

    TurnStatusLineViewModel line;
    line.displayStatus = display;
    line.agentName = name;
    line.text = statusLineText(state, name, display, agentsOffHere && display == RunDisplayStatus::held);
    // A blank reason leaves the detail unset, so a failed turn falls back to the fixed problem
    // text.
    if (display == RunDisplayStatus::failed && state.failureReason && !text::isBlank(*state.failureReason))
        line.detail = redactedForDisplay(*state.failureReason, shownFailureLength);
    line.startedAt = session.serverStartedAt();
    line.lastHeardAt = session.lastHeardAt;
    line.runningConfirmedAt = state.runningConfirmedAt;
    line.runningTool = state.runningTool;

    using End = TurnSessionStore::TerminalState::Kind;
    // A recorded end is checked before the waits and pauses: a turn that ended without failing
    // yields nothing, even if an approval request is still attached.
    if (const auto &end = session.turnSessionStore().terminalState()) {
        if (end->kind == End::failed)
            return broken(line.detail.value_or(stoppedOnAProblem));
        return std::nullopt;
    }
    // Checked before the waits, so a turn being cancelled does not ask the user for anything. It
    // shows as moving only while the session is still sending.
    if (display == RunDisplayStatus::cancelling)
        return session.isSending ? std::optional(moving(line.text)) : std::nullopt;
    if (waitsForUser) {
        return waiting(
            waitText(session.approvalRequest ? RunDisplayStatus::waitingForApproval : RunDisplayStatus::awaitingUser));
    }
    if (session.turnStatus == QLatin1String("paused"))
        return paused();
    if (session.turnStatus == QLatin1String("held"))
        return pausedForMac(agentsOffHere);
    if (display == RunDisplayStatus::macAsleep)
        return pausedForMac(false);
    // A session that is not sending has nothing left to show, which lets forThread go on to unsent
    // and unread.
    if (session.isSending) {
        if (std::optional<ConversationActivity> silent = silenceActivity(line, time))
            return silent;
        return moving(line.text);
    }
    return std::nullopt;
}

QString ConversationActivity::ThreadContext::fallbackAgentNameOf(const Thread &thread) const
{
    return agentNames ? agentNames->of(thread.id) : fallbackAgentName;
}

std::optional<ConversationActivity> ConversationActivity::forThread(const Thread &thread,
    const ChatStreamingManager &manager, const ThreadContext &context)
{
    const SharedOptional<LatestTurn> summary = TurnStopper::reconciledLatestTurn(manager.records(), thread.latestTurn);
    // The shared pointer keeps the session alive while its activity is derived.
    const std::shared_ptr<StreamingSession> session = manager.session(thread.id);
    // Most threads have neither, and ask no name.
    const auto summaryAgentName = [&] {
        // This dereferences the summary, so it may be called only where one is known to exist, as
        // both calls below ensure. A blank name counts as none.
        return summary->agentName && !text::isBlank(*summary->agentName) ? *summary->agentName
                                                                         : context.fallbackAgentNameOf(thread);
    };

    if (summary && supersedes(*summary, session.get())) {
        if (std::optional<ConversationActivity> activity =
                fromLatestTurn(*summary, summaryAgentName(), context.time, context.localAgentId))
            return activity;
    } else if (session) {
        // The summary's agent name and local agent describe the session only when both concern the
        // same turn. For another turn the sleep flags stay false and the fallback name is used.
        const bool sameTurn = summary && isSameTurn(*summary, *session);
        bool macAsleep = false;
        bool agentsOffHere = false;
        if (sameTurn && summary->localAgent) {
            macAsleep = isAsleepAfter(*summary->localAgent, session->lastHeardAt);
            agentsOffHere = isAsleepOnThisMac(*summary->localAgent, context.localAgentId);
        }
        const QString name = sameTurn ? summaryAgentName() : context.fallbackAgentNameOf(thread);
        if (std::optional<ConversationActivity> activity =
                fromSession(*session, name, context.time, macAsleep, agentsOffHere))
            return activity;
    }
    // Also reached when the chosen source yields nothing, as for a completed turn. A thread in
    // both sets shows as unsent.
    if (context.unsentThreadIds.contains(thread.id))
        return unsent();
    if (context.unreadThreadIds.contains(thread.id))
        return unread();
    return std::nullopt;
}

std::optional<ConversationActivity> ConversationActivity::summary(const QList<ConversationActivity> &activities)
{
    std::optional<ConversationActivity> firstWait;
    QStringList texts;
    for (const ConversationActivity &activity : activities) {
        switch (activity.kind) {
        case Kind::waiting:
            // Only this wait ends the loop, because a later one like it outranks an ordinary wait
            // found earlier.
            if (activity.text == needsYourOK)
                return activity;
            if (!firstWait)
                firstWait = activity;
            break;
        case Kind::moving:
        case Kind::quiet:
            texts.append(activity.text);
            break;
        // Broken, paused, unsent and unread threads add nothing, so a list of only these has no
        // summary.
        default:
            break;
        }
    }
    if (firstWait)
        return firstWait;
    if (texts.isEmpty())
        return std::nullopt;
    // A lone quiet text also comes out as moving. Two moving threads and a quiet one give "3
    // moving", provided none waits.
    if (texts.size() == 1)
        return moving(texts.first());
    return moving(QString::number(texts.size()) + QStringLiteral(" moving"));
}

QString ConversationActivity::accessibilityValue(const std::optional<ConversationActivity> &activity, bool hasUnread)
{
    QStringList parts;
    if (activity)
        parts.append(activity->label());
    if (hasUnread)
        parts.append(QStringLiteral("Unread"));
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> switchedOffLocalAgentId(bool isUserEnabled, bool isRelayWantedForCurrentUser,
    const QString &localAgentId)
{
    // Either flag alone counts as on; the id is returned only when both are false.
    if (isUserEnabled || isRelayWantedForCurrentUser)
        return std::nullopt;
    return localAgentId;
}

namespace {

QString threadAgentName(const std::optional<QString> &agentName)
{
    // Only an absent name is replaced; an empty one is kept as it is.
    return agentName.value_or(QStringLiteral("the agent"));
}

} // namespace

QString agentNameForThread(const QString &threadId, const QList<Wyrle> &wyrles,
    const QMap<QString, QList<Thread>> &threadsByWyrleId)
{
    for (const Wyrle &wyrle : wyrles) {
        const auto threads = threadsByWyrleId.constFind(wyrle.id);
        if (threads == threadsByWyrleId.cend())
            continue;
        for (const Thread &thread : *threads) {
            // The search ends at the first copy even when that copy has no agent name, so a later
            // named copy is not consulted.
            if (thread.id == threadId)
                return threadAgentName(thread.agentName);
        }
    }
    return threadAgentName(std::nullopt);
}

ThreadAgentNames::ThreadAgentNames(const QList<Wyrle> &wyrles, const QMap<QString, QList<Thread>> &threadsByWyrleId)
    : m_wyrles(wyrles)
    , m_threadsByWyrleId(threadsByWyrleId)
{
}

QString ThreadAgentNames::of(const QString &threadId) const
{
    // A built but empty table still counts as built, so empty lists are not read again. The table
    // is never rebuilt, so changes to the lists after the first look-up go unseen. This const
    // method writes the cache without a lock.
    if (!m_names) {
        QHash<QString, QString> names;
        for (const Wyrle &wyrle : m_wyrles) {
            // Read in place: a loop over a copy of the list would detach it
            // and copy every thread.
            const auto threads = m_threadsByWyrleId.constFind(wyrle.id);
            if (threads == m_threadsByWyrleId.cend())
                continue;
            for (const Thread &thread : *threads) {
                // The first copy names the agent.
                if (!names.contains(thread.id))
                    names.insert(thread.id, threadAgentName(thread.agentName));
            }
        }
        m_names = std::move(names);
    }
    const auto found = m_names->constFind(threadId);
    return found != m_names->cend() ? *found : threadAgentName(std::nullopt);
}

QHash<QString, ConversationActivity> currentConversationActivities(const ChatStreamingManager &manager,
    const std::function<QString(const QString &threadId)> &agentName, const ConversationActivity::Now &time)
{
    QHash<QString, ConversationActivity> activities;
    const ChatStreamingManager::Sessions &sessions = manager.sessions();
    for (auto entry = sessions.cbegin(); entry != sessions.cend(); ++entry) {
        if (!entry.value())
            continue;
        // No summary is read here, so both sleep flags are false. A held session can still come
        // out as paused for the Mac, worded as not connected. Sessions without an activity get no
        // entry.
        if (std::optional<ConversationActivity> activity =
                ConversationActivity::fromSession(*entry.value(), agentName(entry.key()), time, false, false))
            activities.insert(entry.key(), std::move(*activity));
    }
    return activities;
}

} // namespace quorell
