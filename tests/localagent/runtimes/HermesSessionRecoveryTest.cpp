// A Hermes run's answer read back from its session: the reply of the fake
// Hermes server on loopback turned into the session result, the answer
// picked from the messages, and the check against what was shown.

#include "localagent/runtimes/HermesSessionRecovery.h"

#include "base/text/Scalars.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "platform/net/HTTPTransport.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QUuid>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermessessionrecoverytest {
namespace {

using fake::FakeHermesServer;
namespace recovery = HermesSessionRecovery;

// These tests follow a Hermes session from its stored messages to the answer the backend gets.
// Fixture tests send the session's messages request through a real HTTP transport to a fake server
// on loopback, and compare the JSON inside the returned SessionResult. Plain tests skip the
// network and hand JSON to the functions that pick and check an answer. Both stages meet in
// SessionResult: a fetch makes one, and the check takes it together with the text already
// streamed.
const QUuid recoveredSession(u"8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F"_s);

using test::jsonObject;

// QString sizes count UTF-16 units, so 70,000 copies of a two-unit emoji reserve 140,000 units up
// front. With times 0 the result is empty.
QString repeated(const QString &piece, qsizetype times)
{
    QString result;
    result.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        result += piece;
    return result;
}

// The second member stays empty here, so the check can go by nothing but the JSON.
recovery::SessionResult successWith(const QJsonObject &response)
{
    return {QJsonObject{{u"status"_s, u"success"_s}, {u"response"_s, response}}, std::nullopt};
}

// Which recovery error the answer gives: 0 for none.
qint64 recoveryErrorCode(const recovery::SessionResult &session, const QString &streamed)
{
    // Just the recovery error is turned into a code. An exception of another type leaves this
    // function and fails the calling test, so it can't pass for a code.
    try {
        recovery::recoveredSessionAnswer(session, streamed);
    } catch (const HermesSessionRecoveryError &error) {
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, so they don't compile
        // in a function that returns one.
        EXPECT_EQ(error.typeName(), u"HermesSessionRecovery"_s);
        return error.errorCode();
    }
    return 0;
}

class HermesSessionRecoveryTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body. The request helper reads the base URL
    // when it is called, thus after the backend has begun to listen.
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    net::HTTPRequest messagesRequest() const
    {
        RuntimeRequestFrame::Endpoint endpoint;
        endpoint.baseUrl = hermes.baseUrl();
        endpoint.apiKey = u"hk-1"_s;
        return HermesServerRequests::sessionMessages(endpoint, recoveredSession).value();
    }

    recovery::SessionResult fetch()
    {
        return test::runTask(recovery::fetchHermesSessionResult(transport, messagesRequest()));
    }

    // Declared before the server built on it, so it is constructed first and destroyed after it.
    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
};

TEST_F(HermesSessionRecoveryTest, TurnsEachReplyIntoTheSessionResult)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *result;
    };
    // The first case shows how the answer is picked: the blank assistant message and the later
    // tool message are passed over, "Assistant" matches whatever its case, and " Done. " keeps its
    // spaces. A 404 counts as success with nothing available, while a 500 is an error although its
    // body is well formed. A JSON array under status 200 is reported as an HTTP error, and a body
    // that isn't JSON as a transport error without a status.
    const Case cases[] = {
        {"answer", fake::Reply::json(jsonObject(R"({"data": [
            {"role": "user", "content": "Plan"}, {"role": "Assistant", "content": " Done. "},
            {"role": "assistant", "content": "  \n"}, {"role": "tool", "content": "ls"}]})")),
            R"({"status": "success", "response": {"available": true, "answer": " Done. "}})"},
        {"noMessages", fake::Reply::json(jsonObject(R"({"data": []})")),
            R"({"status": "success", "response": {"available": false}})"},
        {"dataNoArrayOfObjects",
            fake::Reply::json(jsonObject(R"({"data": [{"role": "assistant", "content": "a"}, 2]})")),
            R"({"status": "success", "response": {"available": false}})"},
        {"notFound", fake::Reply::json(jsonObject(R"({"error": "gone"})"), 404),
            R"({"status": "success", "response": {"available": false}})"},
        {"serverError", fake::Reply::json(jsonObject(R"({"data": []})"), 500),
            R"({"status": "error", "error": "Hermes session recovery HTTP error", "http_status": 500})"},
        {"arrayBody", fake::Reply::json(QJsonArray{1, 2}),
            R"({"status": "error", "error": "Hermes session recovery HTTP error", "http_status": 200})"},
        {"notJson", fake::Reply::text("<html>busy</html>"),
            R"({"status": "error", "error": "Hermes session recovery transport error"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is set up right before the fetch that uses it, so a case does not depend on
        // the ones before it.
        hermes.on(FakeHermesServer::Endpoint::sessionMessages).once(c.reply);
        EXPECT_EQ(fetch().result, jsonObject(c.result));
    }
    const QList<fake::Request> received = hermes.received(FakeHermesServer::Endpoint::sessionMessages);
    ASSERT_FALSE(received.isEmpty());
    // The UUID constant is written in upper case, but the path must carry it in lower case and
    // without braces.
    EXPECT_EQ(received.first().target, "/hermes/api/sessions/8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f/messages");
    EXPECT_EQ(received.first().header("Authorization"), "Bearer hk-1");
}

