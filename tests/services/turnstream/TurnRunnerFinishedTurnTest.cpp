// A finished turn's stream collected into its first and last catch-up
// snapshots and its facts.

#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/json/JSONError.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace quorell;
using test::u8;

namespace {

// The data of a snapshot of turn T; continuedBy names the turn that goes on.
QString snapshotData(const char *status, int version, const char *continuedBy = nullptr)
{
    // The object is left open after a trailing comma, so the optional field and the state can
    // follow. With ("completed", 1) it ends in "version":1, until the return below closes it.
    QString data = QStringLiteral(R"({"turn_id":"T","thread_id":"H","user_id":"U","status":"%1","version":%2,)")
                       .arg(u8(status))
                       .arg(version);
    // This adds its own trailing comma, because the state member comes after it in either case.
    if (continuedBy)
        data += QStringLiteral(R"("continued_by_turn_id":"%1",)").arg(u8(continuedBy));
    return data + QStringLiteral(R"("state":{}})");
}

// Turn, kind and text are fixed and only seq varies, so the tests tell facts apart by seq alone.
QString factData(int seq)
{
    return QStringLiteral(R"({"turn_id":"T","seq":%1,"kind":"text","payload":{"delta":"a"}})").arg(seq);
}

// No blank line ends the event here. That lets a case append further lines to the same event, and
// finishedStreamPart adds the ending where a real stream needs it.
QString catchupEvent(const char *status, int version, const char *continuedBy = nullptr)
{
    return QStringLiteral("event: catchup\ndata: ") + snapshotData(status, version, continuedBy);
}

QString factEvent(int seq)
{
    // The event line ends in CRLF here but in a bare LF for catch-up events, so the collector has
    // to accept both. A carriage return left on the name would make it "fact\r" and the facts
    // would be lost.
    return QStringLiteral("event: fact\r\ndata: ") + factData(seq);
}

struct CollectedTurn
{
    // The event that asked to stop, or -1.
    qsizetype stoppedAt{-1};
    // What was collected up to the stop, including what the stopping event itself brought.
    FinishedTurn turn;
};

// Hands the events to the collector as the pipeline does: in order, until
// one asks to stop.
CollectedTurn collectEvents(const QStringList &events)
{
    CollectedTurn result;
    for (qsizetype i = 0; i < events.size(); ++i) {
        // The collector fills result.turn before it answers true: a running snapshot that stops
        // the loop is still expected as first and last.
        if (TurnRunner::collectFinishedTurnEvent(events[i].toUtf8(), result.turn)) {
            result.stoppedAt = i;
            break;
        }
    }
    return result;
}

// Keeps a missing snapshot apart from any version number, so a row can expect either with one
// comparison.
std::optional<qint64> snapshotVersion(const std::optional<TurnStateSnapshot> &snapshot)
{
    return snapshot ? std::optional<qint64>(snapshot->version) : std::nullopt;
}

} // namespace

