#include "tools/fakebackend/demo/DemoAgent.h"

#include "tools/fakebackend/Reply.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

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

// A comment line now and then keeps a quiet stream (a turn that waits) from
// looking dead to a client that gives up on a body silent for a minute.
constexpr std::chrono::seconds kHeartbeat(15);

} // namespace

struct DemoAgent::StreamState
{
    qint64 sent = 0;
    QString status;
    // Of the part that comes again while the turn's end is not known.
    Clock::time_point lastTick;
    // When the stream last sent anything.
    Clock::time_point lastSent;
};

Reply DemoAgent::events(const QString &turnId, qint64 after, Clock::time_point now) const
{
    const Turn *turn = find(turnId);
    if (!turn)
        return Reply::eventStream({});
    const QJsonArray all = facts(*turn);
    const qsizetype published = publishedAt(*turn, now);
    // Any "after" past the script asks for nothing more (and cannot overflow).
    const qsizetype from = std::min<qint64>(after, all.size());

    const auto stream = std::make_shared<StreamState>();
    stream->sent = std::max(from, published);
    stream->status = statusAt(*turn, now);
    stream->lastTick = now;
    stream->lastSent = now;
    QByteArray replay = sseEvent("catchup", snapshotAt(*turn, now));
    for (qsizetype seq = from + 1; seq <= published; ++seq)
        replay += sseEvent("fact", all[seq - 1].toObject());
    replay += sseEvent("replayed", QJsonObject());
    QList<Reply::Part> parts{{std::chrono::milliseconds(0), replay}};
    if (endsTurn(stream->status))
        return Reply::eventStream(parts);

    // Each part waits for its fact's time, counted from the part before, and
    // reads the turn when it goes out.
    const std::weak_ptr<const DemoAgent> agent = weak_from_this();
    const auto tick = [agent, turnId, stream](Clock::time_point at) -> std::optional<QByteArray> {
        const std::shared_ptr<const DemoAgent> self = agent.lock();
        if (!self)
            return std::nullopt;
        // A timer that fires early still reads the turn at its time.
        return self->streamTick(turnId, std::max(at, self->now()), *stream);
    };
    std::chrono::milliseconds sent(0);
    for (qsizetype seq = stream->sent + 1; seq <= all.size(); ++seq) {
        Clock::time_point at = dueAt(*turn, seq);
        // The terminal fact a moment after complete() ran, so the reply it
        // names is there.
        if (seq == all.size() && finishAt(turnId))
            at += std::chrono::milliseconds(1);
        const std::chrono::milliseconds due = untilDue(at, now);
        stream->lastTick = at;
        parts.append({due - sent, {}, [tick, at] { return tick(at); }});
        sent = due;
    }
    // Until the turn's end went out: a look every pause, for a turn that
    // waits or is let go on, and in case a timer fired before its time.
    parts.append({m_pause, {},
        [tick, stream, pause = m_pause] {
            stream->lastTick += pause;
            return tick(stream->lastTick);
        },
        true});
    return Reply::eventStream(parts);
}

std::optional<QByteArray> DemoAgent::streamTick(const QString &turnId, Clock::time_point at, StreamState &stream) const
{
    const Turn *turn = find(turnId);
    if (!turn || endsTurn(stream.status))
        return std::nullopt;
    // Only the facts it sends: a long reply's whole list each tick would cost
    // more than the pace between its pieces.
    const QList<ScriptFact> steps = script(*turn);
    const qsizetype published = publishedAt(*turn, at);
    QByteArray events;
    for (qsizetype seq = stream.sent + 1; seq <= published; ++seq)
        events += sseEvent("fact", fact(*turn, steps, seq));
    stream.sent = std::max<qint64>(stream.sent, published);
    const QString status = statusAt(*turn, at);
    if (status != stream.status) {
        events += sseEvent("catchup", snapshotAt(*turn, at));
        stream.status = status;
    }
    if (events.isEmpty() && at - stream.lastSent >= kHeartbeat)
        events = QByteArrayLiteral(": waiting\n\n");
    if (!events.isEmpty())
        stream.lastSent = at;
    return events;
}

} // namespace quorell::fake::demo