TEST_F(HermesSessionRecoveryTest, AFailedTransferIsATransportErrorAndACancelledOneNoResult)
{
    // Nothing listens on this loopback port.
    QUrl closedUrl;
    {
        // The inner scope ends this backend's life and so gives its port up. Its URL is copied out
        // first, because the port number is still needed below.
        fake::FakeBackend closed;
        ASSERT_TRUE(closed.listen());
        closedUrl = closed.baseUrl();
    }
    net::HTTPRequest refused = messagesRequest();
    // Changing the port alone keeps the path and headers of a good request, so the refused
    // connection is the one thing that can fail.
    refused.url.setPort(closedUrl.port());
    EXPECT_EQ(test::runTask(recovery::fetchHermesSessionResult(transport, refused)).result,
        jsonObject(R"({"status": "error", "error": "Hermes session recovery transport error"})"));

    // The held reply keeps the request in flight. Waiting for its arrival below makes the cancel
    // hit a running transfer, not one that has yet to start.
    const std::shared_ptr<fake::Gate> gate = hermes.on(FakeHermesServer::Endpoint::sessionMessages).hold();
    CancellationSource source;
    test::TaskOutcome<recovery::SessionResult> outcome;
    auto watched =
        test::collect(recovery::fetchHermesSessionResult(transport, messagesRequest(), source.token()), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    source.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // Cancellation comes out as an exception. Turned into a transport error result, it would look
    // to the caller like a session that could not be read.
    EXPECT_EQ(outcome.errorType, u"CancellationError"_s);
}

TEST(HermesSessionRecoveryAnswer, PicksTheLastAssistantAnswerCutToItsLimit)
{
    // Two spaces, 70,000 emoji and two spaces make 70,004 scalars in 140,004 UTF-16 units. The
    // limit of 100,000 is above that, so the cut to 65,536 below comes from the function's own
    // bound.
    const QString stored = u"  "_s + repeated(u"😀"_s, 70000) + u"  "_s;
    const QJsonObject reply{{u"data"_s, QJsonArray{QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, stored}}}}};
    const std::optional<QString> cut = recovery::recoveredAssistantAnswer(reply, 100000);
    ASSERT_TRUE(cut);
    EXPECT_EQ(text::scalarCount(*cut), 65536);
    EXPECT_TRUE(cut->startsWith(u"  😀"_s));
    // Three scalars are two spaces and one emoji, which take four UTF-16 units. Counting units
    // would split the emoji.
    EXPECT_EQ(recovery::recoveredAssistantAnswer(reply, 3), u"  😀"_s);
    // A limit of zero gives no answer at all, not an empty one.
    EXPECT_EQ(recovery::recoveredAssistantAnswer(reply, 0), std::nullopt);
    EXPECT_EQ(recovery::recoveredAssistantAnswer(QJsonObject{}, 10), std::nullopt);
    EXPECT_EQ(recovery::recoveredAssistantAnswer(jsonObject(R"({"data": {"role": "assistant"}})"), 10), std::nullopt);
}

