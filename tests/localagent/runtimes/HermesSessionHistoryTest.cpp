// Reading a Hermes session's history against a server on loopback: the
// request of each page, the rows gathered over pages, the bound of 40
// pages, the replies that end the read, the refused calls, cancellation;
// and the session result read over a scripted session reader.

#include "localagent/runtimes/HermesSessionHistory.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "platform/net/HTTPTransport.h"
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

namespace quorell::hermessessionhistorytest {
namespace {

using fake::FakeHermesServer;
using fake::Reply;
using HermesEndpoint = FakeHermesServer::Endpoint;

// Reads a session in two ways through one HermesSessionHistory. The rows tests send real requests
// to the fake server, which serves either stored messages or scripted replies, and check the
// gathered rows and the offsets asked for. The result tests replace the reader with scriptedFetch,
// which notes the request and gives back fetchResult or throws Cancelled. Both ways report through
// recorder, whose results pile up during a test, so last() is the result of the latest call.
const QString sessionId = u"8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f"_s;
// Starts with the 7 characters of "/hermes", the path of the fake server's base URL; a later check
// cuts them off with mid(7).
const QByteArray messagesPath = "/hermes/api/sessions/8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f/messages";

QJsonObject failed(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}
QJsonObject failed(const QString &message, int status)
{
    QJsonObject result = failed(message);
    result.insert(u"http_status"_s, status);
    return result;
}
// A session the server does not know is a success with available set to false, not an error.
QJsonObject unavailable()
{
    return {{u"status"_s, u"success"_s}, {u"response"_s, QJsonObject{{u"available"_s, false}}}};
}

// The number becomes the content, so a row can be traced back to its place in the history.
QJsonObject message(int number)
{
    return {{u"role"_s, u"assistant"_s}, {u"content"_s, QString::number(number)}};
}
QJsonArray messages(int count)
{
    QJsonArray all;
    for (int i = 0; i < count; ++i)
        all.append(message(i));
    return all;
}
// What message(number) turns into when read: the same role and content, with tool_calls added as
// false.
QJsonObject row(int number)
{
    return {{u"role"_s, u"assistant"_s}, {u"content"_s, QString::number(number)}, {u"tool_calls"_s, false}};
}

class HermesSessionHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // The session is a QJsonValue so that a test can pass a value of the wrong type.
    HermesSessionHistory::HermesCall call(QJsonValue session = sessionId, QString baseUrl = {}) const
    {
        HermesSessionHistory::HermesCall c;
        c.requestId = u"req-rows"_s;
        c.baseUrl = baseUrl.isNull() ? hermes.baseUrl().toString() : baseUrl;
        // Undefined leaves session_id out of the arguments altogether, which is the case of a
        // missing argument.
        if (!session.isUndefined())
            c.arguments.insert(u"session_id"_s, session);
        c.apiKey = u"hk-secret"_s;
        c.headers = {{u"X-Profile"_s, u"work"_s}};
        return c;
    }

    // Changes one field of a valid call, so a refusal can be put down to the key alone.
    HermesSessionHistory::HermesCall withKey(QString apiKey) const
    {
        HermesSessionHistory::HermesCall c = call();
        c.apiKey = std::move(apiKey);
        return c;
    }

    HermesSessionHistory::HermesCall withHeaders(RuntimeRequestFrame::Headers headers) const
    {
        HermesSessionHistory::HermesCall c = call();
        c.headers = std::move(headers);
        return c;
    }

    bool readRows(HermesSessionHistory::HermesCall c)
    {
        return test::runTask(history.readHermesSessionRows(std::move(c)));
    }

    // The rows of the last result, in order.
    QJsonArray sentRows() const
    {
        // A failed result has no response, and the chain of conversions then gives an empty array.
        // last() needs at least one result.
        return recorder.results().last().value(u"response"_s).toObject().value(u"rows"_s).toArray();
    }

    QList<QByteArray> offsetsAsked() const
    {
        QList<QByteArray> offsets;
        // Takes the text after the last "=", which works because offset is the last item of the
        // query: "...&limit=500&offset=1000" gives "1000".
        for (const fake::Request &request : hermes.received(HermesEndpoint::sessionMessages))
            offsets.append(request.query().split('=').last());
        return offsets;
    }

    QCoro::Task<QJsonObject> scriptedFetch(net::HTTPRequest request, CancellationToken token)
    {
        // Noted before the check for cancellation, so a fetch that ends by throwing is counted as
        // well.
        fetched.append(request);
        if (fetchCancels || token.isCancelled())
            throw Cancelled();
        co_return fetchResult;
    }

