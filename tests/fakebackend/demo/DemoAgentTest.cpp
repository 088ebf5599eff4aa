#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/DemoStore.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace quorell::fake::demo {
namespace {

using namespace std::chrono_literals;

const QString agentThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

struct AgentStreamEvent
{
    QString name;
    QJsonObject data;
};

// The events of a stream's text, in order.
QList<AgentStreamEvent> agentStreamEvents(const QByteArray &text)
{
    QList<AgentStreamEvent> events;
    for (const QByteArray &event : text.split('\n')) {
        if (event.startsWith("event: "))
            events.append({QString::fromUtf8(event.sliced(7)), {}});
        else if (event.startsWith("data: ") && !events.isEmpty())
            events.last().data = QJsonDocument::fromJson(event.sliced(6)).object();
    }
    return events;
}

// "catchup <status> <version>", "fact <seq> <kind>" or the event's name.
QStringList agentEventLines(const QList<AgentStreamEvent> &events)
{
    QStringList lines;
    for (const AgentStreamEvent &event : events) {
        if (event.name == QLatin1String("catchup"))
            lines << QStringLiteral("catchup %1 %2").arg(event.data[QStringLiteral("status")].toString())
                         .arg(event.data[QStringLiteral("version")].toInteger());
        else if (event.name == QLatin1String("fact"))
            lines << QStringLiteral("fact %1 %2").arg(event.data[QStringLiteral("seq")].toInteger())
                         .arg(event.data[QStringLiteral("kind")].toString());
        else
            lines << event.name;
    }
    return lines;
}

QJsonObject agentActiveTurn(const DemoStore &store, const QString &turnId)
{
    for (const QJsonValue &turn : store.activeTurns()) {
        if (turn[QStringLiteral("turn_id")].toString() == turnId)
            return turn.toObject();
    }
    return {};
}

// Fact n falls due n pauses after the start; the clock is the test's.
TEST(DemoAgent, PlaysItsScriptOffTheClockAndSavesTheReplyWhenItCompletes)
{
    const auto store = std::make_shared<DemoStore>(DemoStore::seeded());
    DemoAgent agent(store, 100ms);
    const DemoAgent::Clock::time_point start = DemoAgent::Clock::time_point() + 1h;
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("Hello"), QStringLiteral("cm-1"), start);
    EXPECT_EQ(agent.runTime(), 900ms);

    // Listed as running, with the user's message in the thread.
    EXPECT_EQ(agentActiveTurn(*store, turnId)[QStringLiteral("status")].toString(), QStringLiteral("running"));
    const QJsonObject asked = store->messages(agentThread).last().toObject();
    EXPECT_EQ(asked[QStringLiteral("content")].toString(), QStringLiteral("Hello"));
    EXPECT_EQ(asked[QStringLiteral("metadata")][QStringLiteral("client_message_id")].toString(), QStringLiteral("cm-1"));

    const QJsonObject early = agent.snapshot(turnId, start + 250ms);
    EXPECT_EQ(early[QStringLiteral("version")].toInteger(), 2);
    EXPECT_EQ(early[QStringLiteral("state")][QStringLiteral("answer")].toString(), QString());
    const QString partial = agent.snapshot(turnId, start + 450ms)[QStringLiteral("state")][QStringLiteral("answer")].toString();
    EXPECT_FALSE(partial.isEmpty());
    EXPECT_TRUE(DemoAgent::replyText().startsWith(partial));
    // Past its time, the terminal fact still waits for complete().
    const QJsonObject overdue = agent.snapshot(turnId, start + 10s);
    EXPECT_EQ(overdue[QStringLiteral("status")].toString(), QStringLiteral("running"));
    EXPECT_EQ(overdue[QStringLiteral("version")].toInteger(), 8);

    // Asked after fact 1 at 450 ms: 2 to 4 replayed, then each at its time,
    // the terminal fact a millisecond after the save.
    const Reply stream = agent.events(turnId, 1, start + 450ms);
    QList<std::chrono::milliseconds> delays;
    QStringList parts;
    for (const Reply::Part &part : stream.parts) {
        delays << part.delay;
        parts << agentEventLines(agentStreamEvents(part.data)).join(QStringLiteral(", "));
    }
    EXPECT_EQ(delays, QList<std::chrono::milliseconds>({0ms, 50ms, 100ms, 100ms, 100ms, 101ms}));
    EXPECT_EQ(parts, QStringList({QStringLiteral("catchup running 4, fact 2 activity, fact 3 text, fact 4 text, replayed"),
                         QStringLiteral("fact 5 text"), QStringLiteral("fact 6 text"), QStringLiteral("fact 7 text"),
                         QStringLiteral("fact 8 text"), QStringLiteral("fact 9 terminal, catchup completed 9")}));
    // After the whole script: nothing more to come.
    const Reply beyond = agent.events(turnId, std::numeric_limits<qint64>::max(), start + 450ms);
    ASSERT_EQ(beyond.parts.size(), 1);
    EXPECT_EQ(agentEventLines(agentStreamEvents(beyond.parts.first().data)),
              QStringList({QStringLiteral("catchup running 4"), QStringLiteral("replayed")}));
    const QJsonObject terminal = agentStreamEvents(stream.parts.last().data).first().data;
    const QString replyId = terminal[QStringLiteral("payload")][QStringLiteral("message_id")].toString();
    EXPECT_EQ(terminal[QStringLiteral("payload")][QStringLiteral("outcome")].toString(), QStringLiteral("completed"));