TEST(HermesSessionRecoveryAnswer, AcceptsOnlyAnAnswerThatGoesOnFromWhatWasShown)
{
    struct Case
    {
        const char *result;
        const char16_t *streamed;
        qint64 code;
    };
    // Code 2 means the answer does not continue the shown text: "Help" and "Hello" part at the
    // fourth letter, and "hello" differs by case. Code 1 means there is no usable answer: the flag
    // must be the boolean true, so 1 is refused, and a blank answer is refused even though an
    // empty stream is a prefix of everything.
    const Case cases[] = {
        {R"({"status": "success", "response": {"available": true, "answer": "Hello there"}})", u"Hello", 0},
        {R"({"status": "success", "response": {"available": true, "answer": " any "}})", u"", 0},
        {R"({"status": "success", "response": {"available": true, "answer": "Help"}})", u"Hello", 2},
        {R"({"status": "success", "response": {"available": true, "answer": "hello there"}})", u"Hello", 2},
        {R"({"status": "success", "response": {"available": false}})", u"", 1},
        {R"({"status": "success", "response": {"available": 1, "answer": "Hi"}})", u"", 1},
        {R"({"status": "success", "response": {"available": true, "answer": " \n "}})", u"", 1},
        {R"({"status": "success", "response": {"available": true, "answer": 5}})", u"", 1},
        {R"({"status": "success", "response": "Hi"})", u"", 1},
        {R"({"status": "error", "error": "Hermes session recovery transport error"})", u"", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        const recovery::SessionResult session{jsonObject(c.result), std::nullopt};
        EXPECT_EQ(recoveryErrorCode(session, QString::fromUtf16(c.streamed)), c.code);
    }
    // Leading spaces take part in the comparison, and the answer comes back untrimmed.
    EXPECT_EQ(recovery::recoveredSessionAnswer(
                  successWith(QJsonObject{{u"available"_s, true}, {u"answer"_s, u" Hello there "_s}}), u" Hello"_s),
        u" Hello there "_s);
    // A prefix that ends inside a surrogate pair ends inside a scalar.
    EXPECT_FALSE(recovery::hasUnicodeScalarPrefix(QString(QChar(0xD83D)), u"😀"_s));
    // The emoji is the pair D83D DE00. A comparison by units would also accept D83D alone, while
    // the whole pair is a true prefix.
    EXPECT_TRUE(recovery::hasUnicodeScalarPrefix(u"😀"_s, u"😀!"_s));
}

TEST_F(HermesSessionRecoveryTest, ALongAnswerIsCheckedAgainstWhatWasShownBeforeItIsCut)
{
    const QString whole = repeated(u"word "_s, 16000); // 80,000 scalars
    hermes.setSessionMessages(recoveredSession.toString(QUuid::WithoutBraces).toLower(),
        QJsonArray{QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, whole}}});
    // The fetched SessionResult is passed on as it is. Rebuilt from its JSON, as successWith does,
    // it would hold just the cut text, too short to compare with 70,000 shown scalars.
    const recovery::SessionResult session = fetch();
    const QString cut = session.result[u"response"_s][u"answer"_s].toString();
    // The text is ASCII, so units and scalars agree. The cut keeps 13,107 words of five characters
    // and the "w" of the next.
    EXPECT_EQ(cut, whole.left(65536));

    // The stream showed more than the cut keeps, and all of it matches.
    EXPECT_EQ(recovery::recoveredSessionAnswer(session, whole.left(70000)), cut);
    // Even when all 80,000 scalars were shown, the returned answer is the cut one.
    EXPECT_EQ(recovery::recoveredSessionAnswer(session, whole), cut);
    // What was shown past the cut still has to match.
    EXPECT_EQ(recoveryErrorCode(session, whole.left(69999) + u'X'), 2);
}

} // namespace
} // namespace quorell::hermessessionrecoverytest
