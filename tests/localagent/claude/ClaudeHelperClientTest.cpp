// The Claude helper client against a helper of our own on loopback: each
// operation's request as the helper received it and the status it takes as
// success, other statuses, no endpoint, no helper, our own cancellation,
// and the status and facts replies as read.

#include "localagent/claude/ClaudeHelperClient.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/json/JSONError.h"
#include "localagent/claude/ClaudeHelperError.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>

#include <functional>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::claudehelperclienttest {
namespace {

using fake::Reply;

// Returns the ClaudeHelperError that call throws, so that a test can compare it, the status of
// rejected() included. An exception of another type is not caught here and fails the test through
// GoogleTest.
ClaudeHelperError helperErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ClaudeHelperError &error) {
        return error;
    }
    // ADD_FAILURE does not leave the function, so a value is still needed. The failure is already
    // recorded, so a caller that expects malformed() does not pass by accident.
    ADD_FAILURE() << "no ClaudeHelperError";
    return ClaudeHelperError::malformed();
}

class ClaudeHelperClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(helper.listen()); }

    // A client with a session of its own. The port is copied into the closure, so the client does
    // not refer back to the fixture. In runTask(client().quit()) the temporary client lives until
    // the full expression ends, thus until the task has finished.
    ClaudeHelperClient client() const
    {
        const int port = helper.port();
        return ClaudeHelperClient(
            [port] {
                return ClaudeHelperClient::Endpoint{port, u"s3cret"_s};
            },
            ClaudeHelperClient::ephemeralSession());
    }

    fake::FakeBackend helper;
};

struct OperationCase
{
    const char *name;
    QByteArray method;
    // The path registered with the fake helper, without a query. Only for facts does the target
    // differ from it, by "?after=42".
    QByteArray route;
    // The target as sent, query included.
    QByteArray target;
    int successStatus;
    // The JSON body, or empty for none.
    QByteArray body;
    // One signature for operations with different results. Those that give Task<void> are called
    // directly; status, facts and resolveApproval go through the await functions, which drop the
    // result.
    std::function<QCoro::Task<void>(const ClaudeHelperClient &)> call;
};

// The client is taken by reference, so the caller must keep it alive until the task ends. The
// choice has to reach the body with its spaces and capital letter, as operationCases() expects.
QCoro::Task<void> awaitResolve(const ClaudeHelperClient &client)
{
    co_await client.resolveApproval(u"t-1"_s, u"ap-9"_s, u" Allow "_s);
}

QCoro::Task<void> awaitStatus(const ClaudeHelperClient &client)
{
    co_await client.status();
}

QCoro::Task<void> awaitFacts(const ClaudeHelperClient &client)
{
    co_await client.facts(u"t-1"_s, 42);
}

const QList<OperationCase> &operationCases()
{
    // Built on the first call and shared afterwards. The account session 9007199254740993 is 2^53
    // + 1, the first whole number a double cannot hold: through a double it would arrive as
    // 9007199254740992.
    static const QList<OperationCase> cases{
        {"status", "GET", "/v1/status", "/v1/status", 200, {}, awaitStatus},
        {"signIn", "POST", "/v1/sign-in", "/v1/sign-in", 202, {},
            [](const ClaudeHelperClient &c) { return c.signIn(); }},
        {"quit", "POST", "/v1/quit", "/v1/quit", 202, {}, [](const ClaudeHelperClient &c) { return c.quit(); }},
        {"startTurn", "POST", "/v1/turns", "/v1/turns", 202, R"({"turn_id":"t-1","missed":0})",
            [](const ClaudeHelperClient &c) {
                return c.startTurn(QJsonObject{{u"turn_id"_s, u"t-1"_s}, {u"missed"_s, 0}});
            }},
        {"stopTurn", "POST", "/v1/turns/t-1/stop", "/v1/turns/t-1/stop", 202, {},
            [](const ClaudeHelperClient &c) { return c.stopTurn(u"t-1"_s); }},
        {"resolveApproval", "POST", "/v1/turns/t-1/approval", "/v1/turns/t-1/approval", 200,
            R"({"approval_id":"ap-9","choice":" Allow "})", awaitResolve},
        {"facts", "GET", "/v1/turns/t-1/facts", "/v1/turns/t-1/facts?after=42", 200, {}, awaitFacts},
        {"endAccountSession", "POST", "/v1/account-session/end", "/v1/account-session/end", 202,
            R"({"account_session":9007199254740993})",
            [](const ClaudeHelperClient &c) { return c.endAccountSession(9007199254740993ULL); }},
    };
    return cases;
}

