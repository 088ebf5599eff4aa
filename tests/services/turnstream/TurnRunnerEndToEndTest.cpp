// One turn streamed over real HTTP in small chunks with pauses, cut twice in
// the middle of an event: the run reconnects after the last fact it applied
// and the turn arrives whole, every fact applied once, then finishes.

#include "services/turnstream/TurnRunner.h"

#include "tests/services/TurnRunnerFixture.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

const QString wholeTurnId = QStringLiteral("9b2f6c1e-8d4a-4f3b-a5e7-1c2d3e4f5a6b");
const QString wholeThreadId = QStringLiteral("th1");
const QString wholeReplyId = QStringLiteral("m-final");

struct WholeTurnFact
{
    const char *kind;
    QJsonObject payload;
};

// The turn's facts, numbered from 1.
QList<QByteArray> wholeTurnFacts()
{
    const QList<WholeTurnFact> facts{
        {"activity", {{QStringLiteral("tool"), QStringLiteral("search")}}},
        {"text", {{QStringLiteral("delta"), QStringLiteral("Hello")}}},
        {"text", {{QStringLiteral("delta"), QStringLiteral(",")}}},
        {"text", {{QStringLiteral("delta"), QStringLiteral(" world")}}},
        {"activity",
            {{QStringLiteral("tool"), QStringLiteral("search")}, {QStringLiteral("status"), QStringLiteral("ok")}}},
        {"text", {{QStringLiteral("delta"), QStringLiteral("! How")}}},
        {"update", {{QStringLiteral("delta"), QStringLiteral("Writing")}}},
        {"text", {{QStringLiteral("delta"), QStringLiteral(" are you?")}}},
        {"terminal",
            {{QStringLiteral("outcome"), QStringLiteral("completed")}, {QStringLiteral("message_id"), wholeReplyId}}},
    };
    QList<QByteArray> events;
    for (qsizetype i = 0; i < facts.size(); ++i)
        events << test::factEvent(wholeTurnId, i + 1, facts[i].kind, facts[i].payload);
    return events;
}

// What the backend sends after "after": the facts from the last one the client
// has (sent again: it must not count twice) up to replayEnd as the replay,
// the marker, then the live facts up to liveEnd. A connection with a cut
// stops in the middle of fact liveEnd + 1; the last one ends with the
// turn's final state.
fake::Reply wholeTurnStream(qint64 after, qint64 replayEnd, qint64 liveEnd, bool cut)
{
    const QList<QByteArray> facts = wholeTurnFacts();
    QByteArray body;
    for (qint64 seq = std::max<qint64>(after, 1); seq <= replayEnd; ++seq)
        body += facts[seq - 1];
    body += test::replayedEvent();
    for (qint64 seq = replayEnd + 1; seq <= liveEnd; ++seq)
        body += facts[seq - 1];
    std::optional<qint64> cutAt;
    if (cut) {
        cutAt = body.size() + facts[liveEnd].size() / 2;
        body += facts[liveEnd];
    } else {
        body += test::catchUpEvent(wholeTurnId, wholeThreadId, "completed",
            QStringLiteral("Hello, world! How are you?"), 9);
    }
    // Small chunks with pauses, so events arrive split anywhere.
    QList<fake::Reply::Part> parts;
    for (qsizetype at = 0; at < body.size(); at += 13)
        parts.append({1ms, body.mid(at, 13)});
    fake::Reply reply = fake::Reply::eventStream(parts);
    if (cutAt)
        reply.droppingAfter(*cutAt);
    return reply;
}

} // namespace

TEST(TurnRunnerEndToEnd, ATurnCutTwiceArrivesWholeWithEachFactOnce)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    backend.on("GET", "/api/v1/turns/{turn_id}/events")
        .once(wholeTurnStream(0, 0, 3, true))
        .once(wholeTurnStream(3, 5, 6, true))
        .once(wholeTurnStream(6, 8, 9, false));

    test::TurnRunnerFixture fixture;
    fixture.apiBaseURL = backend.apiUrl().toString();
    fixture.threadMessages[wholeThreadId] = {
        test::agentReply(wholeReplyId, wholeThreadId, wholeTurnId, QStringLiteral("Hello, world! How are you?"))};
    TurnRunner::RunCallbacks callbacks = fixture.callbacks();
    const TurnRunner runner = fixture.runner();
    test::runTask(runner.run(wholeTurnId, wholeThreadId, std::move(callbacks), {}));

    QStringList afters;
    for (const fake::Request &request : backend.requests())
        afters << QString::fromLatin1(request.query());
    EXPECT_EQ(afters, QStringList({QStringLiteral("after=0"), QStringLiteral("after=3"), QStringLiteral("after=6")}));

    EXPECT_EQ(fixture.answer, QStringLiteral("Hello, world! How are you?"));
    const QStringList &calls = fixture.calls;
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^answer "))),
        test::callLines({"answer Hello", "answer ,", "answer  world", "answer ! How", "answer  are you?"}));
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^tool "))),
        test::callLines({"tool search started", "tool search succeeded"}));
    EXPECT_EQ(calls.count(QStringLiteral("update Writing ") + wholeTurnId), 1);
    EXPECT_EQ(calls.count(QStringLiteral("owner ") + wholeTurnId), 1);
    // Each cut: reported, then the first step of the back-off, as facts came.
    EXPECT_EQ(calls.count(QStringLiteral("interrupted")), 2);
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^sleep "))), test::callLines({"sleep 500", "sleep 500"}));
    EXPECT_EQ(calls.count(QStringLiteral("opened")), 3);
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^finished "))),
        QStringList{QStringLiteral("finished ") + wholeReplyId + QStringLiteral(" completed")});
    EXPECT_EQ(calls.last(), QStringLiteral("finished ") + wholeReplyId + QStringLiteral(" completed"));
}
