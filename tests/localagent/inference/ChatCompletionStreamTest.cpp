// A chat-completions stream relayed from a model server on loopback: the
// request as the server received it, one chunk per event object in order,
// the end of the stream in its forms, the lines that are skipped, the
// failures and their texts, cancellation and the time limit.

#include "localagent/inference/ChatCompletionStream.h"

#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <chrono>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::chatcompletionstreamtest {
namespace {

using fake::Reply;
using test::jsonObject;
using test::compactJson;

// Chunks and results alike must carry this id, which is how their receiver ties them to the call.
const QString requestId = u"req-7"_s;
const QJsonObject success{{u"status"_s, u"success"_s}};

QJsonObject errorResult(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}

// Takes the wording from TransportError itself, so the tests pin which error code is reported and
// not how its message is phrased.
QString transportMessage(net::TransportError::Code code)
{
    return net::TransportError(code).message();
}

// A delay on a later part keeps the stream open long enough for a test to act between two chunks.
Reply::Part part(const QByteArray &data, std::chrono::milliseconds delay = 0ms)
{
    return {.delay = delay, .data = data};
}

class ChatCompletionStreamTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // is not listening.
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    fake::Route &completions() { return backend.on("POST", "/v1/chat/completions"); }

    // Runs the fixture's relay against the fake server. The key travels in the arguments and the
    // model request in the body; tests replace just the part they are about.
    QCoro::Task<bool> stream(QJsonObject arguments = {{u"api_key"_s, u"sk-local"_s}},
        QJsonObject body = jsonObject(R"({"model":"llama3","stream":true})"), CancellationToken token = {})
    {
        return relay.streamChatCompletion(requestId, backend.baseUrl(), std::move(body), std::move(arguments),
            std::move(token));
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    // Time for the relay moves only when a test advances this clock, so the long limit can be
    // crossed without waiting for it.
    test::FakeClock clock;
    test::ToolResultRecorder recorder;
    // Built from the members above, so it has to stay declared after them; being last, it is also
    // destroyed before them.
    ChatCompletionStream relay{{
        .transport = transport,
        .clock = clock,
        .sendToolResult = recorder.resultSender(),
        .sendToolResultChunk = recorder.chunkSender(),
    }};
};

TEST_F(ChatCompletionStreamTest, ForwardsEachEventObjectInOrderThenSucceeds)
{
    completions().always(Reply::eventStream({
        part("data: {\"choices\":[{\"delta\":{\"content\":\"Hel\"}}]}\n\n"),
        part("data: {\"choices\":[{\"delta\":{\"content\":\"lo\"}}]}\n\n"),
        part("data: [DONE]\n\n"),
    }));
    ASSERT_TRUE(test::runTask(stream()));

    // Three messages are two chunks and one result: "[DONE]" ends the stream and is not forwarded
    // as a chunk of its own.
    ASSERT_EQ(recorder.messages().size(), 3);
    EXPECT_EQ(compactJson(recorder.chunks().at(0)), R"({"choices":[{"delta":{"content":"Hel"}}]})");
    EXPECT_EQ(compactJson(recorder.chunks().at(1)), R"({"choices":[{"delta":{"content":"lo"}}]})");
    EXPECT_EQ(recorder.messages().last().kind, test::SentToolMessage::Kind::result);
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
    for (const test::SentToolMessage &message : recorder.messages())
        EXPECT_EQ(message.requestId, requestId);

    // The api_key argument must appear as a bearer header and nowhere in the body, which reaches
    // the server unchanged.
    const QList<fake::Request> sent = backend.requests("POST", "/v1/chat/completions");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().header("Content-Type"), "application/json");
    EXPECT_EQ(sent.first().header("Authorization"), "Bearer sk-local");
    EXPECT_EQ(compactJson(sent.first().json().object()), R"({"model":"llama3","stream":true})");
}

