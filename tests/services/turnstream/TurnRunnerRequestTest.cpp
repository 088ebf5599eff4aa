// Opening one connection of a turn run: the address, the credentials, the
// headers, and how the answer's status is judged, against the fake backend.

#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/TransportError.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// One outcome as a line: "opened <uid> <body>", "not found", "no address",
// "http <status>", "no auth token", "no key", "transport" or "other".
QString requestOutcomeLine(TurnRunner::ConnectionOutcome outcome)
{
    // The outcome is taken by value because reading the body uses up the stream it owns.
    if (auto *opened = std::get_if<TurnRunner::OpenedStream>(&outcome)) {
        QByteArray body;
        // Only an empty optional ends the loop; a chunk of no bytes would not.
        while (const std::optional<QByteArray> chunk = test::runTask(opened->body->next()))
            body += *chunk;
        // Both values go in through one arg() call, so a percent sign in the body is not taken for
        // a placeholder. An empty body leaves a trailing space, as in "opened u1 ".
        return QStringLiteral("opened %1 %2").arg(opened->uid, QString::fromUtf8(body));
    }
    if (std::holds_alternative<TurnRunner::StreamNotFound>(outcome))
        return QStringLiteral("not found");
    if (std::holds_alternative<TurnRunner::NoStreamAddress>(outcome))
        return QStringLiteral("no address");
    try {
        // If the outcome held some further alternative, std::get would throw inside this try and
        // the line would be "other".
        std::rethrow_exception(std::get<std::exception_ptr>(outcome));
    } catch (const APIError &error) {
        // The suffix shows up only when the error carries a message, so a test that expects a bare
        // "http 401" also checks that there is none.
        if (const auto *http = error.caseAs<apierror::HTTPError>())
            return QStringLiteral("http %1").arg(http->statusCode)
                + (http->message ? QStringLiteral(" with message") : QString());
        if (error.caseAs<apierror::NoAuthToken>())
            return QStringLiteral("no auth token");
        if (error.caseAs<apierror::EncryptionKeyUnavailable>())
            return QStringLiteral("no key");
    } catch (const net::TransportError &) {
        return QStringLiteral("transport");
    } catch (...) {
    }
    // Reached by an APIError of another case as well as by exceptions of other types.
    return QStringLiteral("other");
}

class TurnRunnerRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to listen before its address is read for the fixture.
        ASSERT_TRUE(backend.listen());
        fixture.apiBaseURL = backend.apiUrl().toString();
        events.always(fake::Reply::eventStream({{std::chrono::milliseconds(0), "data: {}\n\n"}}));
    }

    // Opens one connection and waits for its outcome. The runner is made anew in each call, so a
    // test can change the fixture's address or credentials between two calls.
    QString open(const QString &turnId, qint64 lastSeq)
    {
        FactCursor cursor = FactCursor::startingOn(turnId);
        cursor.lastSeq = lastSeq;
        const TurnRunner runner = fixture.runner();
        return requestOutcomeLine(test::runTask(runner.openConnection(cursor, fixture.transport, {})));
    }

    fake::FakeBackend backend;
    // Initialised from backend, so it must stay declared after it. The pattern answers for any
    // turn id that has no route of its own.
    fake::Route &events = backend.on("GET", "/api/v1/turns/{turn_id}/events");
    test::TurnRunnerFixture fixture;
};

} // namespace

TEST_F(TurnRunnerRequestTest, AsksForTheCursorsTurnAfterItsLastAppliedFact)
{
    struct Case
    {
        const char *turnId;
        qint64 lastSeq;
        const char *target;
    };
    // In the last case the slashes, "?", "=" and "#" are escaped while the dots stay, so
    // "../../auth/me" is no longer a path that climbs.
    const Case cases[] = {
        {"t1", 0, "/api/v1/turns/t1/events?after=0"},
        {"t1", 42, "/api/v1/turns/t1/events?after=42"},
        // A fact moved the cursor to the turn that continues this one.
        {"t2", 3, "/api/v1/turns/t2/events?after=3"},
        // An id from the server stays one segment: it cannot leave the turn's path.
        {"../../auth/me?x=1#", 0, "/api/v1/turns/..%2F..%2Fauth%2Fme%3Fx%3D1%23/events?after=0"},
    };
    for (const Case &c : cases) {
        // Leaves just this case's request in the list, so the count of one and first() both speak
        // of it.
        backend.clearRequests();
        EXPECT_EQ(open(test::u8(c.turnId), c.lastSeq), QStringLiteral("opened u1 data: {}\n\n")) << c.turnId;
        ASSERT_EQ(backend.requests().size(), 1) << c.turnId;
        const fake::Request &sent = backend.requests().first();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.target, QByteArray(c.target));
        // The server decodes the segment back to the very id that was asked for, so the escaping
        // loses nothing.
        EXPECT_EQ(sent.pathParams.value(QStringLiteral("turn_id")), test::u8(c.turnId));
        // Every connection asks for its own token and key.
        EXPECT_EQ(sent.header("Authorization"), "Bearer id-token");
        EXPECT_EQ(sent.header("X-Wyrle-Key"), "a2V5");
    }
}

