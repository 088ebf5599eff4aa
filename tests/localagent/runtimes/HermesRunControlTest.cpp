// The run control tools against a Hermes server on loopback: what each sends
// for the call's arguments, what it answers for each kind of reply, the
// calls it refuses without a request, and a cancelled call that answers
// nothing.

#include "localagent/runtimes/HermesRunControl.h"

#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermesruncontroltest {
namespace {

using fake::FakeHermesServer;
using fake::Reply;
using HermesEndpoint = FakeHermesServer::Endpoint;
using Operation = QCoro::Task<bool> (HermesRunControl::*)(HermesRunControl::HermesCall, CancellationToken);

// Drives the four run operations of one HermesRunControl over a real HTTP transport to a fake
// Hermes server. A test scripts replies, builds a call with call(), runs it to its end with run(),
// then compares what was left behind: the results in recorder, the requests the server kept and
// the run ids in answeredRuns. These records pile up during a test, so expected lists follow the
// order of the calls. Replies given with once() are used up in the order written, and after them
// the server gives its own answer. The flag of an operation is true for a success result, and
// false for an error or a cancelled call.
const QString requestId = u"req-hermes"_s;

QJsonObject failed(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}
// Run state and steer report a refusing status in this separate field, while approval and stop put
// it in the text, as in "HTTP 409".
QJsonObject failed(const QString &message, int status)
{
    QJsonObject result = failed(message);
    result.insert(u"http_status"_s, status);
    return result;
}
// The response is the server's own object where it sent one, and otherwise a small object the tool
// builds itself, such as the run id with a status.
QJsonObject succeeded(const QJsonObject &response)
{
    return {{u"status"_s, u"success"_s}, {u"response"_s, response}};
}

class HermesRunControlTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
    // backend that does not listen.
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // A null baseUrl stands for the fake server's address. The test is isNull, not isEmpty, so an
    // empty string that is not null would go into the call as it is.
    HermesRunControl::HermesCall call(QJsonObject arguments, QString baseUrl = {}) const
    {
        HermesRunControl::HermesCall c;
        c.requestId = requestId;
        c.baseUrl = baseUrl.isNull() ? hermes.baseUrl().toString() : baseUrl;
        c.arguments = std::move(arguments);
        c.apiKey = u"hk-secret"_s;
        return c;
    }

    // Runs one operation and gives its flag; the one result it sent is in recorder.
    bool run(Operation operation, QJsonObject arguments, QString baseUrl = {})
    {
        // The operation is a member pointer, so one helper serves all four. The empty braces give
        // a default token that the tests have no means to cancel; a test of cancellation has to
        // start the operation itself.
        return test::runTask((control.*operation)(call(std::move(arguments), std::move(baseUrl)), {}));
    }

    QJsonObject onlyResult() const
    {
        EXPECT_EQ(recorder.results().size(), 1);
        return recorder.results().value(0);
    }

    // A base URL where nothing listens.
    static QString closedPortUrl()
    {
        // Listening without a port number lets the system pick a free one, and closing the probe
        // frees it again, so a later connection finds no listener there.
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
        // Read before close(), because a QTcpServer that is not listening reports port 0.
        const quint16 port = probe.serverPort();
        probe.close();
        return u"http://127.0.0.1:%1/hermes"_s.arg(port);
    }

    // The order of these members matters. hermes is built on backend, and control takes the
    // transport, the recorder's sender and a callback that writes to answeredRuns, so control is
    // built last and destroyed first.
    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
    test::ToolResultRecorder recorder;
    // Run ids reported through approvalAnswered, in order and with repeats, so a test can count
    // the approvals that were accepted.
    QStringList answeredRuns;
    HermesRunControl control{{
        .transport = transport,
        .sendToolResult = recorder.resultSender(),
        .approvalAnswered = [this](const QString &runId) { answeredRuns.append(runId); },
    }};
};