// The reply that lets an operation end without an error. The results of status and facts are
// decoded from the body, so a bare 200 would not do for them; the others need only the status.
Reply successReply(const OperationCase &operation)
{
    if (operation.route == "/v1/status")
        return Reply::json(test::object(R"({"claude":{}})"));
    if (operation.route.endsWith("/facts"))
        return Reply::json(test::object(R"({"facts":[]})"));
    return Reply::empty(operation.successStatus);
}

TEST_F(ClaudeHelperClientTest, EachOperationSendsItsAuthorisedRequestAndTakesOnlyItsSuccessStatus)
{
    for (const OperationCase &operation : operationCases()) {
        SCOPED_TRACE(operation.name);
        helper.clearRequests();
        // Kept by reference, because the second half of the round queues another reply on the same
        // route.
        fake::Route &route = helper.on(operation.method, operation.route);
        route.once(successReply(operation));
        EXPECT_NO_THROW(test::runTask(operation.call(client())));

        ASSERT_EQ(helper.requests().size(), 1);
        const fake::Request &sent = helper.requests().first();
        EXPECT_EQ(sent.method, operation.method);
        EXPECT_EQ(sent.target, operation.target);
        EXPECT_EQ(sent.header("Authorization"), "Bearer s3cret");
        if (operation.body.isEmpty()) {
            EXPECT_FALSE(sent.hasHeader("Content-Type"));
            EXPECT_TRUE(sent.body.isEmpty());
        } else {
            EXPECT_EQ(sent.header("Content-Type"), "application/json");
            EXPECT_EQ(sent.json().object(), test::object(operation.body));
            // Sent as 64-bit integers, not rounded through a double.
            if (operation.body.contains("account_session")) {
                // Compared as bytes, which shows the digits as sent and does not depend on how
                // either side parses a number above 2^53.
                EXPECT_EQ(sent.body, operation.body);
            }
        }

        // A status that is not the operation's success, even another 2xx.
        const int other = operation.successStatus == 200 ? 202 : 200;
        // An operation that expects 200 gets 202 here, and one that expects 202 gets 200. The
        // reply has no body, yet the error must be rejected(other): the status is judged before
        // any decoding.
        route.once(Reply::empty(other));
        EXPECT_EQ(helperErrorOf([&] { test::runTask(operation.call(client())); }), ClaudeHelperError::rejected(other));
    }
}

TEST_F(ClaudeHelperClientTest, ApprovalAnswersTrueOnOKFalseOnConflictAndRejectsTheRest)
{
    // Each request takes the next reply in the order queued here, so the three calls below see
    // 200, 409 and 404.
    helper.on("POST", "/v1/turns/{id}/approval")
        .once(Reply::empty(200))
        .once(Reply::empty(409))
        .once(Reply::empty(404));
    EXPECT_TRUE(test::runTask(client().resolveApproval(u"t-1"_s, u"a"_s, u"allow"_s)));
    EXPECT_FALSE(test::runTask(client().resolveApproval(u"t-1"_s, u"a"_s, u"allow"_s)));
    EXPECT_EQ(helperErrorOf([&] { test::runTask(client().resolveApproval(u"t-1"_s, u"a"_s, u"allow"_s)); }),
        ClaudeHelperError::rejected(404));
}

