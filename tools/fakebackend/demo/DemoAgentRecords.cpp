// What the demo agent's turns leave in their threads: the events of each
// turn's life and its reply, as the backend records them.
#include "tools/fakebackend/demo/DemoAgent.h"

#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QUuid>

namespace quorell::fake::demo {

// `at` is the moment the event stands for and may lie before the call, as with a wait or an end
// recorded late. It is written in the turn's own wall time, so the event agrees with the times of
// the turn's facts.
void DemoAgent::recordEvent(const Turn &turn, const QString &type, Clock::time_point at, const QJsonObject &payload,
    bool byUser)
{
    QJsonObject event{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("thread_id"), turn.threadId},
        {QStringLiteral("event_type"), type},
        {QStringLiteral("turn_id"), turn.turnId},
        {QStringLiteral("agent_run_id"), turn.runId},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("created_at"), wallText(turn, at)},
    };
    if (byUser)
        event.insert(QStringLiteral("actor_user_id"), m_store->userId());
    m_store->appendThreadEvent(event);
}

void DemoAgent::recordWaitIfDue(Turn &turn, Clock::time_point now)
{
    if (turn.hold == Hold::none || turn.waitRecorded || now < holdAt(turn))
        return;
    // Stamped with the start of the wait and not with `now`: a wait that began at 400 ms and is
    // noticed at 430 ms is recorded at 400.
    recordEvent(turn, QStringLiteral("turn.awaiting_user"), holdAt(turn),
        {{QStringLiteral("status"), QStringLiteral("awaiting_user")}}, false);
    // recordDue(), release() and cancel() all come through here, and this flag keeps the event to
    // one per turn.
    turn.waitRecorded = true;
}

void DemoAgent::recordApprovalAnswer(const Turn &turn, const Release &release, Clock::time_point now)
{
    recordEvent(turn, QStringLiteral("approval.resolved"), now,
        {
            {QStringLiteral("approval_id"), turn.approvalId},
            {QStringLiteral("subject"), script::approvalSubject()},
            {QStringLiteral("approved"), release.approved},
            {QStringLiteral("evidence_version"), turn.evidenceVersion},
            {QStringLiteral("platform"), release.approvalAnsweredOn.value_or(QString())},
        },
        true);
}

// The reply is saved before the event of the end, so the thread already holds it when that event
// is added. A turn cancelled before its first piece still leaves a reply, with empty content.
void DemoAgent::recordEnd(const Turn &turn, const QString &content, Clock::time_point at, bool cancelled)
{
    QJsonObject metadata{{QStringLiteral("turn_id"), turn.turnId}};
    if (!turn.roleId.isEmpty())
        metadata.insert(QStringLiteral("role_id"), turn.roleId);
    if (cancelled)
        metadata.insert(QStringLiteral("turn_outcome"), QStringLiteral("cancelled"));
    // Uses the id made at the start of the turn, the one the "completed" terminal fact names.
    m_store->appendMessage(QJsonObject{
        {QStringLiteral("id"), turn.replyId},
        {QStringLiteral("thread_id"), turn.threadId},
        {QStringLiteral("role"), QStringLiteral("assistant")},
        {QStringLiteral("content"), content},
        {QStringLiteral("metadata"), metadata},
        {QStringLiteral("author_type"), QStringLiteral("agent")},
        {QStringLiteral("created_at"), wallText(turn, at)},
    });
    const QString status = cancelled ? QStringLiteral("cancelled") : QStringLiteral("completed");
    recordEvent(turn, QStringLiteral("turn.") + status, at, {{QStringLiteral("status"), status}}, false);
}

} // namespace quorell::fake::demo