TEST_F(ChatCompletionStreamTest, DoneEndsTheStreamHoweverItIsSpaced)
{
    // Spaces and tabs around the marker and before "data:" do not matter. The last form gets a
    // line feed added below, so its line ends in CR LF.
    for (const char *done : {"data:[DONE]", "data: [DONE]", "data: \t [DONE] \t ", "  data: [DONE]\r"}) {
        SCOPED_TRACE(done);
        // A recorder and relay for each spelling keep the chunks of one pass out of the next
        // pass's comparison.
        test::ToolResultRecorder lineRecorder;
        ChatCompletionStream lineRelay{{.transport = transport,
            .clock = clock,
            .sendToolResult = lineRecorder.resultSender(),
            .sendToolResultChunk = lineRecorder.chunkSender()}};
        // The object after the marker is the real check: if a spelling were not recognised,
        // {"n":2} would arrive as a second chunk.
        completions().once(Reply::eventStream({
            part("data: {\"n\":1}\n"),
            part(QByteArray(done) + "\n"),
            part("data: {\"n\":2}\n"),
        }));
        ASSERT_TRUE(test::runTask(lineRelay.streamChatCompletion(requestId, backend.baseUrl(), {}, {})));
        EXPECT_EQ(lineRecorder.chunks(), QList<QJsonObject>{jsonObject(R"({"n":1})")});
        EXPECT_EQ(lineRecorder.results(), QList<QJsonObject>{success});
    }
}

TEST_F(ChatCompletionStreamTest, SkipsLinesThatHoldNoEventObject)
{
    // Comments, other event fields, an array, a bare string, broken JSON and an empty data line
    // are passed over one by one without ending the stream. Only lines whose data is a JSON object
    // become chunks.
    completions().always(Reply::eventStream({
        part(": keep-alive comment\nevent: message\nid: 4\n\n"),
        part("data: [1,2]\ndata: \"text\"\ndata: {not json\ndata:\n"),
        part("data: {\"n\":1}\r\n"),
        // Not UTF-8: skipped rather than read with replacements.
        part("data: {\"n\":\"\xff\"}\n"),
        part("data:{\"n\":2}"),
    }));
    // The last part has no line break, so {"n":2} arrives only if the relay takes the unfinished
    // line when the body ends. The end of the body also counts as success without the marker.
    ASSERT_TRUE(test::runTask(stream()));
    // The last line ended with the body, without "[DONE]".
    EXPECT_EQ(recorder.chunks(), (QList<QJsonObject>{jsonObject(R"({"n":1})"), jsonObject(R"({"n":2})")}));
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
}

// The plain JSON reply has no "data:" line, so its content is not passed on. The result depends on
// the status and the transfer, not on whether a chunk was seen.
TEST_F(ChatCompletionStreamTest, AReplyThatIsNoStreamSendsNoChunkAndSucceeds)
{
    completions().always(Reply::json(jsonObject(R"({"choices":[{"message":{"content":"Hi"}}]})")));
    ASSERT_TRUE(test::runTask(stream({}, jsonObject(R"({"model":"m","stream":false})"))));
    EXPECT_TRUE(recorder.chunks().isEmpty());
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
}

TEST_F(ChatCompletionStreamTest, AnOverlongLineIsLeftOutAndTheStreamGoesOn)
{
    // The padding alone is as long as the limit, so with the text around it the line is too long
    // whatever value the constant has.
    const QByteArray huge = "data: {\"pad\":\"" + QByteArray(ChatCompletionStream::maximumLineBytes, 'x') + "\"}\n";
    completions().always(Reply::eventStream({part(huge), part("data: {\"n\":1}\n\ndata: [DONE]\n")}));
    ASSERT_TRUE(test::runTask(stream()));
    EXPECT_EQ(recorder.chunks(), QList<QJsonObject>{jsonObject(R"({"n":1})")});
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
}

// The error names only the status number; the server's own "bad key" text does not reach the
// caller.
TEST_F(ChatCompletionStreamTest, AStatusOutsideSuccessIsAnErrorWithoutChunks)
{
    completions().always(Reply::json(jsonObject(R"({"error":"bad key"})"), 401));
    EXPECT_FALSE(test::runTask(stream()));
    EXPECT_TRUE(recorder.chunks().isEmpty());
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{errorResult(u"HTTP 401"_s)});
}

// The path is appended without looking for overlap: a base ending in "/v1" plus
// "/v1/chat/completions" gives "/v1/v1/chat/completions".
TEST_F(ChatCompletionStreamTest, AppendsThePathToTheBaseAsGiven)
{
    backend.on("POST", "/v1/v1/chat/completions").always(Reply::eventStream({part("data: [DONE]\n")}));
    QUrl base = backend.baseUrl();
    base.setPath(u"/v1"_s);
    ASSERT_TRUE(test::runTask(relay.streamChatCompletion(requestId, base, {}, {})));
    EXPECT_EQ(backend.requests("POST", "/v1/v1/chat/completions").size(), 1);
}