    // history comes last because it takes the transport and the recorder's sender, and its reader
    // lambda uses fetched, fetchResult and fetchCancels through this.
    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
    test::ToolResultRecorder recorder;
    QList<net::HTTPRequest> fetched;
    QJsonObject fetchResult;
    bool fetchCancels = false;
    HermesSessionHistory history{{
        .transport = transport,
        .sendToolResult = recorder.resultSender(),
        .fetchSessionResult =
            [this](net::HTTPRequest request, CancellationToken token) {
                return scriptedFetch(std::move(request), std::move(token));
            },
    }};
};

TEST_F(HermesSessionHistoryTest, ReadsAShortHistoryInOneRequestForTheTrimmedLowerCaseSession)
{
    // 498 plain messages and one more make 499, one short of a full page of 500, so a single
    // request ends the read. The added message has a display_kind: its row keeps that and the
    // lower-case role but leaves out the content "hidden".
    QJsonArray stored = messages(498);
    stored.append(QJsonObject{{u"role"_s, u"User"_s}, {u"content"_s, u"hidden"_s}, {u"display_kind"_s, u"note"_s}});
    hermes.setSessionMessages(sessionId, stored);

    // The messages are stored under the lower-case id, so this padded upper-case one finds them
    // only after trimming and lowering.
    EXPECT_TRUE(readRows(call(u"  8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F\n"_s)));
    ASSERT_EQ(recorder.results().size(), 1);
    EXPECT_EQ(recorder.results().first().value(u"status"_s), u"success"_s);
    EXPECT_EQ(recorder.results().first().value(u"response"_s).toObject().value(u"available"_s), true);
    const QJsonArray rows = sentRows();
    ASSERT_EQ(rows.size(), 499);
    EXPECT_EQ(rows.first(), row(0));
    EXPECT_EQ(rows.last(),
        QJsonObject({{u"role"_s, u"user"_s}, {u"tool_calls"_s, false}, {u"display_kind"_s, u"note"_s}}));

    const QList<fake::Request> received = hermes.received(HermesEndpoint::sessionMessages);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().target, messagesPath + "?order=oldest&include_compacted=true&limit=500&offset=0");
    EXPECT_EQ(received.first().header("Authorization"), "Bearer hk-secret");
    EXPECT_EQ(received.first().header("X-Profile"), "work");
}

TEST_F(HermesSessionHistoryTest, ReadsFullPagesUntilAShortOneWithinFortyPages)
{
    // A page of fewer than 500 ends the read. 500 messages need 2 requests, as the first page is
    // full and the second empty. 19999 end on page 40 with 499 rows. 20000 fill all 40 pages, so
    // no short page is seen and the read fails, although nothing would be left to fetch.
    const struct
    {
        int stored;
        qsizetype requests;
        std::optional<int> rows; // none: too long to read
    } cases[] = {{500, 2, 500}, {1001, 3, 1001}, {19999, 40, 19999}, {20000, 40, std::nullopt},
        {20001, 40, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Cleared for each case so that the request count starts from zero; the recorder is not
        // cleared, which is why the checks use its last result.
        backend.clearRequests();
        hermes.setSessionMessages(sessionId, messages(c.stored));
        EXPECT_EQ(readRows(call()), c.rows.has_value());
        EXPECT_EQ(hermes.received(HermesEndpoint::sessionMessages).size(), c.requests);
        if (c.rows) {
            ASSERT_EQ(sentRows().size(), *c.rows);
            // The number in the last row shows that no page was skipped or read twice on the way
            // to the end.
            EXPECT_EQ(sentRows().last(), row(*c.rows - 1));
        } else {
            EXPECT_EQ(recorder.results().last(), failed(u"Hermes session history is too long to read"_s));
        }
    }
    // Holds for the last case alone, since earlier requests were cleared: page 40 starts at 39 *
    // 500 = 19500.
    EXPECT_EQ(offsetsAsked().last(), "19500");
}

TEST_F(HermesSessionHistoryTest, A404OnAnyPageMeansTheSessionIsNotAvailable)
{
    // No messages were stored for this session, so the server itself answers 404.
    EXPECT_TRUE(readRows(call()));
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{unavailable()});

    const Reply fullPage = Reply::json(QJsonObject{{u"data"_s, messages(500)}});
    // The 404 comes on the third page, and the 1000 rows already gathered are dropped in favour of
    // the unavailable answer.
    hermes.on(HermesEndpoint::sessionMessages).once(fullPage).once(fullPage).once(Reply::empty(404));
    EXPECT_TRUE(readRows(call()));
    EXPECT_EQ(recorder.results(), (QList<QJsonObject>{unavailable(), unavailable()}));
    // One request from the first read and three from the second.
    EXPECT_EQ(hermes.received(HermesEndpoint::sessionMessages).size(), 4);
}

