#include "tools/fakebackend/demo/DemoAgent.h"

#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>
#include <utility>

namespace quorell::fake::demo {

namespace {

const QString kAgentTool = QStringLiteral("search_notes");

// The reply, in the pieces it streams in.
const QStringList &replyPieces()
{
    static const QStringList pieces{
        QStringLiteral("This reply comes "),
        QStringLiteral("from the demo agent: "),
        QStringLiteral("it searched your notes, "),
        QStringLiteral("then streamed "),
        QStringLiteral("these words "),
        QStringLiteral("a piece at a time."),
    };
    return pieces;
}

// The tool's start and end, the pieces, the terminal fact.
qint64 scriptLength()
{
    return replyPieces().size() + 3;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray sseEvent(const char *name, const QJsonObject &data)
{
    return QByteArrayLiteral("event: ") + name + QByteArrayLiteral("\ndata: ")
        + QJsonDocument(data).toJson(QJsonDocument::Compact) + QByteArrayLiteral("\n\n");
}

// Whole milliseconds from now until `at`, rounded up, so that nothing goes
// out before its time; 0 for what is due already.
std::chrono::milliseconds untilDue(DemoAgent::Clock::time_point at, DemoAgent::Clock::time_point now)
{
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(at - now), std::chrono::milliseconds(0));
}

} // namespace

DemoAgent::DemoAgent(std::shared_ptr<DemoStore> store, std::chrono::milliseconds pause)
    : m_store(std::move(store))
    , m_pause(pause)
{
}

QString DemoAgent::replyText()
{
    return replyPieces().join(QString());
}

std::chrono::milliseconds DemoAgent::runTime() const
{
    return scriptLength() * m_pause;
}

QString DemoAgent::startTurn(const QString &threadId, const QString &message,
    const std::optional<QString> &clientMessageId, Clock::time_point now)
{
    Turn turn{
        .turnId = newId(),
        .threadId = threadId,
        .replyId = newId(),
        .startedAt = now,
        .startedWall = QDateTime::currentDateTimeUtc(),
    };
    const QString userId = m_store->userId();
    const QString startedAt = wallTextAt(turn, std::chrono::milliseconds(0));
    if (!message.isEmpty()) {
        QJsonObject metadata{{QStringLiteral("invoker_user_id"), userId}};
        if (clientMessageId)
            metadata.insert(QStringLiteral("client_message_id"), *clientMessageId);
        m_store->appendMessage(QJsonObject{
            {QStringLiteral("id"), newId()},
            {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("role"), QStringLiteral("user")},
            {QStringLiteral("content"), message},
            {QStringLiteral("metadata"), metadata},
            {QStringLiteral("author_id"), userId},
            {QStringLiteral("author_type"), QStringLiteral("user")},
            {QStringLiteral("created_at"), startedAt},
        });
    }
    const QJsonObject started = snapshotOf(turn, 0);
    m_store->addActiveTurn(QJsonObject{
        {QStringLiteral("turn_id"), turn.turnId},
        {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("status"), started[QStringLiteral("status")]},
        {QStringLiteral("version"), started[QStringLiteral("version")]},
        {QStringLiteral("state"), started[QStringLiteral("state")]},
        {QStringLiteral("has_pending_approval"), false},
        {QStringLiteral("has_pending_clarification"), false},
        {QStringLiteral("run_started_at"), startedAt},
    });
    m_turns.insert(turn.turnId, turn);
    return turn.turnId;
}

void DemoAgent::complete(const QString &turnId)
{
    const auto found = m_turns.find(turnId);
    if (found == m_turns.end() || found->completed)
        return;
    Turn &turn = *found;
    // Saved before the terminal fact that names it goes out.
    m_store->appendMessage(QJsonObject{
        {QStringLiteral("id"), turn.replyId},
        {QStringLiteral("thread_id"), turn.threadId},
        {QStringLiteral("role"), QStringLiteral("assistant")},
        {QStringLiteral("content"), replyText()},
        {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("turn_id"), turn.turnId}}},
        {QStringLiteral("author_type"), QStringLiteral("agent")},
        {QStringLiteral("created_at"), wallTextAt(turn, runTime())},
    });
    m_store->removeActiveTurn(turnId);
    turn.completed = true;
}

QJsonObject DemoAgent::snapshot(const QString &turnId, Clock::time_point now) const
{
    const Turn turn = m_turns.value(turnId);
    return snapshotOf(turn, publishedFacts(turn, now));
}