TEST(TurnRunnerFinishedTurn, CollectsTheFirstAndLastSnapshotsAndEveryFact)
{
    const std::optional<qint64> none;
    // One row per stream. In the running row, event 0 adds fact 1, and event 1 stores version 5
    // and asks to stop. Fact 2 in the rest of that event, fact 3 and version 6 are not collected,
    // which leaves stoppedAt 1, both versions 5 and facts {1}.
    const struct
    {
        const char *name;
        QStringList events;
        qsizetype stoppedAt;
        std::optional<qint64> first;
        std::optional<qint64> last;
        // Compared in order and with repeats, so sorting or merging facts in the collector would
        // fail the rows that expect {2, 1} and {3, 3}.
        std::vector<qint64> factSeqs;
    } cases[] = {
        {"completed turn", {catchupEvent("completed", 1), factEvent(1), factEvent(2)}, -1, 1, 1, {1, 2}},
        {"snapshots at both ends",
            {catchupEvent("failed", 1), factEvent(2), factEvent(1), catchupEvent("completed", 2)}, -1, 1, 2, {2, 1}},
        // Facts are kept as they come: not sorted, not de-duplicated.
        {"repeated facts", {factEvent(3), factEvent(3), catchupEvent("cancelled", 4)}, -1, 4, 4, {3, 3}},
        {"running turn stops at once, later lines of its event too",
            {factEvent(1), catchupEvent("running", 5) + QStringLiteral("\nevent: fact\ndata: ") + factData(2),
                factEvent(3), catchupEvent("completed", 6)},
            1, 5, 5, {1}},
        {"waiting turn stops too", {catchupEvent("awaiting_user", 5), factEvent(1)}, 0, 5, 5, {}},
        {"running turn that another continues goes on",
            {catchupEvent("running", 1, "T2"), factEvent(1), catchupEvent("completed", 2)}, -1, 1, 2, {1}},
        {"fact before any snapshot", {factEvent(1)}, -1, none, none, {1}},
        {"two data lines of one event", {factEvent(1) + QStringLiteral("\ndata: ") + factData(2)}, -1, none, none,
            {1, 2}},
        {"other events change nothing",
            {QStringLiteral("event: replayed\ndata: {}"),
                QStringLiteral("event: turn_event\ndata: ")
                    + QStringLiteral(R"({"type":"answer_chunk","data":{"chunk":"x"}})"),
                QStringLiteral("event: ping\ndata: ") + factData(1), QStringLiteral(": comment")},
            -1, none, none, {}},
        // The event name starts empty for every event.
        {"data without its own event line",
            {factEvent(1), QStringLiteral("data: ") + factData(2),
                QStringLiteral("data: ") + snapshotData("running", 1)},
            -1, none, none, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CollectedTurn collected = collectEvents(c.events);
        EXPECT_EQ(collected.stoppedAt, c.stoppedAt);
        EXPECT_EQ(snapshotVersion(collected.turn.first), c.first);
        EXPECT_EQ(snapshotVersion(collected.turn.last), c.last);
        std::vector<qint64> seqs;
        for (const TurnFact &fact : collected.turn.facts)
            seqs.push_back(fact.seq);
        EXPECT_EQ(seqs, c.factSeqs);
    }
}

TEST(TurnRunnerFinishedTurn, DataThatDoesNotDecodeFailsTheCollection)
{
    // Four ways to fail: no data at all, an object without the fact's fields, valid JSON of the
    // wrong shape for a snapshot, and text that is no JSON. An empty data line is thus an error,
    // not a line to skip.
    for (const QString &event :
        {QStringLiteral("event: fact\ndata:"), QStringLiteral("event: fact\ndata: {}"),
            QStringLiteral("event: catchup\ndata: ") + factData(1), QStringLiteral("event: catchup\ndata: not json")}) {
        SCOPED_TRACE(event.toStdString());
        // A new target for each event, so nothing carries over from the one before.
        FinishedTurn collected;
        EXPECT_THROW(TurnRunner::collectFinishedTurnEvent(event.toUtf8(), collected), json::JSONError);
    }
}

namespace {

using namespace std::chrono_literals;

// One event of a stream as the backend sends it.
fake::Reply::Part finishedStreamPart(const QString &event, std::chrono::milliseconds delay = 0ms)
{
    // The blank line is what ends a server-sent event; without it the reader would still be
    // waiting for more lines.
    return fake::Reply::Part{delay, event.toUtf8() + "\n\n"};
}

// Runs the loader against a local backend over HTTP. Members are initialised in the order they are
// declared, so backend must stay above the route taken from it, and fixture above the runner it
// makes.
class TurnRunnerFinishedTurnLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        // The runner already exists by now, so it has to read the address at load time and not
        // when it is made. The test that swaps in a bad address later relies on this too.
        fixture.apiBaseURL = backend.apiUrl().toString();
    }

    QCoro::Task<FinishedTurn> load(CancellationToken token = {})
    {
        return runner.loadFinishedTurn(QStringLiteral("T"), std::move(token));
    }

    // The case of the APIError the load throws; "none" when it returns.
    QString failure()
    {
        // Each call starts a load of its own and so uses up one queued reply. Only APIError is
        // caught: a JSONError or Cancelled passes through to the test.
        try {
            test::runTask(load());
        } catch (const APIError &error) {
            if (const auto *http = error.caseAs<apierror::HTTPError>())
                return QStringLiteral("http %1").arg(http->statusCode);
            if (error.caseAs<apierror::InvalidResponse>())
                return QStringLiteral("invalid response");
            if (error.caseAs<apierror::InvalidURL>())
                return QStringLiteral("invalid url");
            if (error.caseAs<apierror::NoAuthToken>())
                return QStringLiteral("no auth token");
            return QStringLiteral("other API error");
        }
        return QStringLiteral("none");
    }

    fake::FakeBackend backend;
    // Tests queue replies on this route with once(); each request takes the next one.
    fake::Route &events = backend.on("GET", "/api/v1/turns/{turn_id}/events");
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
};

} // namespace