TEST_F(ClaudeHelperClientTest, TurnIdGoesIntoThePathAsOneSegment)
{
    helper.on("POST", "/v1/quit").always(Reply::empty(202));
    helper.on("POST", "/v1/turns/{id}/stop").always(Reply::empty(202));
    helper.on("POST", "/v1/turns/{id}/approval").always(Reply::empty(200));
    helper.on("GET", "/v1/turns/{id}/facts").always(Reply::json(test::object(R"({"facts":[]})")));
    // Unencoded, the first would stop at "/v1/quit" and end the helper.
    test::runTask(client().stopTurn(u"../quit"_s));
    // A bare slash would split the id into two segments, and a bare "?" would turn its rest into a
    // query.
    test::runTask(client().resolveApproval(u"a/b?x"_s, u"ap"_s, u"allow"_s));
    // A bare "#" would begin a fragment, which is not sent to a server, so the "/facts?after=3"
    // behind the id would be lost.
    test::runTask(client().facts(u"a b#c"_s, 3));
    QList<QByteArray> targets;
    for (const fake::Request &sent : helper.requests())
        targets.append(sent.target);
    // The raw targets are compared, since a decoded path would hide whether a slash came encoded.
    EXPECT_EQ(targets,
        (QList<QByteArray>{"/v1/turns/..%2Fquit/stop", "/v1/turns/a%2Fb%3Fx/approval",
            "/v1/turns/a%20b%23c/facts?after=3"}));
    EXPECT_EQ(helper.requests().first().pathParams.value(u"id"_s), u"../quit"_s);

    // An id that no segment can carry forms no URL: nothing reaches the helper.
    helper.clearRequests();
    // Dots are unreserved in URLs, so percent-encoding them only gives an equivalent dot segment,
    // which path normalisation removes. A missing id would leave "/v1/turns//stop". The client
    // reports such ids like a missing endpoint.
    for (const QString &turnId : {u".."_s, u"."_s, QString()}) {
        SCOPED_TRACE(turnId.toStdString());
        EXPECT_EQ(helperErrorOf([&] { test::runTask(client().stopTurn(turnId)); }), ClaudeHelperError::notRunning());
    }
    EXPECT_TRUE(helper.requests().isEmpty());
}

TEST_F(ClaudeHelperClientTest, NoEndpointOrNoHelperIsNotRunning)
{
    const ClaudeHelperClient withoutEndpoint([] { return std::nullopt; }, ClaudeHelperClient::ephemeralSession());
    EXPECT_EQ(helperErrorOf([&] { test::runTask(withoutEndpoint.status()); }), ClaudeHelperError::notRunning());
    EXPECT_TRUE(helper.requests().isEmpty());

    // A port nobody listens on any more.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Read before close(), since serverPort() gives 0 once the server no longer listens.
    const int closedPort = server.serverPort();
    server.close();
    const ClaudeHelperClient unanswered(
        [closedPort] {
            return ClaudeHelperClient::Endpoint{closedPort, u"s"_s};
        },
        ClaudeHelperClient::ephemeralSession());
    EXPECT_EQ(helperErrorOf([&] { test::runTask(unanswered.stopTurn(u"t"_s)); }), ClaudeHelperError::notRunning());
}

TEST_F(ClaudeHelperClientTest, EndpointIsReadAfreshForEveryRequest)
{
    fake::FakeBackend restarted;
    ASSERT_TRUE(restarted.listen());
    helper.on("POST", "/v1/quit").always(Reply::empty(202));
    restarted.on("POST", "/v1/quit").always(Reply::empty(202));
    // The endpoint closure holds this variable by reference, so changing it between the two calls
    // plays a helper that came back on another port. An endpoint kept from the first call would
    // give 2 and 0 requests below instead of 1 and 1.
    int port = helper.port();
    const ClaudeHelperClient following(
        [&port] {
            return ClaudeHelperClient::Endpoint{port, u"s"_s};
        },
        ClaudeHelperClient::ephemeralSession());
    test::runTask(following.quit());
    port = restarted.port();
    test::runTask(following.quit());
    EXPECT_EQ(helper.requests().size(), 1);
    EXPECT_EQ(restarted.requests().size(), 1);
}

TEST_F(ClaudeHelperClientTest, NoCookieTravelsBetweenRequests)
{
    helper.on("POST", "/v1/quit")
        .once(Reply::empty(202).withHeader("Set-Cookie", "helper=remembered; Path=/"))
        .always(Reply::empty(202));
    // One client for both requests: calling client() twice would make two sessions, and a cookie
    // kept by the first could not show up in the second.
    const ClaudeHelperClient quitting = client();
    test::runTask(quitting.quit());
    test::runTask(quitting.quit());
    ASSERT_EQ(helper.requests().size(), 2);
    EXPECT_FALSE(helper.requests().last().hasHeader("Cookie"));
}