TEST_F(HermesRunControlTest, ApprovalSendsTheNormalisedChoiceAndTheResolveAllFlags)
{
    // The first choice, "  Always\n", must arrive trimmed and in lower case. Either flag set to
    // true sends both resolve_all and all. In the last case resolve_all is false and all is the
    // string "true", and neither is sent: a flag counts only as a JSON true. The run id does not
    // appear in the body.
    const struct
    {
        QJsonObject arguments;
        QJsonObject body;
    } cases[] = {
        {{{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"  Always\n"_s}}, {{u"choice"_s, u"always"_s}}},
        {{{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"deny"_s}, {u"all"_s, true}},
            {{u"choice"_s, u"deny"_s}, {u"resolve_all"_s, true}, {u"all"_s, true}}},
        {{{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"session"_s}, {u"resolve_all"_s, true}},
            {{u"choice"_s, u"session"_s}, {u"resolve_all"_s, true}, {u"all"_s, true}}},
        {{{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}, {u"resolve_all"_s, false}, {u"all"_s, u"true"_s}},
            {{u"choice"_s, u"once"_s}}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(run(&HermesRunControl::resolveHermesApproval, c.arguments));
    // The bodies are compared as one list after the calls have run, so a missing, extra or
    // reordered request fails as well as a wrong body.
    QList<QJsonObject> expected;
    for (const auto &c : cases)
        expected.append(c.body);
    EXPECT_EQ(hermes.receivedBodies(HermesEndpoint::approval), expected);
    EXPECT_EQ(hermes.received(HermesEndpoint::approval).value(0).header("Authorization"), "Bearer hk-secret");
}

TEST_F(HermesRunControlTest, ApprovalAnswersEachKindOfReply)
{
    const QJsonObject arguments{{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}};
    const QJsonObject serverObject{{u"run_id"_s, u"run_abc"_s}, {u"resolved"_s, 2}};
    // Four replies for the four calls below: an object, plain text, a JSON array, and a 409 with
    // an object of its own.
    hermes.on(HermesEndpoint::approval)
        .once(Reply::json(serverObject))
        .once(Reply::text("ok"))
        .once(Reply::json(QJsonArray{1, 2}))
        .once(Reply::json(QJsonObject{{u"error"_s, u"no such approval"_s}}, 409));

    EXPECT_TRUE(run(&HermesRunControl::resolveHermesApproval, arguments));
    EXPECT_TRUE(run(&HermesRunControl::resolveHermesApproval, arguments));
    EXPECT_TRUE(run(&HermesRunControl::resolveHermesApproval, arguments));
    // The 409 carries "no such approval" in its body, but the result gives just "HTTP 409"; the
    // server's text is not passed on.
    EXPECT_FALSE(run(&HermesRunControl::resolveHermesApproval, arguments));
    // The answer when an accepted reply holds no JSON object. Both "ok" and [1,2] end here: for an
    // approval the success status decides, and the body is used only if it is an object.
    const QJsonObject resolved{{u"run_id"_s, u"run_abc"_s}, {u"status"_s, u"resolved"_s}};
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{succeeded(serverObject), succeeded(resolved), succeeded(resolved), failed(u"HTTP 409"_s)}));
    // Only the accepted answers let the local run relay its next approval.
    EXPECT_EQ(answeredRuns, QStringList(3, u"run_abc"_s));

    // With no server to answer, approval gives the transport error's own message, unlike run state
    // and steer, which have a fixed text for it.
    EXPECT_FALSE(run(&HermesRunControl::resolveHermesApproval, arguments, closedPortUrl()));
    EXPECT_EQ(recorder.results().last(),
        failed(net::TransportError(net::TransportError::Code::cannotConnectToHost).message()));
}