Reply DemoAgent::events(const QString &turnId, qint64 after, Clock::time_point now) const
{
    const Turn turn = m_turns.value(turnId);
    const QJsonArray all = facts(turn);
    const qsizetype published = publishedFacts(turn, now);
    // Any "after" past the script asks for nothing more (and cannot overflow).
    const qsizetype from = std::min<qint64>(after, all.size());

    QByteArray replay = sseEvent("catchup", snapshotOf(turn, published));
    for (qsizetype seq = from + 1; seq <= published; ++seq)
        replay += sseEvent("fact", all[seq - 1].toObject());
    replay += sseEvent("replayed", QJsonObject());
    QList<Reply::Part> parts{{std::chrono::milliseconds(0), replay}};

    // Each part waits for its fact's time, counted from the part before.
    std::chrono::milliseconds sent(0);
    for (qsizetype seq = std::max(from, published) + 1; seq <= all.size(); ++seq) {
        const bool terminal = seq == all.size();
        std::chrono::milliseconds due = untilDue(dueAt(turn, seq), now);
        QByteArray event = sseEvent("fact", all[seq - 1].toObject());
        if (terminal) {
            // A moment after complete() ran, so the reply it names is there.
            due += std::chrono::milliseconds(1);
            event += sseEvent("catchup", snapshotOf(turn, all.size()));
        }
        parts.append({due - sent, event});
        sent = due;
    }
    return Reply::eventStream(parts);
}

QJsonArray DemoAgent::facts(const Turn &turn) const
{
    QList<QJsonObject> payloads{QJsonObject{{QStringLiteral("tool"), kAgentTool}},
        QJsonObject{{QStringLiteral("tool"), kAgentTool}, {QStringLiteral("status"), QStringLiteral("ok")}}};
    QList<QString> kinds{QStringLiteral("activity"), QStringLiteral("activity")};
    for (const QString &piece : replyPieces()) {
        kinds.append(QStringLiteral("text"));
        payloads.append(QJsonObject{{QStringLiteral("delta"), piece}});
    }
    kinds.append(QStringLiteral("terminal"));
    payloads.append(QJsonObject{{QStringLiteral("outcome"), QStringLiteral("completed")},
        {QStringLiteral("message_id"), turn.replyId}});

    QJsonArray result;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const qint64 seq = i + 1;
        result.append(QJsonObject{
            {QStringLiteral("turn_id"), turn.turnId},
            {QStringLiteral("seq"), seq},
            {QStringLiteral("at"), wallTextAt(turn, seq * m_pause)},
            {QStringLiteral("kind"), kinds[i]},
            {QStringLiteral("payload"), payloads[i]},
        });
    }
    return result;
}

qsizetype DemoAgent::publishedFacts(const Turn &turn, Clock::time_point now) const
{
    const qint64 length = scriptLength();
    if (turn.completed)
        return length;
    qint64 due = 0;
    while (due + 1 < length && dueAt(turn, due + 1) <= now)
        ++due;
    return due;
}

QJsonObject DemoAgent::snapshotOf(const Turn &turn, qsizetype published) const
{
    const bool completed = published == scriptLength();
    const QString status = completed ? QStringLiteral("completed") : QStringLiteral("running");
    // The pieces come after the tool's two facts.
    const QString answer = replyPieces().mid(0, std::max<qsizetype>(published - 2, 0)).join(QString());
    const QString startedAt = wallTextAt(turn, std::chrono::milliseconds(0));
    QJsonObject snapshot{
        {QStringLiteral("turn_id"), turn.turnId},
        {QStringLiteral("thread_id"), turn.threadId},
        {QStringLiteral("user_id"), m_store->userId()},
        {QStringLiteral("status"), status},
        {QStringLiteral("version"), published},
        {QStringLiteral("started_at"), startedAt},
        {QStringLiteral("run_started_at"), startedAt},
        {QStringLiteral("updated_at"), wallTextAt(turn, published * m_pause)},
        {QStringLiteral("state"), QJsonObject{
            {QStringLiteral("status"), status},
            {QStringLiteral("version"), published},
            {QStringLiteral("answer"), answer},
        }},
    };
    if (completed)
        snapshot.insert(QStringLiteral("finished_at"), wallTextAt(turn, runTime()));
    return snapshot;
}

QString DemoAgent::wallTextAt(const Turn &turn, std::chrono::milliseconds offset) const
{
    return turn.startedWall.addMSecs(offset.count()).toString(Qt::ISODateWithMs);
}

} // namespace quorell::fake::demo