TEST_F(TurnRunnerRequestTest, SetsItsHeadersInOrder)
{
    open(QStringLiteral("t1"), 0);
    ASSERT_EQ(backend.requests().size(), 1);
    QList<QPair<QByteArray, QByteArray>> ours;
    for (const auto &[name, value] : backend.requests().first().headers) {
        // Leaves out what the HTTP stack adds by itself. Any other "X-" header would still be
        // collected and fail the comparison, which checks order and number as well as values.
        if (name.startsWith("X-") || name == "Accept" || name == "Authorization")
            ours.append({name, value});
    }
    const QList<QPair<QByteArray, QByteArray>> expected{{"Accept", "text/event-stream"},
        {"X-Quorell-Default-Wyrle", "1"}, {"Authorization", "Bearer id-token"}, {"X-Wyrle-Key", "a2V5"}};
    EXPECT_EQ(ours, expected);
}

TEST_F(TurnRunnerRequestTest, SendsNothingWithoutAddressOrCredentials)
{
    EXPECT_EQ(open(QString(), 0), QStringLiteral("no address"));
    // Escaping cannot help here as it does for a longer id: dots are left as they are, so ".."
    // would remain a step up in the path. It is refused instead.
    EXPECT_EQ(open(QStringLiteral(".."), 0), QStringLiteral("no address"));
    fixture.apiBaseURL = QStringLiteral("not a url:");
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("no address"));
    // The token and the key never cross a network in the clear.
    fixture.apiBaseURL = QStringLiteral("http://example.com/api/v1");
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("no address"));
    // A usable address again, so that the calls below fail for their credentials and not for the
    // address.
    fixture.apiBaseURL = backend.apiUrl().toString();

    fixture.wyrleKey.reset();
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("no key"));
    // The key is still missing here, so this also shows that the token is judged before the key.
    fixture.idToken.reset();
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("no auth token"));
    fixture.userId.clear();
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("no auth token"));
    // Nothing clears the requests in this test, so this holds for every call above.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(TurnRunnerRequestTest, JudgesTheAnswersStatus)
{
    // These paths also match the fixture's {turn_id} pattern, which answers with a stream. The
    // results below rely on the exact path winning over it.
    backend.on("GET", "/api/v1/turns/unauthorized/events")
        .always(fake::Reply::text("{\"detail\":\"no\"}", "application/json", 401));
    backend.on("GET", "/api/v1/turns/gone/events").always(fake::Reply::text("not here", "text/plain", 404));
    backend.on("GET", "/api/v1/turns/empty/events").always(fake::Reply::empty(204));
    backend.on("GET", "/api/v1/turns/busy/events").always(fake::Reply::text("busy", "text/plain", 503));
    EXPECT_EQ(open(QStringLiteral("unauthorized"), 0), QStringLiteral("http 401"));
    // A 404 is an outcome of its own and not an HTTP error, unlike the 401 and the 503.
    EXPECT_EQ(open(QStringLiteral("gone"), 0), QStringLiteral("not found"));
    // A 204 counts as opened, with a body that ends at once.
    EXPECT_EQ(open(QStringLiteral("empty"), 0), QStringLiteral("opened u1 "));
    EXPECT_EQ(open(QStringLiteral("busy"), 0), QStringLiteral("http 503"));

    // A transport failure comes back as it is.
    fixture.apiBaseURL = QStringLiteral("http://127.0.0.1:1/api/v1");
    EXPECT_EQ(open(QStringLiteral("t1"), 0), QStringLiteral("transport"));
}
