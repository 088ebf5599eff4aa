/*
 * Turns changes in the streaming sessions into notifications that a turn has completed or waits
 * for an approval. Every trigger runs the same full scan: raisedBy works out what a session has to
 * tell, and scanSessions delivers it, holds it back or merely remembers it. Both share the set of
 * raised identifiers, which keeps repeated scans from delivering the same thing twice.
 */
#include "services/notifications/LocalNotificationSource.h"

#include "base/notify/NotificationBus.h"
#include "models/chat/RunRecords.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/appstate/AppState.h"
#include "models/workspace/Thread.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnWorkspaceLookup.h"

namespace quorell {

LocalNotificationSource::LocalNotificationSource(Dependencies dependencies)
    : m_dependencies(dependencies)
{
    connect(&m_dependencies.streaming, &ChatStreamingManager::changed, this, [this](ChatStreamingManager::Field field) {
        if (field == ChatStreamingManager::Field::sessions)
            scanSessions();
    });
    connect(&m_dependencies.streaming, &ChatStreamingManager::sessionChanged, this, [this] { scanSessions(); });
    // An approval held back while its thread was before the person.
    m_dependencies.notifications.observe<PushPresenceThreadDidChange>(this,
        [this](const PushPresenceThreadDidChange &) { scanSessions(); });
    connect(&m_dependencies.activity, &ApplicationActivity::resignedActive, this, [this] { scanSessions(); });
    // Each session is at first sight in this scan, so whatever already stands at the start is
    // remembered without being delivered.
    scanSessions();
}

void LocalNotificationSource::scanSessions()
{
    // A copy: the centre's delegate may change the sessions while it decides.
    const ChatStreamingManager::Sessions sessions = m_dependencies.streaming.sessions();
    // Forgetting a session that left makes it count as first sight if its key returns.
    m_seenSessions.removeIf([&](const auto &seen) { return !sessions.contains(seen.key()); });
    for (auto entry = sessions.cbegin(); entry != sessions.cend(); ++entry) {
        StreamingSession *session = entry.value().get();
        if (!session)
            continue;
        QPointer<StreamingSession> &seen = m_seenSessions[entry.key()];
        // Also true when the key now holds another session object, so a session made anew around a
        // finished turn does not announce that old completion.
        const bool firstSight = seen != session;
        seen = session;
        for (const NotificationContent &content : raisedBy(*session)) {
            if (m_raised.contains(content.identifier))
                continue;
            // Skipped without being marked as raised, so a later scan can deliver it once the
            // person has looked away. Completions are not held back here.
            if (!firstSight && content.userInfo.value(QStringLiteral("type")) == QLatin1StringView("turn_approval")
                && isBeforeThePerson(session->threadId))
                continue;
            // Marked before delivery, as delivering may lead to another scan that must find the
            // identifier taken. Content at first sight is marked too and so stays silent later.
            m_raised.insert(content.identifier);
            if (!firstSight)
                m_dependencies.center.deliver(content);
        }
    }
}

bool LocalNotificationSource::isBeforeThePerson(const QString &threadId) const
{
    // Both must hold: a thread left open in an inactive application does not count as seen.
    return m_dependencies.applicationIsActive() && m_dependencies.appState.presenceThreadId() == threadId;
}

QList<NotificationContent> LocalNotificationSource::raisedBy(const StreamingSession &session) const
{
    // Asked at every streaming change: what was raised already, or nothing
    // to raise, costs no look at the thread.
    const auto &end = session.turnSessionStore().terminalState();
    // Without a turn id, all such completions would share one identifier and only the first could
    // be delivered.
    const bool completed =
        end && end->kind == TurnSessionStore::TerminalState::Kind::completed && !end->turnId.isEmpty();
    const QString completionId = completed ? QStringLiteral("agent_completion:") + end->turnId : QString();
    const std::optional<HermesApprovalRequest> approval = session.waits().currentApprovalRequest();
    // Evidence must be newer than what was consumed, and a missing version reads as 0: with
    // consumed version 2, version 3 asks, while version 2 or none does not. The turn id is
    // required because the payload below dereferences it.
    const bool asks = !end && approval && !approval->isConsumed
        && approval->evidenceVersion.value_or(0) > session.waits().consumedVersion() && session.turnId();
    // The version is part of the identifier, so newer evidence notifies again: approval "a1" gives
    // "turn_approval:a1:2", then "turn_approval:a1:3". Passing both values in one arg call keeps a
    // "%2" inside the id from being replaced.
    const QString approvalId = asks ? QStringLiteral("turn_approval:%1:%2")
                                          .arg(approval->id, QString::number(approval->evidenceVersion.value_or(0)))
                                    : QString();
    if ((!completed || m_raised.contains(completionId)) && (!asks || m_raised.contains(approvalId)))
        return {};

    const TurnWorkspaceLookup &workspace = m_dependencies.streaming.collaborators().workspace;
    const std::optional<Thread> thread = workspace.storedThread(session.threadId);
    // The stored thread may be missing or name no wyrle, so the lookup by thread id is the
    // fallback. If that finds none either, the payload has no wyrle_id.
    const std::optional<QString> wyrleId =
        thread && thread->wyrleId ? thread->wyrleId : workspace.wyrleIdForThread(session.threadId);
    QVariantMap common{{QStringLiteral("thread_id"), session.threadId}};
    if (wyrleId)
        common.insert(QStringLiteral("wyrle_id"), *wyrleId);
    const QString agentName = session.answeringAgentName(thread);

    // Holds at most one entry, since a completion needs a terminal state and an approval needs
    // there to be none.
    QList<NotificationContent> raised;
    if (completed) {
        QVariantMap payload = common;
        payload.insert(QStringLiteral("type"), QStringLiteral("agent_completion"));
        payload.insert(QStringLiteral("turn_id"), end->turnId);
        // Trimmed so that a title of blanks counts as none: "  " gives "Finished its reply.",
        // while " Plan " is quoted as "Plan".
        const QString threadTitle = thread ? thread->title.value_or(QString()).trimmed() : QString();
        raised.append({
            .identifier = completionId,
            .title = agentName,
            .body = threadTitle.isEmpty() ? QStringLiteral("Finished its reply.")
                                          : QStringLiteral("Replied in \u201c%1\u201d.").arg(threadTitle),
            .categoryIdentifier = QString(),
            .userInfo = payload,
        });
    }
    if (asks) {
        // The approval records carry no mark that an answer from the
        // notification is safe: the payload leaves it out, which reads as not
        // safe, and the notification offers no buttons; a click opens the
        // thread, where the person sees what they approve.
        QVariantMap payload = common;
        payload.insert(QStringLiteral("type"), QStringLiteral("turn_approval"));
        payload.insert(QStringLiteral("turn_id"), *session.turnId());
        payload.insert(QStringLiteral("approval_id"), approval->id);
        if (approval->evidenceVersion)
            payload.insert(QStringLiteral("evidence_version"), *approval->evidenceVersion);
        raised.append({
            .identifier = approvalId,
            .title = agentName,
            .body = approval->title.trimmed().isEmpty() ? QStringLiteral("Asks for your approval.") : approval->title,
            .categoryIdentifier = QString(),
            .userInfo = payload,
        });
    }
    return raised;
}

} // namespace quorell
