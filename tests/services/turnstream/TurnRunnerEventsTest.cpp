// The event handler: lines routed by the latest event name, facts held until
// the replay marker, bad lines skipped, and the finish once both a terminal
// fact and a terminal snapshot are known.

#include "services/turnstream/TurnRunner.h"

#include "base/async/Cancelled.h"
#include "base/json/JSONError.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

using namespace quorell;

namespace {

// Raw event text goes through TurnRunner::consumeEvent, and the tests check the logged callbacks,
// the fact cursor, the connection's state and the returned flag, where true means the stream is to
// stop. The builders make the JSON documents, the tests put event and data lines around them, and
// ConsumerSetup feeds the result to one run on one connection. Both keep their state between
// calls, so an event name, a held fact or a held snapshot from one event affects the next. Setting
// replayDone by hand skips the wait for the marker.
QString consumerFact(qint64 seq, const char *kind, const QString &delta = {}, const char *turnId = "t1")
{
    // Compared as a string_view, since == on two const char pointers would compare addresses. A
    // terminal fact ignores delta.
    const QString payload = std::string_view(kind) == "terminal"
        ? QStringLiteral(R"({"outcome":"completed","message_id":"m1"})")
        : QStringLiteral(R"({"delta":"%1"})").arg(delta);
    // The number goes in first, then the three strings in one call, so a "%" sequence inside the
    // payload is not taken for a placeholder.
    return QStringLiteral(R"({"seq":%1,"kind":"%2","payload":%3,"turn_id":"%4"})")
        .arg(seq)
        .arg(QLatin1String(kind), payload, QLatin1String(turnId));
}

// The delta enters the JSON unescaped, so a quote or a backslash in it would break the document.
QString consumerText(qint64 seq, const char *delta)
{
    return consumerFact(seq, "text", QString::fromUtf8(delta));
}

// The state has a scratchpad but no answer, so a running snapshot shows up as "planning" lines.
// The version is the same in every document.
QString consumerSnapshot(const char *status, const char *scratchpad = "")
{
    return QStringLiteral(
        R"({"turn_id":"t1","thread_id":"th1","user_id":"u1","status":"%1","state":{"scratchpad":"%2"},"version":3})")
        .arg(QLatin1String(status), QString::fromUtf8(scratchpad));
}

// A fixture with one run on turn t1 and one connection that asked for it.
struct ConsumerSetup
{
    test::TurnRunnerFixture fixture;
    CancellationSource source;
    // The members are initialized in the order they are declared, so fixture and source have to
    // stay above the runner and the run made from them.
    TurnRunner runner = fixture.runner();
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"), source.token());
    // The replay is not done at first, so facts are held until a marker comes or a test sets
    // replayDone.
    TurnRunner::ConnectionState connection = liveConnection(false);

    static TurnRunner::ConnectionState liveConnection(bool replayDone)
    {
        TurnRunner::ConnectionState connection;
        connection.streamTurnId = QStringLiteral("t1");
        connection.replayDone = replayDone;
        return connection;
    }

    // The UTF-8 bytes are a temporary that lives until the task has run to its end. Exceptions
    // from the handler come out here, which the EXPECT_THROW checks rely on.
    bool consume(const QString &text) { return test::runTask(runner.consumeEvent(text.toUtf8(), run, connection)); }
};

} // namespace