    const qsizetype before = store->messages(agentThread).size();
    agent.complete(turnId);
    agent.complete(turnId);
    EXPECT_EQ(store->messages(agentThread).size(), before + 1);
    const QJsonObject reply = store->messages(agentThread).last().toObject();
    EXPECT_EQ(reply[QStringLiteral("id")].toString(), replyId);
    EXPECT_EQ(reply[QStringLiteral("role")].toString(), QStringLiteral("assistant"));
    EXPECT_EQ(reply[QStringLiteral("content")].toString(), DemoAgent::replyText());
    EXPECT_EQ(reply[QStringLiteral("metadata")][QStringLiteral("turn_id")].toString(), turnId);
    EXPECT_TRUE(agentActiveTurn(*store, turnId).isEmpty());

    // Once complete, a stream is all replay.
    const QJsonObject done = agent.snapshot(turnId, start);
    EXPECT_EQ(done[QStringLiteral("state")][QStringLiteral("answer")].toString(), DemoAgent::replyText());
    EXPECT_TRUE(done[QStringLiteral("finished_at")].isString());
    const Reply replay = agent.events(turnId, 6, start + 2s);
    ASSERT_EQ(replay.parts.size(), 1);
    EXPECT_EQ(agentEventLines(agentStreamEvents(replay.parts.first().data)),
              QStringList({QStringLiteral("catchup completed 9"), QStringLiteral("fact 7 text"),
                           QStringLiteral("fact 8 text"), QStringLiteral("fact 9 terminal"), QStringLiteral("replayed")}));
}

class DemoAgentRoutesTest : public DemoBackendFixture
{
protected:
    void SetUp() override { serveSignedIn(20ms); }

    net::HTTPResponse start(const QJsonObject &body)
    {
        return call("POST", QStringLiteral("/api/v1/chat/turns"), QJsonDocument(body).toJson());
    }
};

TEST_F(DemoAgentRoutesTest, RefusesWhatIsNoTurnOfTheAgent)
{
    const QJsonObject thread{{QStringLiteral("thread_id"), agentThread}};
    const struct
    {
        const char *what;
        QJsonObject body;
        int status;
    } cases[] = {
        {"no message", thread, 422},
        {"a blank message", QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral(" ")}}, 422},
        {"a message that is no text", QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), 3}}, 422},
        {"a client message id that is no text",
            QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral("Hi")},
                {QStringLiteral("client_message_id"), 7}},
            422},
        {"an unknown thread", QJsonObject{{QStringLiteral("thread_id"), QStringLiteral("nope")}, {QStringLiteral("message"), QStringLiteral("Hi")}}, 404},
    };
    for (const auto &c : cases)
        EXPECT_EQ(start(c.body).status, c.status) << c.what;

    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/nope/events?after=0")).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/nope/state")).status, 404);
    const net::HTTPResponse started = start(QJsonObject{{QStringLiteral("thread_id"), agentThread},
        {QStringLiteral("message"), QString()}, {QStringLiteral("request_message_id"), QStringLiteral("m-held")}});
    ASSERT_EQ(started.status, 200);
    const QString turnId = QJsonDocument::fromJson(started.body)[QStringLiteral("turn_id")].toString();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/%1/events?after=-1").arg(turnId)).status, 422);
    // Answering a message the server holds adds none of the user's.
    EXPECT_TRUE(QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
                    .array()
                    .isEmpty());
    idToken.clear();
    EXPECT_EQ(start(QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral("Hi")}}).status, 401);
}

TEST_F(DemoAgentRoutesTest, StreamsARunningTurnToItsEndAndThenListsItsReply)
{
    const net::HTTPResponse started =
        start(QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral("Hi")}});
    ASSERT_EQ(started.status, 200);
    const QJsonObject ids = QJsonDocument::fromJson(started.body).object();
    const QString turnId = ids[QStringLiteral("turn_id")].toString();
    EXPECT_EQ(ids[QStringLiteral("thread_id")].toString(), agentThread);
    EXPECT_EQ(ids[QStringLiteral("status")].toString(), QStringLiteral("running"));

    const net::HTTPResponse stream = call("GET", QStringLiteral("/api/v1/turns/%1/events?after=0").arg(turnId));
    ASSERT_EQ(stream.status, 200);
    EXPECT_TRUE(stream.headers.value("Content-Type").value_or(QByteArray()).startsWith("text/event-stream"));
    // However much was due when it was asked: every fact once and in order,
    // the marker, and a completed state last.
    const QList<AgentStreamEvent> events = agentStreamEvents(stream.body);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first().name, QStringLiteral("catchup"));
    QList<qint64> seqs;
    QString lastStatus;
    int markers = 0;
    for (const AgentStreamEvent &event : events) {
        if (event.name == QLatin1String("fact"))
            seqs << event.data[QStringLiteral("seq")].toInteger();
        else if (event.name == QLatin1String("catchup"))
            lastStatus = event.data[QStringLiteral("status")].toString();
        else if (event.name == QLatin1String("replayed"))
            ++markers;
    }
    EXPECT_EQ(seqs, QList<qint64>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(lastStatus, QStringLiteral("completed"));

    const QJsonObject state = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/turns/%1/state").arg(turnId)).body).object();
    EXPECT_EQ(state[QStringLiteral("status")].toString(), QStringLiteral("completed"));
    EXPECT_EQ(state[QStringLiteral("user_id")].toString(), fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString());
    const QJsonArray messages =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body).array();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1][QStringLiteral("content")].toString(), DemoAgent::replyText());
    const QJsonArray active = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/turns/active")).body)[QStringLiteral("turns")].toArray();
    for (const QJsonValue &turn : active)
        EXPECT_NE(turn[QStringLiteral("turn_id")].toString(), turnId);
}

} // namespace
} // namespace quorell::fake::demo