TEST_F(HermesSessionHistoryTest, RepliesWithoutRowsEndTheReadAsFailed)
{
    const Reply fullPage = Reply::json(QJsonObject{{u"data"_s, messages(500)}});
    // Six replies for five reads, because the last read takes the full page and then the 503. The
    // first three replies have status 200 but no usable rows: no data field, an entry that is not
    // an object, and an array at the top. The 500 fails although its data would be valid.
    hermes.on(HermesEndpoint::sessionMessages)
        .once(Reply::json(QJsonObject{{u"messages"_s, QJsonArray()}}))
        .once(Reply::json(QJsonObject{{u"data"_s, QJsonArray{message(1), 2}}}))
        .once(Reply::text("[]", "application/json"))
        .once(Reply::json(QJsonObject{{u"data"_s, QJsonArray()}}, 500))
        .once(fullPage)
        .once(Reply::json(QJsonObject{{u"error"_s, u"busy"_s}}, 503));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(readRows(call()));
    // The status is given even when it is 200, and a failure on a later page reports that page's
    // status without the rows read before it.
    EXPECT_EQ(recorder.results(),
        (QList<QJsonObject>{failed(u"Hermes session read failed"_s, 200), failed(u"Hermes session read failed"_s, 200),
            failed(u"Hermes session read failed"_s, 200), failed(u"Hermes session read failed"_s, 500),
            failed(u"Hermes session read failed"_s, 503)}));

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Taken while the probe still listens; after close() the port would read as 0.
    const QString closed = u"http://127.0.0.1:%1"_s.arg(probe.serverPort());
    probe.close();
    EXPECT_FALSE(readRows(call(sessionId, closed)));
    // No reply arrived, so there is no http_status.
    EXPECT_EQ(recorder.results().last(), failed(u"Hermes session transport error"_s));
}

// A key or header that cannot go out as written is refused like a bad
// session: left out, it would send the read under another identity.
TEST_F(HermesSessionHistoryTest, RefusesABadSessionOrEndpointWithoutARequestInBothModes)
{
    const HermesSessionHistory::HermesCall calls[] = {
        call(QJsonValue::Undefined),
        call(u"not-a-uuid"_s),
        call(u"{8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f}"_s),
        call(7),
        call(sessionId, u"http://hermes.example.com"_s),
        call(sessionId, u"http://010.0.0.1:8642"_s),
        withKey(u"hk\r\nX-Injected: 1"_s),
        withHeaders({{u"X-Profile"_s, u"work\nX-Injected: 1"_s}}),
    };
    // Both ways of reading must refuse the same calls with the same text.
    for (const HermesSessionHistory::HermesCall &c : calls) {
        EXPECT_FALSE(readRows(c));
        EXPECT_FALSE(test::runTask(history.readHermesSessionResult(c)));
    }
    // 8 calls read in two ways give 16 equal results.
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>(2 * std::size(calls), failed(u"Invalid Hermes session arguments"_s)));
    EXPECT_TRUE(backend.requests().isEmpty());
    // The scripted reader was not called either, so the refusal comes before the request is handed
    // on.
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(HermesSessionHistoryTest, ACancelledReadAnswersNothing)
{
    // Holds the first page back, so the read is waiting for a reply when it is cancelled.
    const std::shared_ptr<fake::Gate> gate = hermes.on(HermesEndpoint::sessionMessages).hold();
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(history.readHermesSessionRows(call(), cancellation.token()), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // The read ends with the value false and does not throw, and it leaves no partial rows behind.
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(recorder.results().isEmpty());
}

TEST_F(HermesSessionHistoryTest, TheSessionResultIsTheReadersObjectUnchanged)
{
    const QJsonObject answered{{u"status"_s, u"success"_s},
        {u"response"_s, QJsonObject{{u"available"_s, true}, {u"answer"_s, u"Done."_s}}}};
    const QJsonObject httpError = failed(u"Hermes session recovery HTTP error"_s, 500);

    // The flag follows the status of the object the reader gives: success is true, error is false,
    // and the object goes out as it came.
    fetchResult = answered;
    EXPECT_TRUE(test::runTask(history.readHermesSessionResult(call(u" 8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F "_s))));
    fetchResult = httpError;
    EXPECT_FALSE(test::runTask(history.readHermesSessionResult(call())));
    // The reader now throws Cancelled. The call turns that into false and sends no result, so
    // three reads leave two results.
    fetchCancels = true;
    EXPECT_FALSE(test::runTask(history.readHermesSessionResult(call())));
    EXPECT_EQ(recorder.results(), (QList<QJsonObject>{answered, httpError}));

    // Three, because the cancelled fetch was noted too; fatal since first() is used next.
    ASSERT_EQ(fetched.size(), 3);
    const net::HTTPRequest &request = fetched.first();
    EXPECT_EQ(request.method, "GET");
    // The base URL already ends in /hermes, so those 7 characters are cut from messagesPath to
    // avoid having them twice.
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded),
        hermes.baseUrl().toString() + QString::fromLatin1(messagesPath.mid(7)));
    // Unlike the rows, this read asks for the messages without paging.
    EXPECT_FALSE(request.url.hasQuery());
    EXPECT_EQ(request.headers.value("Authorization"), QByteArray("Bearer hk-secret"));
    EXPECT_EQ(request.transferTimeout, std::chrono::seconds(60));
}

} // namespace
} // namespace quorell::hermessessionhistorytest