TEST(TurnRunnerEvents, EmptyTextOrACancelledRunReadsNothing)
{
    // Nothing but line ends in each of them, so there is no line to read and the stream goes on.
    for (const char *text : {"", "\n\n", "\r\n\r\n", "\r"}) {
        ConsumerSetup setup;
        EXPECT_FALSE(setup.consume(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(setup.fixture.calls.isEmpty());
    }

    // Not even a terminal fact with a terminal snapshot held is read.
    ConsumerSetup setup;
    setup.connection.replayDone = true;
    // Held without a call. Uncancelled, the terminal fact below would finish the turn on it.
    setup.consume(QStringLiteral("event: catchup\ndata: ") + consumerSnapshot("completed"));
    setup.source.cancel();
    // True because of the cancel, not because the turn finished: nothing is logged and the cursor
    // has not moved.
    EXPECT_TRUE(setup.consume(QStringLiteral("event: fact\ndata: ") + consumerFact(1, "terminal")));
    EXPECT_TRUE(setup.fixture.calls.isEmpty());
    EXPECT_EQ(setup.run.cursor, FactCursor::startingOn(QStringLiteral("t1")));
}

TEST(TurnRunnerEvents, FactsWaitForTheFirstReplayedMarker)
{
    ConsumerSetup setup;
    EXPECT_FALSE(setup.consume(QStringLiteral("event: fact\ndata: ") + consumerText(1, "A")));
    // No name of its own: still a fact.
    EXPECT_FALSE(setup.consume(QStringLiteral("data: ") + consumerText(2, " B")));
    EXPECT_TRUE(setup.fixture.calls.isEmpty());
    // Both facts wait on the connection, in the order they came.
    EXPECT_EQ(setup.connection.pendingReplay.size(), 2);

    // A marker without data, or with empty data, releases nothing.
    setup.consume(QStringLiteral("event: replayed"));
    setup.consume(QStringLiteral("event: replayed\ndata:  "));
    EXPECT_TRUE(setup.fixture.calls.isEmpty());
    EXPECT_FALSE(setup.connection.replayDone);

    EXPECT_FALSE(setup.consume(QStringLiteral("event: replayed\ndata: {}")));
    // The held facts are applied in order. "owner" and "reset" come once, ahead of the first text,
    // and not again for the second.
    EXPECT_EQ(setup.fixture.calls, test::callLines({"owner t1", "reset", "answer A", "answer  B"}));
    EXPECT_TRUE(setup.connection.replayDone);
    EXPECT_TRUE(setup.connection.pendingReplay.isEmpty());

    // Later markers do nothing; facts now apply as they come.
    setup.fixture.calls.clear();
    setup.consume(QStringLiteral("event: replayed\ndata: {}"));
    EXPECT_TRUE(setup.fixture.calls.isEmpty());
    setup.consume(QStringLiteral("event: fact\ndata: ") + consumerText(3, "C"));
    EXPECT_EQ(setup.fixture.calls, test::callLines({"answer C"}));
    // The released facts 1 and 2 and the live fact 3 all moved the same cursor.
    EXPECT_EQ(setup.run.cursor.lastSeq, 3);
}

TEST(TurnRunnerEvents, LinesRouteAlikeWhateverTheirSpacingAndLineEnds)
{
    const QString fact = consumerText(1, "Hi");
    const QStringList applied = test::callLines({"owner t1", "reset", "answer Hi"});
    // The first four differ in spaces, tabs, CRLF or lone CR line ends and extra fields, and all
    // apply. The next three differ in letter case alone and apply nothing: field names and event
    // names have to match exactly, and on a new connection a data line with no event name read
    // before it is dropped.
    const struct
    {
        QString text;
        QStringList calls;
    } cases[] = {
        {QStringLiteral("event: fact\ndata: ") + fact, applied},
        {QStringLiteral("  event:fact  \r\n\tdata:") + fact + QStringLiteral("  \r\n"), applied},
        {QStringLiteral("event:   fact\rdata:") + fact, applied},
        {QStringLiteral("event: fact\nid: 7\n: note\nretry: 10\ndata: ") + fact, applied},
        {QStringLiteral("Event: fact\ndata: ") + fact, {}},
        {QStringLiteral("event: fact\nDATA: ") + fact, {}},
        {QStringLiteral("event: Fact\ndata: ") + fact, {}},
        // Line separators inside a JSON string are text, not line ends.
        {QStringLiteral("event: fact\ndata: ") + consumerFact(1, "text", QString::fromUtf8("a\u2028b\u0085c")),
            test::callLines({"owner t1", "reset", "answer a\u2028b\u0085c"})},
    };
    for (const auto &c : cases) {
        // A new run for each case, because "owner" and "reset" are logged only with a run's first
        // text.
        ConsumerSetup setup;
        setup.connection.replayDone = true;
        EXPECT_FALSE(setup.consume(c.text));
        EXPECT_EQ(setup.fixture.calls, c.calls) << c.text.toStdString();
    }
}

TEST(TurnRunnerEvents, EveryDataLineIsOneDocumentRoutedByTheLatestName)
{
    ConsumerSetup setup;
    setup.connection.replayDone = true;

    // A line that does not decode costs only itself.
    EXPECT_FALSE(setup.consume(QStringLiteral("event: fact\ndata: ") + consumerText(1, "A")
        + QStringLiteral("\ndata: {oops\ndata: ") + consumerText(2, "B")));
    // The broken line sits between two facts of one event, and the second is still applied.
    EXPECT_EQ(setup.fixture.calls, test::callLines({"owner t1", "reset", "answer A", "answer B"}));

    // A data line ahead of the event's name still goes by the previous one.
    setup.fixture.calls.clear();
    EXPECT_FALSE(setup.consume(QStringLiteral("data: ") + consumerText(3, "C")
        + QStringLiteral("\nevent: catchup\ndata: ") + consumerSnapshot("running", "Plan")));
    // "C" is read as a fact under the name kept from the last call, and only then does the name
    // change. "tasks 0" comes along because this is the run's first snapshot.
    EXPECT_EQ(setup.fixture.calls, test::callLines({"answer C", "planning Plan", "tasks 0"}));

    // A later event with only a data line is a snapshot too.
    setup.fixture.calls.clear();
    EXPECT_FALSE(setup.consume(QStringLiteral("data: ") + consumerSnapshot("running", "Plan more")));
    // "Plan" was applied by the call before, so only " more" is new.
    EXPECT_EQ(setup.fixture.calls, test::callLines({"planning  more"}));
    EXPECT_EQ(setup.connection.eventName, QByteArray("catchup"));
}

TEST(TurnRunnerEvents, ADecodeFailureOnceCancelledEndsTheEventWithIt)
{
    ConsumerSetup setup;
    setup.connection.replayDone = true;
    // Cancels from inside the first fact's callback, so the token is already cancelled when the
    // broken second line is decoded.
    setup.run.progress.onAnswerDelta = [&](const QString &text) {
        setup.fixture.calls << QStringLiteral("answer ") + text;
        setup.source.cancel();
    };

    // The decode error itself comes out, not Cancelled. In a run that is not cancelled the same
    // line is skipped and "B" is applied, as the test above shows.
    EXPECT_THROW(setup.consume(QStringLiteral("event: fact\ndata: ") + consumerText(1, "A")
                     + QStringLiteral("\ndata: {oops\ndata: ") + consumerText(2, "B")),
        json::JSONError);
    EXPECT_EQ(setup.fixture.calls, test::callLines({"owner t1", "reset", "answer A"}));
}

TEST(TurnRunnerEvents, IsCancellationTellsACancellationFromAFailure)
{
    CancellationSource source;
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("down"));
    EXPECT_FALSE(TurnRunner::isCancellation(failure, source.token()));
    // A Cancelled exception counts even though this token has not been cancelled.
    EXPECT_TRUE(TurnRunner::isCancellation(std::make_exception_ptr(Cancelled()), source.token()));
    source.cancel();
    // The same failure that was not a cancellation above is one now: a cancelled token decides,
    // whatever the exception.
    EXPECT_TRUE(TurnRunner::isCancellation(failure, source.token()));
}

TEST(TurnRunnerEvents, ATerminalSnapshotIsHeldUntilTheTerminalFact)
{
    const QString snapshotEvent = QStringLiteral("event: catchup\ndata: ") + consumerSnapshot("completed");
    const QString terminalFact = QStringLiteral("event: fact\ndata: ") + consumerFact(1, "terminal");

    // Live: the fact finishes the turn on the snapshot held.
    ConsumerSetup live;
    live.connection.replayDone = true;
    // False, as the snapshot alone does not end the turn; it is kept in lastSnapshot for the fact
    // to use.
    EXPECT_FALSE(live.consume(snapshotEvent));
    EXPECT_TRUE(live.fixture.calls.isEmpty());
    ASSERT_TRUE(live.connection.lastSnapshot);
    EXPECT_TRUE(live.consume(terminalFact));
    EXPECT_TRUE(live.fixture.calls.contains(QStringLiteral("final completed")));
    // The dash stands where the end-to-end run logs the reply's id.
    EXPECT_EQ(live.fixture.calls.last(), QStringLiteral("finished - completed"));

    // Replayed: the marker that releases the fact finishes it.
    ConsumerSetup replayed;
    // The terminal fact is itself held here, so the snapshot that follows finds no applied
    // terminal fact and has to wait too.
    EXPECT_FALSE(replayed.consume(terminalFact));
    EXPECT_FALSE(replayed.consume(snapshotEvent));
    EXPECT_TRUE(replayed.fixture.calls.isEmpty());
    EXPECT_TRUE(replayed.consume(QStringLiteral("event: replayed\ndata: {}")));
    EXPECT_EQ(replayed.fixture.calls.last(), QStringLiteral("finished - completed"));
}

TEST(TurnRunnerEvents, ATerminalSnapshotAfterTheTerminalFactFinishesAtOnce)
{
    ConsumerSetup setup;
    setup.connection.replayDone = true;
    // The other half of the pair: a terminal fact without a snapshot logs nothing and lets the
    // stream go on.
    EXPECT_FALSE(setup.consume(QStringLiteral("event: fact\ndata: ") + consumerFact(1, "terminal")));
    EXPECT_TRUE(setup.fixture.calls.isEmpty());

    // The fact after it in the same event is not read.
    EXPECT_TRUE(setup.consume(QStringLiteral("event: catchup\ndata: ") + consumerSnapshot("failed")
        + QStringLiteral("\nevent: fact\ndata: ") + consumerText(2, "late")));
    // The final status is the snapshot's "failed", although the fact's outcome said "completed".
    EXPECT_TRUE(setup.fixture.calls.contains(QStringLiteral("final failed")));
    EXPECT_FALSE(setup.fixture.calls.contains(QStringLiteral("answer late")));
    // Fact 2 never reached the cursor, because the finish ended the reading of the event.
    EXPECT_EQ(setup.run.cursor.lastSeq, 1);
}

TEST(TurnRunnerEvents, ARefusedFinalSnapshotStillStopsTheStream)
{
    ConsumerSetup setup;
    setup.fixture.gate = false;
    // The run already holds callbacks made before the gate was closed, so they are made again.
    setup.run.callbacks = setup.fixture.callbacks();
    setup.connection.replayDone = true;

    setup.consume(QStringLiteral("event: fact\ndata: ") + consumerFact(1, "terminal"));
    EXPECT_TRUE(setup.consume(QStringLiteral("event: catchup\ndata: ") + consumerSnapshot("cancelled")));
    // The gate is asked and nothing follows it, neither "final" nor "finished"; the true above
    // still ends the stream.
    EXPECT_EQ(setup.fixture.calls, test::callLines({"gate cancelled"}));
}

TEST(TurnRunnerEvents, TurnEventsGoOnUnlessTheStatusReloadEndsTheEvent)
{
    const QString chunks = QStringLiteral("event: turn_event\ndata: {\"type\":\"answer_chunk\",\"content\":\"Hi\"}\n"
                                          "data: {\"type\":\"answer_chunk\",\"content\":\" there\"}");
    const QString statusChanged = QStringLiteral("event: turn_event\ndata: {\"type\":\"status_changed\"}\n"
                                                 "data: {\"type\":\"answer_chunk\",\"content\":\"late\"}");

    ConsumerSetup setup;
    // replayDone is still false here: turn events apply at once and do not wait for the marker.
    EXPECT_FALSE(setup.consume(chunks));
    EXPECT_EQ(setup.fixture.calls, test::callLines({"answer Hi", "answer  there"}));

    // A failed reload ends the event, not the stream.
    setup.fixture.calls.clear();
    // No turn state has been given to the fixture yet, so the reload fails. The chunk after it in
    // the same event is not read, but false keeps the stream open.
    EXPECT_FALSE(setup.consume(statusChanged));
    EXPECT_EQ(setup.fixture.calls, test::callLines({"load state t1", "interrupted"}));

    // A reload that finds the turn over stops the stream.
    setup.fixture.calls.clear();
    // From here on the reload finds a completed turn.
    setup.fixture.turnState = [](const QString &) {
        TurnStateSnapshot snapshot;
        snapshot.turnId = QStringLiteral("t1");
        snapshot.threadId = QStringLiteral("th1");
        snapshot.status = QStringLiteral("completed");
        return snapshot;
    };
    EXPECT_TRUE(setup.consume(statusChanged));
    EXPECT_FALSE(setup.fixture.calls.contains(QStringLiteral("answer late")));
    // The reloaded state is enough to finish: no terminal fact was sent in this test.
    EXPECT_EQ(setup.fixture.calls.last(), QStringLiteral("finished - completed"));

    // A cancelled reload ends the event with the cancellation.
    setup.fixture.turnState = [](const QString &) -> TurnStateSnapshot { throw Cancelled(); };
    // Unlike the failed reload, which is reported and returns false, this one leaves as an
    // exception.
    EXPECT_THROW(setup.consume(statusChanged), Cancelled);
}