TEST_F(HermesRunControlTest, StopAnswersEachKindOfReply)
{
    const QJsonObject arguments{{u"run_id"_s, u"run_abc"_s}};
    const QJsonObject serverObject{{u"status"_s, u"cancelling"_s}};
    // Stop is stricter than approval about the body. An empty 204 counts as stopped and an object
    // is passed through, but the text "stopped" is an error in spite of its success status.
    hermes.on(HermesEndpoint::stop)
        .once(Reply::empty(204))
        .once(Reply::json(serverObject))
        .once(Reply::text("stopped"))
        .once(Reply::empty(404));

    EXPECT_TRUE(run(&HermesRunControl::stopHermesRun, arguments));
    EXPECT_TRUE(run(&HermesRunControl::stopHermesRun, arguments));
    EXPECT_FALSE(run(&HermesRunControl::stopHermesRun, arguments));
    EXPECT_FALSE(run(&HermesRunControl::stopHermesRun, arguments));
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{succeeded({{u"run_id"_s, u"run_abc"_s}, {u"status"_s, u"stopped"_s}}),
            succeeded(serverObject), failed(u"Invalid JSON response"_s), failed(u"HTTP 404"_s)}));
    // The first request kept is the one answered with 204; the four calls send the same arguments,
    // so one is enough to check.
    const fake::Request sent = hermes.received(HermesEndpoint::stop).value(0);
    EXPECT_EQ(sent.target, "/hermes/v1/runs/run_abc/stop");
    // Stop is a POST without a body, and it must not announce a content type for a body that is
    // not there.
    EXPECT_EQ(sent.bodySize, 0);
    EXPECT_FALSE(sent.hasHeader("Content-Type"));
}

TEST_F(HermesRunControlTest, RunStateAnswersEachKindOfReply)
{
    const QJsonObject state{{u"status"_s, u"running"_s}, {u"last_event"_s, u"message.delta"_s}};
    // This state is what the server answers once the four scripted replies are used up, so it
    // serves the fifth call.
    hermes.setRunState(u"run_abc"_s, state);
    // Two kinds of bad body are told apart. Valid JSON that is not an object, here [1] and
    // "running", gives "Invalid JSON response"; the empty text and the HTML page give the
    // transport error text, although a reply did arrive.
    hermes.on(HermesEndpoint::runState)
        .once(Reply::text(""))
        .once(Reply::text("[1]", "application/json"))
        .once(Reply::text("\"running\"", "application/json"))
        .once(Reply::text("<html>", "text/html"));

    // Run state trims the id before it checks it, while approval and stop refuse an id with spaces
    // around it.
    const QJsonObject arguments{{u"run_id"_s, u"  run_abc\n"_s}};
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(run(&HermesRunControl::getHermesRunState, arguments));
    EXPECT_TRUE(run(&HermesRunControl::getHermesRunState, arguments));
    // The server has no state for run_gone and answers 404, which has its own text and the status
    // in http_status.
    EXPECT_FALSE(run(&HermesRunControl::getHermesRunState, {{u"run_id"_s, u"run_gone"_s}}));
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{failed(u"Hermes run state transport error"_s), failed(u"Invalid JSON response"_s),
            failed(u"Invalid JSON response"_s), failed(u"Hermes run state transport error"_s), succeeded(state),
            failed(u"Hermes run state unavailable"_s, 404)}));
    // The path holds the trimmed id, below the /hermes path of the base URL.
    EXPECT_EQ(hermes.received(HermesEndpoint::runState).value(0).target, "/hermes/v1/runs/run_abc");

    EXPECT_FALSE(run(&HermesRunControl::getHermesRunState, arguments, closedPortUrl()));
    EXPECT_EQ(recorder.results().last(), failed(u"Hermes run state transport error"_s));
}

TEST_F(HermesRunControlTest, SteerSendsTheInputAsGivenAndAnswersEachKindOfReply)
{
    // An empty 202 is enough for success, and the answer is then built as accepted: true. The 409
    // is reported as refused, with its status.
    hermes.on(HermesEndpoint::steer).once(Reply::empty(202)).once(Reply::json(QJsonObject{}, 409));
    const QJsonObject arguments{{u"run_id"_s, u"run_abc"_s}, {u"input"_s, u"  also check the tests \n"_s}};
    EXPECT_TRUE(run(&HermesRunControl::steerHermesRun, arguments));
    EXPECT_FALSE(run(&HermesRunControl::steerHermesRun, arguments));
    // A third wording, for a steer that got no reply at all; it has no http_status because there
    // was no status to give.
    EXPECT_FALSE(run(&HermesRunControl::steerHermesRun, arguments, closedPortUrl()));
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{succeeded({{u"accepted"_s, true}}), failed(u"Hermes steer refused"_s, 409),
            failed(u"Hermes steer transport error"_s)}));
    // The spaces and the line break around the input are the user's text and must arrive
    // unchanged.
    EXPECT_EQ(hermes.receivedBodies(HermesEndpoint::steer).value(0),
        QJsonObject({{u"input"_s, u"  also check the tests \n"_s}}));
}