TEST_F(ChatCompletionStreamTest, SendsTheKeyOnlyWhenThereIsOne)
{
    completions().always(Reply::eventStream({part("data: [DONE]\n")}));
    // An empty key, a key that is no string and no key at all each leave the header out, rather
    // than sending an empty "Bearer".
    for (const QJsonObject &arguments :
        {QJsonObject{{u"api_key"_s, u""_s}}, QJsonObject{{u"api_key"_s, 42}}, QJsonObject()}) {
        // Forgets the previous pass's request, so the count of 1 below belongs to this one.
        backend.clearRequests();
        ASSERT_TRUE(test::runTask(stream(arguments)));
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_FALSE(backend.requests().first().hasHeader("Authorization")) << compactJson(arguments).constData();
    }
}

// A CR LF inside the key would end the Authorization line and make the rest a header of its own.
// The call fails before a connection is made, as the empty request list shows.
TEST_F(ChatCompletionStreamTest, AKeyThatWouldChangeTheRequestHeadIsRefused)
{
    completions().always(Reply::eventStream({part("data: [DONE]\n")}));
    EXPECT_FALSE(test::runTask(stream({{u"api_key"_s, u"sk\r\nX-Injected: 1"_s}})));
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{errorResult(u"Invalid arguments"_s)});
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ChatCompletionStreamTest, ARefusedEndpointIsNeverAsked)
{
    // The first two are public hosts over plain http; the last is this computer, but refused for
    // its scheme.
    for (const char *base : {"http://example.com", "http://8.8.8.8:11434", "ftp://127.0.0.1"}) {
        test::ToolResultRecorder blockedRecorder;
        ChatCompletionStream blocked{{.transport = transport,
            .clock = clock,
            .sendToolResult = blockedRecorder.resultSender(),
            .sendToolResultChunk = blockedRecorder.chunkSender()}};
        EXPECT_FALSE(test::runTask(blocked.streamChatCompletion(requestId, QUrl(QString::fromLatin1(base)), {}, {})));
        EXPECT_EQ(blockedRecorder.results(), QList<QJsonObject>{errorResult(u"Blocked provider endpoint"_s)}) << base;
    }
}

// The call's base URL is judged as it wrote it, like every runtime request:
// parsing has already rewritten these numeric hosts into the loopback
// address where the server listens, which alone would let them through.
TEST_F(ChatCompletionStreamTest, ANumericHostNotWrittenAsFourPlainDecimalsIsRefused)
{
    completions().always(Reply::eventStream({part("data: [DONE]\n")}));
    for (const QString &host : {u"127.1"_s, u"2130706433"_s, u"0x7f.0.0.1"_s, u"0177.0.0.1"_s}) {
        const QString written = u"http://%1:%2"_s.arg(host).arg(backend.port());
        const QUrl parsed(written, QUrl::StrictMode);
        // Proves the premise of the test: once parsed, the address looks like ordinary loopback,
        // so the refusal below can only come from the written text.
        ASSERT_EQ(parsed.host(), u"127.0.0.1"_s) << written.toStdString();
        test::ToolResultRecorder blockedRecorder;
        ChatCompletionStream blocked{{.transport = transport,
            .clock = clock,
            .sendToolResult = blockedRecorder.resultSender(),
            .sendToolResultChunk = blockedRecorder.chunkSender()}};
        // The parsed URL is where a request would go, and base_url carries the spelling the call
        // used. Both have to pass the guard.
        EXPECT_FALSE(test::runTask(blocked.streamChatCompletion(requestId, parsed, {}, {{u"base_url"_s, written}})));
        EXPECT_EQ(blockedRecorder.results(), QList<QJsonObject>{errorResult(u"Blocked provider endpoint"_s)})
            << written.toStdString();
    }
    // The server does listen at the address these hosts parse to, so an empty list shows that
    // nothing was sent.
    EXPECT_TRUE(backend.requests().isEmpty());

    // Written plainly, the same server is asked.
    const QString plain = u"http://127.0.0.1:%1"_s.arg(backend.port());
    EXPECT_TRUE(test::runTask(relay.streamChatCompletion(requestId, QUrl(plain), {}, {{u"base_url"_s, plain}})));
}

