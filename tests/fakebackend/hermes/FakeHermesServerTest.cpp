// The fake Hermes server's standing answers, its event streams and its
// record of what arrived, which every Hermes test relies on.

#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Route.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::fakehermesservertest {
namespace {

using fake::FakeHermesServer;
using HermesEndpoint = FakeHermesServer::Endpoint;

// Contains letters, which the upper-case lookup below needs in order to differ.
const QString sessionId = u"8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f"_s;

class FakeHermesServerTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the server is listening by the time send() asks for its base
    // URL.
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // Sends a real request through the transport and waits for its end. A transport failure comes
    // out as an exception, which the dropped stream test relies on.
    net::HTTPResponse send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {})
    {
        net::HTTPRequest request;
        request.method = method;
        request.url = QUrl(hermes.baseUrl().toString() + pathAndQuery);
        request.body = body;
        return test::runTask(transport.send(std::move(request)));
    }

    // A body that isn't a JSON object gives an empty object, so a comparison with an expected
    // value fails instead of crashing.
    static QJsonObject json(const net::HTTPResponse &response)
    {
        return QJsonDocument::fromJson(response.body).object();
    }

    // The order matters: hermes is built on backend, so backend must be constructed before it and
    // destroyed after it.
    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
};

TEST_F(FakeHermesServerTest, AnswersRunsAndSessionsFromWhatItHolds)
{
    // Run ids are numbered in order of starting, from run_fake1, so tests can name a run in
    // advance.
    EXPECT_EQ(json(send("POST", u"/v1/runs"_s, "{}")).value(u"run_id"_s), u"run_fake1"_s);
    EXPECT_EQ(json(send("POST", u"/v1/runs"_s, "{}")).value(u"run_id"_s), u"run_fake2"_s);

    // Only runs given a state have one to return; run_other was never set and gets 404.
    hermes.setRunState(u"run_abc"_s, QJsonObject{{u"status"_s, u"running"_s}});
    EXPECT_EQ(json(send("GET", u"/v1/runs/run_abc"_s)), QJsonObject({{u"status"_s, u"running"_s}}));
    EXPECT_EQ(send("GET", u"/v1/runs/run_other"_s).status, 404);
    EXPECT_EQ(json(send("POST", u"/v1/runs/run_abc/stop"_s)).value(u"status"_s), u"stopping"_s);

    QJsonArray messages;
    // Three more than two full pages of 500, so that the last page is a short one.
    for (int i = 0; i < 1003; ++i)
        messages.append(QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, QString::number(i)}});
    hermes.setSessionMessages(sessionId, messages);
    const QString path = u"/api/sessions/"_s + sessionId + u"/messages"_s;
    // Offset 1000 into 1003 messages leaves 1000, 1001 and 1002: three entries, fewer than the
    // limit of 500.
    const QJsonArray page =
        json(send("GET", path + u"?order=oldest&limit=500&offset=1000"_s)).value(u"data"_s).toArray();
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page.first().toObject().value(u"content"_s), u"1000"_s);
    // Without limit or offset the whole list comes back.
    EXPECT_EQ(json(send("GET", path)).value(u"data"_s).toArray().size(), 1003);
    // Session ids are matched by exact case, so the upper-case form is an unknown session.
    EXPECT_EQ(send("GET", u"/api/sessions/"_s + sessionId.toUpper() + u"/messages"_s).status, 404);
}

TEST_F(FakeHermesServerTest, AScriptedReplyComesBeforeTheStandingAnswer)
{
    hermes.setRunState(u"run_abc"_s, QJsonObject{{u"status"_s, u"completed"_s}});
    // The scripted reply serves one request and is then used up, so the first answer is running
    // and the second is the standing completed.
    hermes.on(HermesEndpoint::runState).once(fake::Reply::json(QJsonObject{{u"status"_s, u"running"_s}}));
    EXPECT_EQ(json(send("GET", u"/v1/runs/run_abc"_s)).value(u"status"_s), u"running"_s);
    EXPECT_EQ(json(send("GET", u"/v1/runs/run_abc"_s)).value(u"status"_s), u"completed"_s);
}

TEST_F(FakeHermesServerTest, TellsWhatArrivedAtEachEndpoint)
{
    // The answers are ignored here. No state was set for these runs, and their requests are
    // recorded all the same.
    send("POST", u"/v1/runs/run_abc/approval"_s, R"({"choice":"once"})");
    send("POST", u"/v1/runs/run_abc/steer"_s, R"({"input":"go"})");
    send("POST", u"/v1/runs/run_xyz/approval"_s, R"({"choice":"deny"})");
    send("GET", u"/v1/runs/run_abc"_s);

    // Bodies are collected per endpoint and not per run, in order of arrival: once from run_abc,
    // then deny from run_xyz.
    EXPECT_EQ(hermes.receivedBodies(HermesEndpoint::approval),
        (QList<QJsonObject>{{{u"choice"_s, u"once"_s}}, {{u"choice"_s, u"deny"_s}}}));
    EXPECT_EQ(hermes.received(HermesEndpoint::steer).size(), 1);
    EXPECT_EQ(hermes.received(HermesEndpoint::runState).size(), 1);
    // The recorded target includes the /hermes prefix, which comes from the base URL and not from
    // the path given to send().
    EXPECT_EQ(hermes.received(HermesEndpoint::runState).first().target, "/hermes/v1/runs/run_abc");
    EXPECT_TRUE(hermes.received(HermesEndpoint::stop).isEmpty());
}

TEST_F(FakeHermesServerTest, EndsAnEventStreamOrDropsItsConnection)
{
    const QJsonObject delta{{u"event"_s, u"message.delta"_s}, {u"delta"_s, u"Hi"_s}};
    // Three replies are queued and the requests below take them in this order, one each.
    hermes.on(HermesEndpoint::events)
        .once(FakeHermesServer::events({FakeHermesServer::event(delta), FakeHermesServer::line(": keep-alive")}))
        .once(FakeHermesServer::events({FakeHermesServer::event(delta)}, FakeHermesServer::StreamEnd::dropsConnection))
        .once(FakeHermesServer::events(QList<QJsonObject>{delta, QJsonObject{{u"event"_s, u"run.failed"_s}}}));

    const net::HTTPResponse finished = send("GET", u"/v1/runs/run_abc/events"_s);
    EXPECT_EQ(finished.headers.value("Content-Type"), QByteArray("text/event-stream"));
    // QJsonObject writes its keys in alphabetical order, so delta precedes event although it was
    // given second. An event ends with a blank line, a raw line with a single newline.
    EXPECT_EQ(finished.body, "data: {\"delta\":\"Hi\",\"event\":\"message.delta\"}\n\n: keep-alive\n");
    // This stream sends its event and then loses the connection, so the caller gets an exception
    // and not a partial body.
    EXPECT_THROW(send("GET", u"/v1/runs/run_abc/events"_s), std::exception);
    // Plain JSON objects are framed just as event() frames them.
    EXPECT_EQ(send("GET", u"/v1/runs/run_abc/events"_s).body,
        "data: {\"delta\":\"Hi\",\"event\":\"message.delta\"}\n\ndata: {\"event\":\"run.failed\"}\n\n");
}

} // namespace
} // namespace quorell::fakehermesservertest