TEST_F(HermesRunControlTest, SteerTakesAtMost65536Scalars)
{
    // The recorded body is compared in full below, so the limit is raised before the first
    // request. The text alone takes 65535 bytes for the letters and 4 for the emoji in UTF-8,
    // 65539 in all. Starting from the present limits leaves the other ones as they were.
    fake::Limits limits = backend.limits();
    limits.recordedBodyBytes = 1024 * 1024;
    backend.setLimits(limits);
    // Scalars, not UTF-16 units: each emoji is two units.
    const QString longest = QString(HermesRunControl::maximumSteerScalars - 1, u'a') + u"\U0001F600"_s;
    // With 65535 letters and one emoji the input has 65536 scalars but 65537 UTF-16 units, so a
    // check that used QString::size() would refuse it. One more letter makes 65537 scalars, which
    // is over the limit.
    EXPECT_TRUE(run(&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, longest}}));
    EXPECT_FALSE(run(&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, longest + u"a"_s}}));
    EXPECT_EQ(recorder.results().last(), failed(u"Invalid Hermes steer arguments"_s));
    // A list of exactly one body also shows that the refused input was not sent.
    EXPECT_EQ(hermes.receivedBodies(HermesEndpoint::steer), QList<QJsonObject>{QJsonObject({{u"input"_s, longest}})});
}

// Each refusal answers at once, with the operation's own text, and sends no
// request at all.
TEST_F(HermesRunControlTest, RefusesBadArgumentsAndEndpointsWithoutARequest)
{
    // Plain http to a public host name, which each of the four operations must refuse.
    const QString publicHttp = u"http://hermes.example.com"_s;
    // 0177 is 127 in octal, so some address parsers read this host as loopback. It carries the
    // backend's real port: a request let through by such a reading could reach the server and
    // would show in its records.
    const QString octal = u"http://0177.0.0.1:%1/hermes"_s.arg(backend.port());
    const QString good = hermes.baseUrl().toString();
    // 4 + 125 = 129 characters, one more than a run id may have.
    const QString tooLong = u"run_"_s + QString(125, u'x');
    // Each row has one thing wrong and the rest valid, so the refusal can come from nothing else.
    // Approval tells three cases apart: a base URL that does not parse, a blocked endpoint and bad
    // arguments. Stop, run state and steer use a single text for a blocked endpoint and for bad
    // arguments.
    const struct
    {
        Operation operation;
        QJsonObject arguments;
        QString baseUrl;
        QString error;
    } cases[] = {
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}},
            u"http://[::1"_s, u"Invalid base_url"_s},
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}}, publicHttp,
            u"Blocked Hermes approval endpoint"_s},
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}}, octal,
            u"Blocked Hermes approval endpoint"_s},
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"maybe"_s}}, good,
            u"Invalid approval arguments"_s},
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"abc"_s}, {u"choice"_s, u"once"_s}}, good,
            u"Invalid approval arguments"_s},
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u" run_abc"_s}, {u"choice"_s, u"once"_s}}, good,
            u"Invalid approval arguments"_s},
        {&HermesRunControl::stopHermesRun, {{u"run_id"_s, u"run_abc"_s}}, publicHttp,
            u"Invalid Hermes stop arguments"_s},
        {&HermesRunControl::stopHermesRun, {{u"run_id"_s, u"  run_abc\n"_s}}, good, u"Invalid Hermes stop arguments"_s},
        {&HermesRunControl::stopHermesRun, {{u"run_id"_s, u"run_"_s}}, good, u"Invalid Hermes stop arguments"_s},
        {&HermesRunControl::getHermesRunState, {{u"run_id"_s, u"run_abc"_s}}, publicHttp,
            u"Invalid Hermes run-state arguments"_s},
        {&HermesRunControl::getHermesRunState, {{u"run_id"_s, u"run_a/b"_s}}, good,
            u"Invalid Hermes run-state arguments"_s},
        {&HermesRunControl::getHermesRunState, {{u"run_id"_s, tooLong}}, good, u"Invalid Hermes run-state arguments"_s},
        {&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, u"go"_s}}, publicHttp,
            u"Invalid Hermes steer arguments"_s},
        {&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, u" \n\t"_s}}, good,
            u"Invalid Hermes steer arguments"_s},
        {&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, 7}}, good,
            u"Invalid Hermes steer arguments"_s},
        {&HermesRunControl::steerHermesRun, {{u"input"_s, u"go"_s}}, good, u"Invalid Hermes steer arguments"_s},
    };
    QList<QJsonObject> expected;
    for (const auto &c : cases) {
        // The error text is printed on failure, to show which group of rows the failing one
        // belongs to.
        EXPECT_FALSE(run(c.operation, c.arguments, c.baseUrl)) << c.error.toStdString();
        expected.append(failed(c.error));
    }
    EXPECT_EQ(recorder.results(), expected);
    // This looks at the requests of the whole backend, so a request to an unexpected path would be
    // noticed too.
    EXPECT_TRUE(backend.requests().isEmpty());
    // A refused approval must not be reported as answered, since the run is still waiting for it.
    EXPECT_TRUE(answeredRuns.isEmpty());
}