TEST_F(ChatCompletionStreamTest, ALostConnectionIsAnErrorAfterTheChunksAlreadySent)
{
    // The first line is 14 bytes with its line feed, so a cut after 16 leaves it whole and the
    // second line two bytes long. The announced content length lets the client tell this cut from
    // a normal end of the body.
    completions().always(
        Reply::eventStream({part("data: {\"n\":1}\n"), part("data: {\"n\":2}\n", 50ms)}, Reply::Framing::contentLength)
            .droppingAfter(16));
    EXPECT_FALSE(test::runTask(stream()));
    EXPECT_EQ(recorder.chunks(), QList<QJsonObject>{jsonObject(R"({"n":1})")});
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>{errorResult(transportMessage(net::TransportError::Code::networkConnectionLost))});
}

TEST_F(ChatCompletionStreamTest, AServerThatCannotBeReachedIsAnError)
{
    // Listening for a moment finds a free port. It must be read before the close, since a closed
    // server reports port 0; afterwards nothing answers there and the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QUrl base(u"http://127.0.0.1"_s);
    base.setPort(probe.serverPort());
    probe.close();
    EXPECT_FALSE(test::runTask(relay.streamChatCompletion(requestId, base, {}, {})));
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>{errorResult(transportMessage(net::TransportError::Code::cannotConnectToHost))});
}

TEST_F(ChatCompletionStreamTest, ACancelledCallEndsWithoutAResult)
{
    // The second part is 30 seconds away, so the stream is certainly still open when the call is
    // cancelled.
    completions().always(Reply::eventStream({part("data: {\"n\":1}\n"), part("data: {\"n\":2}\n", 30s)}));
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(stream({}, {}, cancellation.token()), outcome);
    // Waiting for the first chunk makes the cancellation strike in mid-stream and not before the
    // request was sent.
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.chunks().size() == 1; }));
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // Cancelling differs from the failures above: the task also gives false, but no error result
    // is sent for the call.
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(recorder.results().isEmpty());
}

TEST_F(ChatCompletionStreamTest, AStreamThatOutlastsTheTimeLimitTimesOut)
{
    completions().always(Reply::eventStream({part("data: {\"n\":1}\n"), part("data: {\"n\":2}\n", 100ms)}));
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(stream(), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.chunks().size() == 1; }));
    // Moves the fake clock beyond the limit at once, while the second part is still held back by
    // its real delay.
    clock.advance(601s);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // The chunk already sent stays sent, the one still to come is not forwarded, and the call ends
    // with a timeout error.
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_EQ(recorder.chunks().size(), 1);
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>{errorResult(transportMessage(net::TransportError::Code::timedOut))});
}

TEST(ChatCompletionRequestBody, NamesTheOpenClawModelForItsAliases)
{
    // A model that is no alias, a model that is no string and a missing model leave the payload
    // exactly as it was; in particular, no model is added.
    const QJsonObject other = jsonObject(R"({"model":"openclaw","messages":[]})");
    EXPECT_EQ(chatCompletionRequestBody(other), other);
    EXPECT_EQ(chatCompletionRequestBody(jsonObject(R"({"model":42})")), jsonObject(R"({"model":42})"));
    EXPECT_EQ(chatCompletionRequestBody(jsonObject(R"({"messages":[]})")), jsonObject(R"({"messages":[]})"));
    // Aliases match in any letter case and only the model value changes; the messages and the
    // stream flag are kept.
    for (const char *alias : {"openclaw-default", "OpenClaw-Default", "OPENCLAW-AGENT", "openclaw-agent"}) {
        QJsonObject payload = jsonObject(R"({"messages":[{"role":"user"}],"stream":true})");
        payload.insert(u"model"_s, QString::fromLatin1(alias));
        EXPECT_EQ(compactJson(chatCompletionRequestBody(payload)),
            R"({"messages":[{"role":"user"}],"model":"openclaw","stream":true})")
            << alias;
    }
}

} // namespace
} // namespace quorell::chatcompletionstreamtest