TEST_F(ClaudeHelperClientTest, OurCancellationStaysACancellation)
{
    const std::shared_ptr<fake::Gate> gate = helper.on("GET", "/v1/turns/{id}/facts").hold();
    CancellationSource source;
    const ClaudeHelperClient polling = client();
    bool cancelled = false;
    // Named, so that its captures outlive the coroutine.
    const auto poll = [&]() -> QCoro::Task<void> {
        try {
            // Only Cancelled is caught. If the aborted request became a ClaudeHelperError, the
            // flag would stay false and the last wait would fail.
            co_await polling.facts(u"t"_s, 0, source.token());
        } catch (const Cancelled &) {
            cancelled = true;
        }
    };
    QCoro::Task<void> waiting = poll();
    // Waiting for the arrival makes sure that the cancellation hits a request under way and not
    // one that was never sent.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    source.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return cancelled; }));
}

struct StatusCase
{
    const char *body;
    ClaudeHelperClient::Status expected;
};

TEST(ClaudeHelperClientReplies, StatusTakesEachFieldOnlyWithItsType)
{
    // A field of the wrong JSON type counts as missing. For signed_in, false in the first row
    // stays false, while a missing or mistyped value gives nullopt, so "no" and "not known" remain
    // apart. The installed field has no such third state and falls back to false.
    const QList<StatusCase> cases{
        {R"({"helper_version":"1.2",
             "claude":{"installed":true,"version":"2.0","signed_in":false,"subscription":"max"}})",
            {u"1.2"_s, true, u"2.0"_s, false, u"max"_s}},
        {R"({"claude":{}})", {u""_s, false, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"helper_version":3,"claude":{"installed":"yes","version":2,"signed_in":"true","subscription":null}})",
            {u""_s, false, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ClaudeHelperClient::decodeStatus(c.body), c.expected);
    }
    // JSON that parses but has no object under "claude" is malformed(). Text that does not parse
    // comes out as JSONError instead, so a caller of decodeStatus() must expect both types.
    for (const QByteArray body : {"{}", R"({"claude":true})", "[]"}) {
        SCOPED_TRACE(body.constData());
        EXPECT_EQ(helperErrorOf([&] { ClaudeHelperClient::decodeStatus(body); }), ClaudeHelperError::malformed());
    }
    EXPECT_THROW(ClaudeHelperClient::decodeStatus("not json"), json::JSONError);
}

TEST(ClaudeHelperClientReplies, FactsKeepTheirOrderAndSkipElementsWithoutSeqOrKind)
{
    using Fact = ClaudeHelperClient::Fact;
    // Of the seven elements three stay: 4, 3 and 1, as received and not sorted by seq. One without
    // seq, the seq "5" as text, the kind 7 and the fractional seq 2.5 are dropped. Data that is
    // missing or no object does not drop a fact; it becomes an empty object.
    const ClaudeHelperClient::Facts read = ClaudeHelperClient::decodeFacts(R"({"done":true,"facts":[
        {"seq":4,"kind":"text","data":{"delta":"b"}},
        {"kind":"text","data":{"delta":"lost"}},
        {"seq":3,"kind":"tool","data":"not an object"},
        {"seq":"5","kind":"text"},
        {"seq":6,"kind":7},
        {"seq":2.5,"kind":"text"},
        {"seq":1,"kind":"approval"}]})");
    EXPECT_TRUE(read.done);
    EXPECT_EQ(read.facts,
        (QList<Fact>{{4, u"text"_s, test::object(R"({"delta":"b"})")}, {3, u"tool"_s, {}}, {1, u"approval"_s, {}}}));

    // Without "done" the result equals a default Facts. The flag needs a JSON true: the text "yes"
    // below gives false.
    EXPECT_EQ(ClaudeHelperClient::decodeFacts(R"({"facts":[]})"), ClaudeHelperClient::Facts{});
    EXPECT_FALSE(ClaudeHelperClient::decodeFacts(R"({"facts":[],"done":"yes"})").done);
    // An element that is no object, like the 3 here, spoils the whole reply, although an object
    // without seq or kind is merely skipped.
    for (const QByteArray body : {"{}", R"({"facts":{}})", R"({"facts":[{"seq":1,"kind":"a"},3]})", "[]"}) {
        SCOPED_TRACE(body.constData());
        EXPECT_EQ(helperErrorOf([&] { ClaudeHelperClient::decodeFacts(body); }), ClaudeHelperError::malformed());
    }
    EXPECT_THROW(ClaudeHelperClient::decodeFacts(""), json::JSONError);
}

} // namespace
} // namespace quorell::claudehelperclienttest