// A key or header that cannot go out as written is never left out: the
// request would then reach the server under another identity, or none.
TEST_F(HermesRunControlTest, RefusesAKeyOrHeaderThatCannotGoOutAsWritten)
{
    // The arguments are valid for each operation, so the key or the header is the sole reason to
    // refuse. The texts are the same ones that bad arguments give.
    const struct
    {
        Operation operation;
        QJsonObject arguments;
        QString error;
    } operations[] = {
        {&HermesRunControl::resolveHermesApproval, {{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}},
            u"Invalid approval arguments"_s},
        {&HermesRunControl::stopHermesRun, {{u"run_id"_s, u"run_abc"_s}}, u"Invalid Hermes stop arguments"_s},
        {&HermesRunControl::getHermesRunState, {{u"run_id"_s, u"run_abc"_s}}, u"Invalid Hermes run-state arguments"_s},
        {&HermesRunControl::steerHermesRun, {{u"run_id"_s, u"run_abc"_s}, {u"input"_s, u"go"_s}},
            u"Invalid Hermes steer arguments"_s},
    };
    QList<QJsonObject> expected;
    for (const auto &o : operations) {
        // Built with call() rather than run(), which has no parameter for a key or for headers.
        HermesRunControl::HermesCall badKey = call(o.arguments);
        // A CR LF inside a value would end the Authorization line and begin a header of its own.
        badKey.apiKey = u"hk\r\nX-Injected: 1"_s;
        HermesRunControl::HermesCall badHeader = call(o.arguments);
        // A bare line feed is enough for a refusal, and extra headers are held to the same rule as
        // the key.
        badHeader.headers = {{u"X-Api-Key"_s, u"team\nX-Injected: 1"_s}};
        for (const HermesRunControl::HermesCall &c : {badKey, badHeader}) {
            EXPECT_FALSE(test::runTask((control.*o.operation)(c, {}))) << o.error.toStdString();
            expected.append(failed(o.error));
        }
    }
    EXPECT_EQ(recorder.results(), expected);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(HermesRunControlTest, ACancelledCallAnswersNothing)
{
    // The gate holds the reply back, so the call is certain to be in flight when it is cancelled.
    const std::shared_ptr<fake::Gate> gate = hermes.on(HermesEndpoint::approval).hold();
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    // Started without blocking, because the test has to act while the call waits; run() would
    // return only after the end.
    auto running =
        test::collect(control.resolveHermesApproval(call({{u"run_id"_s, u"run_abc"_s}, {u"choice"_s, u"once"_s}}),
                          cancellation.token()),
            outcome);
    // Cancelling before the request has arrived would test a call stopped before it was sent,
    // which is another path.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // A value of false, not an empty optional: the operation ends normally and does not let the
    // cancellation escape as an exception.
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(recorder.results().isEmpty());
    // The server may have seen the approval, but without its reply the run is not reported as
    // answered.
    EXPECT_TRUE(answeredRuns.isEmpty());
}

} // namespace
} // namespace quorell::hermesruncontroltest