TEST_F(TurnRunnerFinishedTurnLoad, ReadsTheWholeStreamFromTheStart)
{
    events.once(fake::Reply::eventStream({finishedStreamPart(catchupEvent("completed", 3)),
        finishedStreamPart(factEvent(1)), finishedStreamPart(factEvent(2))}));
    const FinishedTurn turn = test::runTask(load());
    EXPECT_EQ(snapshotVersion(turn.first), 3);
    EXPECT_EQ(snapshotVersion(turn.last), 3);
    // Fatal on a mismatch, since the next line reads the second fact by index.
    ASSERT_EQ(turn.facts.size(), 2);
    EXPECT_EQ(turn.facts[1].seq, 2);

    ASSERT_EQ(backend.requests().size(), 1);
    const fake::Request &sent = backend.requests().first();
    EXPECT_EQ(sent.target, "/api/v1/turns/T/events?after=0");
    EXPECT_EQ(sent.header("Accept"), "text/event-stream");
    EXPECT_EQ(sent.header("Authorization"), "Bearer id-token");
    EXPECT_EQ(sent.header("X-Wyrle-Key"), "a2V5");
}

TEST_F(TurnRunnerFinishedTurnLoad, ReturnsAtARunningSnapshotWithoutWaitingForTheRest)
{
    // The rest would come long after the test's deadline.
    events.once(fake::Reply::eventStream({finishedStreamPart(factEvent(1)),
        finishedStreamPart(catchupEvent("running", 4)), finishedStreamPart(factEvent(2), 60s)}));
    const FinishedTurn turn = test::runTask(load());
    EXPECT_EQ(snapshotVersion(turn.last), 4);
    EXPECT_EQ(turn.facts.size(), 1);
}

TEST_F(TurnRunnerFinishedTurnLoad, JudgesTheAnswer)
{
    // The order of the replies must match the order of the loads below: 404, 401, a stream with a
    // fact but no snapshot, then a fact without data. The third counts as an invalid response
    // although it arrived whole.
    events.once(fake::Reply::empty(404))
        .once(fake::Reply::empty(401))
        .once(fake::Reply::eventStream({finishedStreamPart(factEvent(1))}))
        .once(fake::Reply::eventStream({finishedStreamPart(QStringLiteral("event: fact\ndata:"))}));
    // A turn without a stream is no error.
    const FinishedTurn none = test::runTask(load());
    EXPECT_FALSE(none.first || none.last);
    EXPECT_TRUE(none.facts.isEmpty());

    EXPECT_EQ(failure(), QStringLiteral("http 401"));
    EXPECT_EQ(failure(), QStringLiteral("invalid response"));
    // Called without failure(), because the decoding error arrives as it is and not wrapped in an
    // APIError.
    EXPECT_THROW(test::runTask(load()), json::JSONError);
}

TEST_F(TurnRunnerFinishedTurnLoad, AsksNothingWithoutCredentialsOrAnAddress)
{
    fixture.idToken.reset();
    EXPECT_EQ(failure(), QStringLiteral("no auth token"));
    // The token is put back first, so that only the address can be what fails the second load.
    fixture.idToken = QStringLiteral("id-token");
    fixture.apiBaseURL = QStringLiteral("not a url");
    EXPECT_EQ(failure(), QStringLiteral("invalid url"));
    // Covers both loads: each failed before anything was sent.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(TurnRunnerFinishedTurnLoad, ACancelledLoadEndsAsACancellation)
{
    // A whole snapshot is in before the load is cancelled: still no result.
    events.once(fake::Reply::eventStream(
        {finishedStreamPart(catchupEvent("completed", 1)), finishedStreamPart(factEvent(1), 60s)}));
    CancellationSource source;
    // The task starts running when it is created, so the load is under way while the test pumps
    // the event loop below.
    QCoro::Task<FinishedTurn> loading = load(source.token());
    // Waits for a recorded end instead of a fixed time. The second event is 60 s away, so the
    // stream is still open when the cancel comes.
    ASSERT_TRUE(test::pumpUntil([&] {
        for (const test::RecordingSignposter::Call &call : fixture.signposter.calls()) {
            if (call.kind == test::RecordingSignposter::Kind::end)
                return true;
        }
        return false;
    }));
    source.cancel();
    // Cancelled is not turned into an APIError, and the snapshot already collected is not returned
    // as a partial result.
    EXPECT_THROW(test::runTask(std::move(loading)), Cancelled);
}
