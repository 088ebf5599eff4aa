/*
 * Tests the demo agent twice over: directly, at moments the test names, and through the HTTP
 * routes in real time. The direct tests pass each moment as an argument and call complete() or
 * recordDue() themselves, so they can state exact times. The route tests poll a turn's state until
 * it shows a status, and use the piece gate where a turn must still be running when the next
 * request comes. In both, streams are cut into events and mostly compared as short lines. A
 * stream's later parts read the turn when they are produced, so the order of producing parts and
 * changing the turn matters.
 */
#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/DemoScript.h"
#include "tools/fakebackend/demo/LongAnswer.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include "tests/support/Async.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace quorell::fake::demo {
namespace {

using namespace std::chrono_literals;

// The turns here are started in this one thread. It already holds messages, so the tests look at
// its last message, at differences in its count, or at the events that name their own turn.
const QString agentThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");
// The agent thread's seeded conversation, before any turn of a test.
constexpr qsizetype agentThreadSeededMessages = 2;

// One server-sent event. The data stays an empty object when the event had no data line or its
// data was no JSON object.
struct AgentStreamEvent
{
    QString name;
    QJsonObject data;
};

// The events of a stream's text, in order.
QList<AgentStreamEvent> agentStreamEvents(const QByteArray &text)
{
    QList<AgentStreamEvent> events;
    // The loop variable is a single line, not a whole event. Blank lines and comment lines (those
    // that begin with a colon) match neither prefix and drop out.
    for (const QByteArray &event : text.split('\n')) {
        // The prefix "event: " is 7 characters long and "data: " is 6. So "event: fact" followed
        // by "data: {"seq":3}" becomes one entry named "fact" whose data has seq 3. A data line
        // with no event before it is skipped, since last() must not be called on an empty list.
        if (event.startsWith("event: "))
            events.append({QString::fromUtf8(event.sliced(7)), {}});
        else if (event.startsWith("data: ") && !events.isEmpty())
            events.last().data = QJsonDocument::fromJson(event.sliced(6)).object();
    }
    return events;
}

// "catchup <status> <version>", "fact <seq> <kind>" or the event's name.
QStringList agentEventLines(const QList<AgentStreamEvent> &events)
{
    QStringList lines;
    // For example, an event "fact" with seq 3 and kind "text" becomes "fact 3 text", and a catchup
    // with status "running" and version 4 becomes "catchup running 4". Other events, such as
    // "replayed", give their bare name, so their data is not compared.
    for (const AgentStreamEvent &event : events) {
        if (event.name == QLatin1String("catchup"))
            lines << QStringLiteral("catchup %1 %2")
                         .arg(event.data[QStringLiteral("status")].toString())
                         .arg(event.data[QStringLiteral("version")].toInteger());
        else if (event.name == QLatin1String("fact"))
            lines << QStringLiteral("fact %1 %2")
                         .arg(event.data[QStringLiteral("seq")].toInteger())
                         .arg(event.data[QStringLiteral("kind")].toString());
        else
            lines << event.name;
    }
    return lines;
}

// Gives an empty object when the turn is not in the list. Tests use isEmpty() on the result to
// show that a turn is gone; a field read from it is then Undefined, which toBool() turns into
// false.
QJsonObject agentListedTurn(const QJsonArray &turns, const QString &turnId)
{
    for (const QJsonValue &turn : turns) {
        if (turn[QStringLiteral("turn_id")].toString() == turnId)
            return turn.toObject();
    }
    return {};
}

// Runs the event loop until the agent's clock is past `at` and every timer
// due by then has fired: a timer started after that fires after them.
void pumpPastAgentTime(DemoAgent::Clock::time_point at)
{
    // Strictly past `at`, so a timer due exactly then counts as due. ASSERT_ needs a function that
    // returns void, and a failure leaves this function only: the caller goes on.
    ASSERT_TRUE(test::pumpUntil([at] { return DemoAgent::Clock::now() > at; }));
    bool fired = false;
    // This timer is started once the clock is past `at`, so it falls due after the timers the
    // caller wants to see fired. When it has fired, they have too.
    QTimer::singleShot(1ms, Qt::PreciseTimer, [&fired] { fired = true; });
    ASSERT_TRUE(test::pumpUntil([&fired] { return fired; }));
}

// What a part sends when it goes out, as event lines; none: the stream ends
// there.
std::optional<QString> agentPartLines(const Reply::Part &part)
{
    // A part either has its bytes from the start or works them out when it goes out. Producing is
    // not a mere read: the stream moves on with each call, so a second call on the same part gives
    // what came after the first.
    const std::optional<QByteArray> bytes = part.produce ? part.produce() : std::optional<QByteArray>(part.data);
    if (!bytes)
        return std::nullopt;
    // An empty string means the part sent no event while the stream stays open, which is not the
    // same as none. A comment line also gives an empty string, because the parser drops it.
    return agentEventLines(agentStreamEvents(*bytes)).join(QStringLiteral(", "));
}

// The agent on a seeded store; its own clock stands still at `start`, so a
// stream's parts read the turn at their own times. Its gate is open.
struct AgentOnClock
{
    // The agent's clock is a lambda that reads `start` through `this`. Keep the object where it
    // was made: in a copy, the agent would still read the clock of the first one.
    AgentOnClock()
        : store(std::make_shared<DemoStore>(DemoStore::seeded()))
        , pieces(std::make_shared<PieceGate>())
        , agent(std::make_shared<DemoAgent>(
              store, 100ms, [this] { return start; }, pieces))
    {
    }

    // A fixed moment, an hour after the clock's epoch. Tests write other moments as start plus an
    // offset and pass them to the agent's methods.
    const DemoAgent::Clock::time_point start = DemoAgent::Clock::time_point() + 1h;
    // Members are initialised in the order they are declared, and the agent is built from the
    // store and the gate, so both have to stay above it.
    std::shared_ptr<DemoStore> store;
    std::shared_ptr<PieceGate> pieces;
    std::shared_ptr<DemoAgent> agent;
};

// Fact n falls due n pauses after the start; the clock is the test's.
TEST(DemoAgent, PlaysItsScriptOffTheClockAndSavesTheReplyWhenItCompletes)
{
    const AgentOnClock fixture;
    const auto &store = fixture.store;
    DemoAgent &agent = *fixture.agent;
    const DemoAgent::Clock::time_point start = fixture.start;
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("Hello"), QStringLiteral("cm-1"), start);
    // Nine facts, one every 100 ms: two activities at 100 and 200 ms, six pieces of text from 300
    // to 800 ms, and the terminal fact at 900 ms.
    EXPECT_EQ(agent.finishAt(turnId), start + 900ms);

    // Listed as running, with the user's message in the thread.
    EXPECT_EQ(agentListedTurn(agent.activeTurns(start), turnId)[QStringLiteral("status")].toString(),
        QStringLiteral("running"));
    const QJsonObject asked = store->messages(agentThread).last().toObject();
    EXPECT_EQ(asked[QStringLiteral("content")].toString(), QStringLiteral("Hello"));
    EXPECT_EQ(asked[QStringLiteral("metadata")][QStringLiteral("client_message_id")].toString(),
        QStringLiteral("cm-1"));

    // At 250 ms facts 1 and 2 are due, which gives version 2. Both are activities, so there is no
    // answer text yet.
    const QJsonObject early = agent.snapshot(turnId, start + 250ms);
    EXPECT_EQ(early[QStringLiteral("version")].toInteger(), 2);
    EXPECT_EQ(early[QStringLiteral("state")][QStringLiteral("answer")].toString(), QString());
    const QString partial =
        agent.snapshot(turnId, start + 450ms)[QStringLiteral("state")][QStringLiteral("answer")].toString();
    // Checked before startsWith(), which an empty string would pass as well. At 450 ms facts 3 and
    // 4 are out, so the answer holds the first two pieces.
    EXPECT_FALSE(partial.isEmpty());
    EXPECT_TRUE(DemoAgent::replyText().startsWith(partial));
    // Past its time, the terminal fact still waits for complete().
    const QJsonObject overdue = agent.snapshot(turnId, start + 10s);
    EXPECT_EQ(overdue[QStringLiteral("status")].toString(), QStringLiteral("running"));
    // Eight of nine: time alone brings out the facts up to the last piece, however late it is. The
    // terminal fact names the saved reply, and there is none before complete().
    EXPECT_EQ(overdue[QStringLiteral("version")].toInteger(), 8);

    // Asked after fact 1 at 450 ms: 2 to 4 replayed, then each at its time,
    // the terminal fact a millisecond after the save, then a look every
    // pause until the end went out.
    const Reply stream = agent.events(turnId, 1, start + 450ms);
    // Each delay counts from the part before. The stream is asked for at 450 ms, so fact 5 is 50
    // ms away and facts 6 to 8 follow 100 ms apart, up to 800 ms. The next part comes 101 ms
    // later, at 901 ms, one millisecond after the turn's end.
    QList<std::chrono::milliseconds> delays;
    for (const Reply::Part &part : stream.parts)
        delays << part.delay;
    EXPECT_EQ(delays, QList<std::chrono::milliseconds>({0ms, 50ms, 100ms, 100ms, 100ms, 101ms, 100ms}));
    EXPECT_TRUE(stream.parts.last().repeats);
    QStringList parts;
    // Only the first five parts are produced here. The last two read whether the turn has ended,
    // so they have to wait until complete() has been called below.
    for (qsizetype i = 0; i < 5; ++i)
        parts << agentPartLines(stream.parts[i]).value_or(QStringLiteral("end"));
    EXPECT_EQ(parts,
        QStringList({QStringLiteral("catchup running 4, fact 2 activity, fact 3 text, fact 4 text, replayed"),
            QStringLiteral("fact 5 text"), QStringLiteral("fact 6 text"), QStringLiteral("fact 7 text"),
            QStringLiteral("fact 8 text")}));
    // After the whole script: nothing more to come.
    const Reply beyond = agent.events(turnId, std::numeric_limits<qint64>::max(), start + 450ms);
    // Nothing is replayed after so high a cursor, but the catch-up still gives the turn's own
    // version, 4. With the largest qint64 there is also no next number: adding one to it would
    // overflow.
    EXPECT_EQ(agentPartLines(beyond.parts.first()), QStringLiteral("catchup running 4, replayed"));

    // Taken before the two calls of complete(): the second call must not save the reply again, so
    // the count goes up by one and not by two.
    const qsizetype before = store->messages(agentThread).size();
    agent.complete(turnId);
    agent.complete(turnId);
    EXPECT_EQ(store->messages(agentThread).size(), before + 1);
    // The parts read the turn as they go out: the terminal fact once the
    // reply is saved, and then the stream ends.
    EXPECT_EQ(agentPartLines(stream.parts[5]), QStringLiteral("fact 9 terminal, catchup completed 9"));
    // None, and not an empty string: the repeating part ends the stream once the terminal fact has
    // gone out. Until then it would be asked again after each pause.
    EXPECT_EQ(agentPartLines(stream.parts[6]), std::nullopt);
    const QJsonObject reply = store->messages(agentThread).last().toObject();
    // After fact 8 the replay is three events: the catch-up, the terminal fact and the "replayed"
    // marker. The fact is therefore at index 1.
    const QList<AgentStreamEvent> ending = agentStreamEvents(agent.events(turnId, 8, start).parts.first().data);
    ASSERT_EQ(ending.size(), 3);
    const QJsonObject terminal = ending[1].data;
    EXPECT_EQ(terminal[QStringLiteral("payload")][QStringLiteral("outcome")].toString(), QStringLiteral("completed"));
    // The terminal fact names the message that was saved, so a client can match the streamed text
    // with the message in the thread.
    EXPECT_EQ(terminal[QStringLiteral("payload")][QStringLiteral("message_id")].toString(),
        reply[QStringLiteral("id")].toString());
    EXPECT_EQ(reply[QStringLiteral("role")].toString(), QStringLiteral("assistant"));
    EXPECT_EQ(reply[QStringLiteral("content")].toString(), DemoAgent::replyText());
    EXPECT_EQ(reply[QStringLiteral("metadata")][QStringLiteral("turn_id")].toString(), turnId);
    EXPECT_TRUE(agentListedTurn(agent.activeTurns(start + 10s), turnId).isEmpty());
    EXPECT_EQ(agent.finishAt(turnId), std::nullopt);

    // Once complete, a stream is all replay.
    const QJsonObject done = agent.snapshot(turnId, start);
    // The snapshot is taken at `start`, when no fact was due by the clock. Once a turn is
    // complete, the moment asked for no longer limits what it shows.
    EXPECT_EQ(done[QStringLiteral("state")][QStringLiteral("answer")].toString(), DemoAgent::replyText());
    EXPECT_TRUE(done[QStringLiteral("finished_at")].isString());
    // Facts 7 to 9 are left after fact 6, and all of them are out, so they fit in one part with
    // nothing to wait for.
    const Reply replay = agent.events(turnId, 6, start + 2s);
    ASSERT_EQ(replay.parts.size(), 1);
    EXPECT_EQ(agentEventLines(agentStreamEvents(replay.parts.first().data)),
        QStringList({QStringLiteral("catchup completed 9"), QStringLiteral("fact 7 text"),
            QStringLiteral("fact 8 text"), QStringLiteral("fact 9 terminal"), QStringLiteral("replayed")}));
}

// The next message after answerNextAtLength is answered by the long answer
// in 64-character pieces at their own pace, whatever it asks, and saved
// whole; the message after it plays the script again.
TEST(DemoAgent, TheNextMessageIsAnsweredByTheLongAnswerInPiecesAtTheirPace)
{
    const AgentOnClock fixture;
    DemoAgent &agent = *fixture.agent;
    const DemoAgent::Clock::time_point start = fixture.start;
    const QStringList pieces = longMarkdownAnswerPieces(4096);
    // At least 65 pieces, of which all but the last have 64 characters, so the answer has at least
    // 64 * 64 = 4096 characters. It also makes sure that the index 40 used below exists.
    ASSERT_GT(pieces.size(), 64);
    EXPECT_EQ(pieces.join(QString()), longMarkdownAnswer(4096));
    EXPECT_TRUE(
        std::all_of(pieces.cbegin(), pieces.cend() - 1, [](const QString &piece) { return piece.size() == 64; }));

    // Set before startTurn(), which takes it up. It holds for one turn only, as the last check of
    // this test shows.
    agent.answerNextAtLength(4096);
    // Would wait for an approval were it not the long answer.
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("Approve this"), std::nullopt, start);
    // One fact per piece and one terminal fact, with no tool activity in front. With 70 pieces,
    // for instance, the turn would end 71 pauses after its start.
    EXPECT_EQ(agent.finishAt(turnId), start + (pieces.size() + 1) * DemoAgent::longAnswerPause);
    EXPECT_EQ(agent.waitingFor(turnId, start + 1s), Hold::none);

    const Reply stream = agent.events(turnId, 0, start);
    // The replay, one part for each piece, the part for the terminal fact and the repeating part
    // at the end: the number of pieces plus 3.
    ASSERT_EQ(stream.parts.size(), pieces.size() + 3);
    EXPECT_EQ(agentPartLines(stream.parts[0]), QStringLiteral("catchup running 0, replayed"));
    for (qsizetype i = 1; i <= pieces.size(); ++i)
        EXPECT_EQ(stream.parts[i].delay, DemoAgent::longAnswerPause);
    // Each part sends what fell due since the part before.
    for (qsizetype i = 1; i < 40; ++i)
        stream.parts[i].produce();
    // Parts 1 to 39 have just been produced, so part 40 has a single fact left to send. Had they
    // been skipped, it would send their facts as well. Fact 40 carries pieces[39], since facts
    // count from 1 and the list from 0.
    const QList<AgentStreamEvent> middle = agentStreamEvents(*stream.parts[40].produce());
    ASSERT_EQ(middle.size(), 1);
    EXPECT_EQ(middle[0].data[QStringLiteral("seq")].toInteger(), 40);
    EXPECT_EQ(middle[0].data[QStringLiteral("payload")][QStringLiteral("delta")].toString(), pieces[39]);

    agent.complete(turnId);
    EXPECT_EQ(fixture.store->messages(agentThread).last()[QStringLiteral("content")].toString(),
        longMarkdownAnswer(4096));
    const QString next = agent.startTurn(agentThread, QStringLiteral("Hello"), std::nullopt, start);
    EXPECT_EQ(agent.finishAt(next), start + 900ms);
}

// A turn started while the gate holds sends the pieces of its reply only as
// they are let out, never before their time, its other facts at theirs, and
// ends after its last piece; the turns of no hold or of one that is over go
// on at their times.
TEST(DemoAgent, ATurnHeldByTheGateSendsItsPiecesAsTheyAreLetOut)
{
    const AgentOnClock fixture;
    DemoAgent &agent = *fixture.agent;
    PieceGate &pieces = *fixture.pieces;
    const DemoAgent::Clock::time_point start = fixture.start;
    // By then each fact of the script is overdue, so whatever is still missing from a version is
    // kept back by the gate and not by time.
    const DemoAgent::Clock::time_point late = start + 10s;
    const auto version = [&](const QString &turnId, DemoAgent::Clock::time_point at) {
        return agent.snapshot(turnId, at)[QStringLiteral("version")].toInteger();
    };
    // Started before hold(), so it belongs to no hold and the gate does not touch it. A turn's
    // hold is settled when it starts, which is why the order of these three lines matters.
    const QString unheld = agent.startTurn(agentThread, QStringLiteral("Hi"), QStringLiteral("cm-1"), start);
    pieces.hold();
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("Hi"), QStringLiteral("cm-2"), start);
    EXPECT_EQ(version(unheld, late), 8);
    // Facts 1 and 2 are the tool's activities and do not pass through the gate. The first piece of
    // text would be fact 3.
    EXPECT_EQ(version(turnId, late), 2) << "its tool's facts come at their times";
    // No end can be given while pieces are kept back, since it depends on when they are let out.
    // There is no moment for the next record either.
    EXPECT_EQ(agent.finishAt(turnId), std::nullopt);
    EXPECT_EQ(agent.nextRecordAt(turnId), std::nullopt);
    EXPECT_TRUE(agent.awaitsPieces(turnId));
    EXPECT_FALSE(agent.awaitsPieces(unheld));

    // A stream asked meanwhile follows the pieces as they are let out.
    pieces.letOutOne();
    // Two activities and the one piece let out make version 3. At 250 ms it is still 2, because
    // fact 3 is due at 300 ms: a piece needs both its time and the gate.
    EXPECT_EQ(version(turnId, late), 3);
    EXPECT_EQ(version(turnId, start + 250ms), 2) << "a piece went out before its time";
    const Reply stream = agent.events(turnId, 0, late);
    EXPECT_EQ(agentPartLines(stream.parts.first()),
        QStringLiteral("catchup running 3, fact 1 activity, fact 2 activity, fact 3 text, replayed"));
    const Reply::Part &poll = stream.parts.last();
    // Empty and not none: nothing was let out since the replay, but the stream stays open and
    // sends fact 4 once the gate lets out another piece.
    EXPECT_EQ(agentPartLines(poll), QString());
    pieces.letOutOne();
    EXPECT_EQ(agentPartLines(poll), QStringLiteral("fact 4 text"));

    // Two of the six pieces are out already, so this lets out the third to the sixth.
    for (int piece = 3; piece <= 6; ++piece)
        pieces.letOutOne();
    EXPECT_FALSE(agent.awaitsPieces(turnId));
    // With the last piece out, the end is back at its scripted time. It is not moved by how long
    // the gate held, unlike a wait for the user, which moves the rest of the script.
    EXPECT_EQ(agent.finishAt(turnId), start + 900ms);
    // The end at 900 ms is long past at `late`, so recording what is due saves the reply and
    // completes the turn, with no call of complete().
    agent.recordDue(turnId, late);
    EXPECT_EQ(agent.snapshot(turnId, late)[QStringLiteral("status")].toString(), QStringLiteral("completed"));
    EXPECT_EQ(fixture.store->messages(agentThread).last()[QStringLiteral("content")].toString(),
        DemoAgent::replyText());

    // A hold anew, or the gate opened, lets the turns of the hold before go on.
    pieces.hold();
    // The count of pieces starts anew with each hold. Six were let out under the first one, yet
    // this turn shows version 3 after a single letOutOne().
    const QString second = agent.startTurn(agentThread, QStringLiteral("Hi"), QStringLiteral("cm-3"), start);
    pieces.letOutOne();
    EXPECT_EQ(version(second, late), 3);
    pieces.hold();
    // The second turn's hold is over as soon as another begins, so all of its eight timed facts
    // are out at once.
    EXPECT_EQ(version(second, late), 8);
    const QString third = agent.startTurn(agentThread, QStringLiteral("Hi"), QStringLiteral("cm-4"), start);
    // The new hold has let out nothing yet, so only the two activities show. Opening the gate then
    // frees the turn and gives it back its scripted end.
    EXPECT_EQ(version(third, late), 2);
    pieces.open();
    EXPECT_EQ(version(third, late), 8);
    EXPECT_EQ(agent.finishAt(third), start + 900ms);
}

// Only the kinds, in the order sent; the other events of the replay are left out.
QStringList agentFactKinds(const QByteArray &replay)
{
    QStringList kinds;
    for (const AgentStreamEvent &event : agentStreamEvents(replay)) {
        if (event.name == QLatin1String("fact"))
            kinds << event.data[QStringLiteral("kind")].toString();
    }
    return kinds;
}

// A waiting turn stops after its opening fact until the user lets it go on;
// what follows comes as much later as it waited, and the reply fits the
// user's word.
TEST(DemoAgent, AWaitingTurnStopsUntilLetGoOnAndPlaysTheRestThatMuchLater)
{
    // The scripted reply comes in six pieces, so the approved case has 2 activities, 6 texts and a
    // terminal fact, nine in all.
    const QStringList pieces(6, QStringLiteral("text"));
    // Each case gives the message that makes the turn wait, the user's word and the reply and
    // facts that follow from it. The messages show that the word is found inside a sentence and in
    // upper or lower case. An empty Release means "not approved" for an approval and "no answer"
    // for a question.
    const struct
    {
        const char *what;
        QString message;
        Hold hold;
        Release release;
        QString reply;
        QStringList kinds;
    } cases[] = {
        {"approved", QStringLiteral("Please APPROVE a search"), Hold::approval, Release{.approved = true},
            DemoAgent::replyText(),
            QStringList{QStringLiteral("activity"), QStringLiteral("activity")} + pieces
                + QStringList{QStringLiteral("terminal")}},
        {"denied", QStringLiteral("approve"), Hold::approval, Release{},
            QStringLiteral("I did not run search_notes: it was not approved."),
            {QStringLiteral("activity"), QStringLiteral("activity"), QStringLiteral("text"), QStringLiteral("text"),
                QStringLiteral("terminal")}},
        {"answered", QStringLiteral("Ask me first"), Hold::question,
            Release{.answer = QStringLiteral("the March notes")},
            QStringLiteral("Thanks. You answered: the March notes. The demo agent goes on from there."),
            {QStringLiteral("update"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"),
                QStringLiteral("terminal")}},
        {"resumed unanswered", QStringLiteral("ask"), Hold::question, Release{},
            QStringLiteral("Going on without an answer."),
            {QStringLiteral("update"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("terminal")}},
    };
    for (const auto &c : cases) {
        // A fresh store and agent for each case, so messages and turns of one case cannot show up
        // in the next.
        const AgentOnClock fixture;
        DemoAgent &agent = *fixture.agent;
        const DemoAgent::Clock::time_point start = fixture.start;
        const QString turnId = agent.startTurn(agentThread, c.message, std::nullopt, start);

        // At 50 ms the opening fact, due at 100 ms, is not out. The turn does not wait yet, so
        // there is nothing to release and release() returns false.
        EXPECT_EQ(agent.waitingFor(turnId, start + 50ms), Hold::none) << c.what;
        EXPECT_EQ(agent.snapshot(turnId, start + 50ms)[QStringLiteral("status")].toString(), QStringLiteral("running"))
            << c.what;
        EXPECT_FALSE(agent.release(turnId, c.release, start + 50ms)) << c.what;
        // However long it waits, nothing more falls due.
        const QJsonObject held = agent.snapshot(turnId, start + 10s);
        EXPECT_EQ(held[QStringLiteral("status")].toString(), QStringLiteral("awaiting_user")) << c.what;
        EXPECT_EQ(held[QStringLiteral("state")][QStringLiteral("status")].toString(), QStringLiteral("awaiting_user"))
            << c.what;
        // Only the opening fact is out, even 10 s after the start: the rest of the script has no
        // time until the user answers, and so the turn has no end either.
        EXPECT_EQ(held[QStringLiteral("version")].toInteger(), 1) << c.what;
        EXPECT_EQ(agent.waitingFor(turnId, start + 10s), c.hold) << c.what;
        EXPECT_EQ(agent.finishAt(turnId), std::nullopt) << c.what;

        ASSERT_TRUE(agent.release(turnId, c.release, start + 10s)) << c.what;
        // The same word a second time is refused, because the turn no longer waits. That keeps a
        // repeated answer from moving the script again.
        EXPECT_FALSE(agent.release(turnId, c.release, start + 10s)) << c.what;
        EXPECT_EQ(agent.waitingFor(turnId, start + 10s), Hold::none) << c.what;
        // Waited 9.9 s after its first fact.
        EXPECT_EQ(agent.finishAt(turnId), start + c.kinds.size() * 100ms + 9900ms) << c.what;
        EXPECT_EQ(agent.snapshot(turnId, start + 10s)[QStringLiteral("status")].toString(), QStringLiteral("running"))
            << c.what;
        // The next fact comes one whole pause after the release: not yet at 99 ms, but at 100 ms.
        EXPECT_EQ(agent.snapshot(turnId, start + 10s + 99ms)[QStringLiteral("version")].toInteger(), 1) << c.what;
        EXPECT_EQ(agent.snapshot(turnId, start + 10s + 100ms)[QStringLiteral("version")].toInteger(), 2) << c.what;

        agent.complete(turnId);
        // complete() brings out the facts that are not due yet as well, so a replay from 0 at
        // `start` gives the whole list.
        EXPECT_EQ(agentFactKinds(agent.events(turnId, 0, start).parts.first().data), c.kinds) << c.what;
        const QJsonObject reply = fixture.store->messages(agentThread).last().toObject();
        EXPECT_EQ(reply[QStringLiteral("content")].toString(), c.reply) << c.what;
        EXPECT_EQ(agent.snapshot(turnId, start)[QStringLiteral("state")][QStringLiteral("answer")].toString(), c.reply)
            << c.what;
    }
}

// The types of the thread's events that name the turn, in order.
QStringList agentTurnEventTypes(const DemoStore &store, const QString &turnId)
{
    QStringList types;
    // Read straight from the store, so this shows what was recorded and not what the clock says is
    // due.
    for (const QJsonValue &event : store.threadEvents(agentThread)) {
        if (event[QStringLiteral("turn_id")].toString() == turnId)
            types << event[QStringLiteral("event_type")].toString();
    }
    return types;
}

// The wait goes into the thread's events once: when it falls due, or, when
// that was not recorded yet, as the user answers; then the end falls due.
TEST(DemoAgent, RecordsItsWaitOnceWhenItFallsDueOrWhenTheUserAnswers)
{
    // The two passes differ in whether the wait was recorded before the user answered. The events
    // must come out the same either way.
    for (const bool recordedWhenDue : {true, false}) {
        const AgentOnClock fixture;
        DemoAgent &agent = *fixture.agent;
        const DemoAgent::Clock::time_point start = fixture.start;
        const QString turnId = agent.startTurn(agentThread, QStringLiteral("approve"), std::nullopt, start);
        EXPECT_EQ(agent.nextRecordAt(turnId), start + 100ms) << recordedWhenDue;
        // One millisecond too early: this must record nothing, or the second pass would find the
        // wait recorded already.
        agent.recordDue(turnId, start + 99ms);
        if (recordedWhenDue) {
            agent.recordDue(turnId, start + 100ms);
            EXPECT_EQ(agent.nextRecordAt(turnId), std::nullopt) << "nothing falls due while it waits";
        }
        // In the second pass the wait has begun by the clock but is not written down yet.
        EXPECT_EQ(agentTurnEventTypes(*fixture.store, turnId).count(QStringLiteral("turn.awaiting_user")),
            recordedWhenDue ? 1 : 0);

        // When the wait is still unrecorded, release() has to write it before the approval, or the
        // order of events checked below would be wrong.
        ASSERT_TRUE(
            agent.release(turnId, Release{.approved = true, .approvalAnsweredOn = QStringLiteral("ipad")}, start + 5s));
        const std::optional<DemoAgent::Clock::time_point> finish = agent.finishAt(turnId);
        // Asserted because the value is dereferenced below. The wait lasted from 100 ms to 5 s, so
        // the end is at 900 ms + 4900 ms = 5.8 s after the start.
        ASSERT_TRUE(finish);
        EXPECT_EQ(agent.nextRecordAt(turnId), finish) << recordedWhenDue;
        // Records the end: this is the step that saves the reply and adds the last two events, so
        // nothing is left to record after it.
        agent.recordDue(turnId, *finish);
        EXPECT_EQ(agent.nextRecordAt(turnId), std::nullopt) << recordedWhenDue;
        EXPECT_EQ(agentTurnEventTypes(*fixture.store, turnId),
            QStringList({QStringLiteral("message.created"), QStringLiteral("turn.started"),
                QStringLiteral("turn.awaiting_user"), QStringLiteral("approval.resolved"),
                QStringLiteral("message.created"), QStringLiteral("turn.completed")}))
            << recordedWhenDue;
        // The turn's events are the newest in the thread and end with the approval, the reply's
        // message and the completion. The approval is thus third from the end.
        const QJsonObject answered =
            fixture.store->threadEvents(agentThread)[fixture.store->threadEvents(agentThread).size() - 3].toObject();
        EXPECT_EQ(answered[QStringLiteral("payload")][QStringLiteral("platform")].toString(), QStringLiteral("ipad"));
    }
}

// What a waiting turn shows, in its state and in the lists of running and
// waiting turns, before and after the user's word.
TEST(DemoAgent, AWaitingTurnShowsWhatItWaitsForUntilAnswered)
{
    const AgentOnClock fixture;
    DemoAgent &agent = *fixture.agent;
    const DemoAgent::Clock::time_point start = fixture.start;
    // Two turns wait side by side in one thread, one for each kind of wait, so a state that mixed
    // them up would show.
    const QString approving = agent.startTurn(agentThread, QStringLiteral("approve it"), std::nullopt, start);
    const QString asking = agent.startTurn(agentThread, QStringLiteral("ask away"), std::nullopt, start);
    // Both turns have waited since their first fact at 100 ms. All the checks below use this one
    // moment, so any change between them comes from release() and not from time.
    const DemoAgent::Clock::time_point held = start + 1s;

    const QJsonObject approvalState = agent.snapshot(approving, held)[QStringLiteral("state")].toObject();
    const QJsonObject request = approvalState[QStringLiteral("approval_request")].toObject();
    EXPECT_FALSE(request[QStringLiteral("approval_id")].toString().isEmpty());
    EXPECT_EQ(request[QStringLiteral("run_id")].toString(), agent.runId(approving));
    // The version of the request, which an approval has to name. It is 1 for the first approval in
    // a fresh store; the routes test below sees it go up within a thread.
    EXPECT_EQ(request[QStringLiteral("evidence_version")].toInteger(), 1);
    EXPECT_EQ(request[QStringLiteral("tool_name")].toString(), QStringLiteral("search_notes"));
    EXPECT_FALSE(request[QStringLiteral("title")].toString().isEmpty());
    EXPECT_TRUE(request[QStringLiteral("actions")].toArray().contains(QStringLiteral("once")));
    EXPECT_TRUE(request[QStringLiteral("actions")].toArray().contains(QStringLiteral("deny")));
    EXPECT_FALSE(request[QStringLiteral("consumed")].toBool());
    // This field appears only once the request has been answered. Below it is checked again and
    // then holds the version that was consumed.
    EXPECT_FALSE(approvalState.contains(QStringLiteral("approval_consumed_version")));
    EXPECT_FALSE(approvalState.contains(QStringLiteral("clarification_question")));
    const QJsonObject questionState = agent.snapshot(asking, held)[QStringLiteral("state")].toObject();
    EXPECT_EQ(questionState[QStringLiteral("clarification_question")].toString(),
        QStringLiteral("Which notes should I look at?"));
    EXPECT_FALSE(questionState.contains(QStringLiteral("approval_request")));

    const QJsonArray active = agent.activeTurns(held);
    const QJsonObject listedApproval = agentListedTurn(active, approving);
    EXPECT_EQ(listedApproval[QStringLiteral("status")].toString(), QStringLiteral("awaiting_user"));
    EXPECT_TRUE(listedApproval[QStringLiteral("has_pending_approval")].toBool());
    EXPECT_FALSE(listedApproval[QStringLiteral("has_pending_clarification")].toBool());
    // The list gives the same request as the turn's own state, compared as a whole object, so a
    // client can show the approval from either.
    EXPECT_EQ(listedApproval[QStringLiteral("state")][QStringLiteral("approval_request")], request);
    const QJsonObject listedQuestion = agentListedTurn(active, asking);
    EXPECT_TRUE(listedQuestion[QStringLiteral("has_pending_clarification")].toBool());
    EXPECT_EQ(listedQuestion[QStringLiteral("agent_question")].toString(),
        QStringLiteral("Which notes should I look at?"));
    QStringList pending;
    for (const QJsonValue &turn : agent.waitingTurns(held))
        pending << turn[QStringLiteral("pending")].toString();
    // In the order the turns were started.
    EXPECT_EQ(pending, QStringList({QStringLiteral("approval"), QStringLiteral("question")}));

    ASSERT_TRUE(agent.release(approving, Release{.approved = true}, held));
    ASSERT_TRUE(agent.release(asking, Release{.answer = QStringLiteral("all")}, held));
    // The answered request stays, consumed; the question is gone.
    const QJsonObject resumed = agent.snapshot(approving, held)[QStringLiteral("state")].toObject();
    EXPECT_TRUE(resumed[QStringLiteral("approval_request")][QStringLiteral("consumed")].toBool());
    // The consumed version equals the request's evidence_version, which tells which request was
    // answered.
    EXPECT_EQ(resumed[QStringLiteral("approval_consumed_version")].toInteger(), 1);
    EXPECT_FALSE(agent.snapshot(asking, held)[QStringLiteral("state")].toObject().contains(
        QStringLiteral("clarification_question")));
    EXPECT_TRUE(agent.waitingTurns(held).isEmpty());
    // The request stays in the state after the answer, so has_pending_approval must depend on it
    // being unanswered and not merely on it being there.
    EXPECT_FALSE(agentListedTurn(agent.activeTurns(held), approving)[QStringLiteral("has_pending_approval")].toBool());
    EXPECT_EQ(agentListedTurn(agent.activeTurns(held), asking)[QStringLiteral("status")].toString(),
        QStringLiteral("running"));
}

// A stream opened before the wait follows the turn through it: the waiting
// state when it begins, the running state when the user answered, then the
// rest as it falls due.
TEST(DemoAgent, AnOpenStreamFollowsTheTurnThroughItsWait)
{
    const AgentOnClock fixture;
    DemoAgent &agent = *fixture.agent;
    const DemoAgent::Clock::time_point start = fixture.start;
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("approve"), std::nullopt, start);

    const Reply stream = agent.events(turnId, 0, start);
    // The replay, the part for fact 1 and the repeating part. The facts behind the wait have no
    // time yet, so they get no parts of their own and come out through the repeating one.
    ASSERT_EQ(stream.parts.size(), 3);
    EXPECT_EQ(stream.parts[1].delay, 100ms);
    EXPECT_TRUE(stream.parts[2].repeats);
    EXPECT_EQ(agentPartLines(stream.parts[0]), QStringLiteral("catchup running 0, replayed"));
    // The status is sent again after the fact that began the wait, so the client learns of the new
    // state from the stream itself.
    EXPECT_EQ(agentPartLines(stream.parts[1]), QStringLiteral("fact 1 activity, catchup awaiting_user 1"));
    // Held by reference and produced again and again: each call stands for one more pause of 100
    // ms, as the times beside the calls show.
    const Reply::Part &poll = stream.parts[2];
    EXPECT_EQ(agentPartLines(poll), QString()); // 200 ms: still waiting
    // Falls between the looks at 200 and 300 ms. The next one therefore finds the turn running
    // again at version 1, with fact 2 due a pause after the release, at 350 ms.
    ASSERT_TRUE(agent.release(turnId, Release{.approved = true}, start + 250ms));
    EXPECT_EQ(agentPartLines(poll), QStringLiteral("catchup running 1")); // 300 ms
    EXPECT_EQ(agentPartLines(poll), QStringLiteral("fact 2 activity"));   // 400 ms: due at 350 ms
    agent.complete(turnId);
    // By its time only fact 3 would be due at this look. complete() has ended the turn, so the
    // rest goes out at once and in order, with the final status last.
    EXPECT_EQ(agentPartLines(poll),
        QStringLiteral("fact 3 text, fact 4 text, fact 5 text, fact 6 text, fact 7 text, fact 8 text, fact 9 terminal, "
                       "catchup completed 9"));
    EXPECT_EQ(agentPartLines(poll), std::nullopt);
}

// A stream with nothing to send for a while (the turn waits) sends a comment
// line now and then, so the client does not take it for dead.
TEST(DemoAgent, AQuietStreamSendsAHeartbeat)
{
    const AgentOnClock fixture;
    DemoAgent &agent = *fixture.agent;
    const QString turnId = agent.startTurn(agentThread, QStringLiteral("ask"), std::nullopt, fixture.start);
    const Reply stream = agent.events(turnId, 0, fixture.start + 1s);
    // Asked for while the turn waits, the stream has no timed facts ahead: only the replay and the
    // repeating part are left.
    ASSERT_EQ(stream.parts.size(), 2);
    EXPECT_EQ(agentPartLines(stream.parts[0]), QStringLiteral("catchup awaiting_user 1, fact 1 update, replayed"));
    // Raw bytes, because agentPartLines() would show a comment line as an empty string, just like
    // a look that sent nothing.
    QList<QByteArray> sent;
    for (int look = 0; look < 300; ++look)
        sent << stream.parts[1].produce().value_or(QByteArrayLiteral("end"));
    // A look every 100 ms: the comment 15 s after the last thing sent.
    EXPECT_EQ(sent.count(QByteArrayLiteral(": waiting\n\n")), 2);
    // Look 150, at index 149, is 150 * 100 ms = 15 s after the replay. The second comment comes
    // with look 300, so 300 looks give two.
    EXPECT_EQ(sent.indexOf(QByteArrayLiteral(": waiting\n\n")), 149);
    // The other 298 looks sent empty bytes. This also shows that the stream did not end on the
    // way, since an end would have been listed as "end".
    EXPECT_EQ(sent.count(QByteArray()), 298);
}

// A stop ends a running or a waiting turn at once: a "cancelled" terminal
// fact after what was out, no reply, and an open stream ends with it.
// A cancelled turn's reply is what it had written by then, marked as the
// reply of a cancelled turn.
TEST(DemoAgent, ACancelledTurnEndsAtOnceWithWhatItHadWritten)
{
    // The running turn is stopped at 450 ms with facts 1 to 4 out, two of them text, so its reply
    // holds the first two pieces. The waiting turn has only its opening fact and has written
    // nothing.
    const struct
    {
        const char *what;
        QString message;
        std::chrono::milliseconds at;
        qint64 factsBefore;
        QString written;
    } cases[] = {
        {"running", QStringLiteral("Hello"), 450ms, 4,
            QStringLiteral("This reply comes from the demo agent: it searched your notes for this week, "
                           "weighed the deadlines it found against the time you have, ")},
        {"waiting", QStringLiteral("approve"), 5s, 1, QString()},
    };
    for (const auto &c : cases) {
        const AgentOnClock fixture;
        DemoAgent &agent = *fixture.agent;
        const DemoAgent::Clock::time_point start = fixture.start;
        const QString turnId = agent.startTurn(agentThread, c.message, std::nullopt, start);
        // Opened before the stop and read at the very end of the test, to see what a client that
        // was already listening gets.
        const Reply stream = agent.events(turnId, 0, start);

        agent.cancel(turnId, start + c.at);
        const QJsonObject reply = fixture.store->messages(agentThread).last().toObject();
        EXPECT_EQ(reply[QStringLiteral("role")].toString(), QStringLiteral("assistant")) << c.what;
        // A reply is saved even when nothing was written: for the waiting turn it is a message
        // with empty content.
        EXPECT_EQ(reply[QStringLiteral("content")].toString(), c.written) << c.what;
        // Compared whole, so an extra key would fail too. turn_outcome is what marks the reply as
        // that of a cancelled turn.
        EXPECT_EQ(reply[QStringLiteral("metadata")].toObject(),
            QJsonObject({{QStringLiteral("turn_id"), turnId},
                {QStringLiteral("turn_outcome"), QStringLiteral("cancelled")},
                {QStringLiteral("role_id"), fixture.store->personalOmbryId()}}))
            << c.what;
        // Counted after the stop, with the cancelled reply in it; the later calls must leave this
        // number as it is.
        const qsizetype messages = fixture.store->messages(agentThread).size();
        const QJsonObject cancelled = agent.snapshot(turnId, start + c.at);
        EXPECT_EQ(cancelled[QStringLiteral("status")].toString(), QStringLiteral("cancelled")) << c.what;
        // The terminal fact follows directly on what was out: version 5 for the running turn and 2
        // for the waiting one. The facts that were still to come are dropped.
        EXPECT_EQ(cancelled[QStringLiteral("version")].toInteger(), c.factsBefore + 1) << c.what;
        EXPECT_TRUE(cancelled[QStringLiteral("cancel_requested_at")].isString()) << c.what;
        EXPECT_TRUE(cancelled[QStringLiteral("finished_at")].isString()) << c.what;
        EXPECT_FALSE(cancelled[QStringLiteral("state")].toObject().contains(QStringLiteral("approval_request")))
            << c.what;
        const QList<AgentStreamEvent> replay =
            agentStreamEvents(agent.events(turnId, c.factsBefore, start + c.at).parts.first().data);
        ASSERT_EQ(replay.size(), 3) << c.what;
        const QJsonObject terminal = replay[1].data;
        EXPECT_EQ(terminal[QStringLiteral("kind")].toString(), QStringLiteral("terminal")) << c.what;
        // Only the outcome. Unlike the terminal fact of a completed turn, it has no message_id,
        // although a reply was saved.
        EXPECT_EQ(terminal[QStringLiteral("payload")].toObject(),
            QJsonObject({{QStringLiteral("outcome"), QStringLiteral("cancelled")}}))
            << c.what;

        // Nothing brings it back or saves another reply.
        agent.cancel(turnId, start + 10s);
        agent.complete(turnId);
        EXPECT_FALSE(agent.release(turnId, Release{.approved = true}, start + 10s)) << c.what;
        // The whole snapshot is compared, at a later moment than before, so the times of the stop
        // and of the end must not move either.
        EXPECT_EQ(agent.snapshot(turnId, start + 10s), cancelled) << c.what;
        EXPECT_EQ(fixture.store->messages(agentThread).size(), messages) << c.what;
        EXPECT_EQ(agent.finishAt(turnId), std::nullopt) << c.what;
        EXPECT_TRUE(agent.activeTurns(start + 10s).isEmpty()) << c.what;

        // The stream opened before the stop: the facts out by then, then the
        // end, then nothing.
        QStringList lines;
        for (const Reply::Part &part : stream.parts) {
            // A repeating part comes once a pause, up to well past the stop.
            std::optional<QString> sent;
            // With a pause of 100 ms, 100 passes cover 10 s, twice the 5 s at which the waiting
            // turn is stopped. The bound also keeps the loop from running on if the stream did not
            // end.
            for (int pass = 0; pass < (part.repeats ? 100 : 1); ++pass) {
                sent = agentPartLines(part);
                if (!sent)
                    break;
                if (!sent->isEmpty())
                    lines << *sent;
            }
            // None ends the whole stream, so later parts must not be looked at. If the parts run
            // out first, the loop ends by itself.
            if (!sent)
                break;
        }
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        // Both places marked %1 take the same number, for example "fact 5 terminal, catchup
        // cancelled 5".
        EXPECT_EQ(lines.last(), QStringLiteral("fact %1 terminal, catchup cancelled %1").arg(c.factsBefore + 1))
            << c.what;
    }
}

// Runs the same agent behind the HTTP routes, on the real clock. The helpers hide paths and JSON,
// and awaitStatus() takes the place of the exact times used above.
class DemoAgentRoutesTest : public DemoBackendFixture
{
protected:
    // At this pace the nine facts of an unheld turn take 180 ms, so a test that needs the turn to
    // be still running has to hold the gate first.
    static constexpr std::chrono::milliseconds agentPause = 20ms;

    // The backend is served and signed in here, so the tests of this class do not do it
    // themselves.
    void SetUp() override { serveSignedIn(agentPause); }

    net::HTTPResponse start(const QJsonObject &body)
    {
        return call("POST", QStringLiteral("/api/v1/chat/turns"), QJsonDocument(body).toJson());
    }

    QString startWith(const QString &message)
    {
        const net::HTTPResponse started =
            start(QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), message}});
        // EXPECT_ and not ASSERT_, since the function returns a value. A failed start is reported
        // and gives an empty id, and the test goes on with it.
        EXPECT_EQ(started.status, 200);
        return QJsonDocument::fromJson(started.body)[QStringLiteral("turn_id")].toString();
    }

    net::HTTPResponse post(const QString &turnId, const QString &action, const QJsonObject &body)
    {
        return call("POST", QStringLiteral("/api/v1/turns/%1/%2").arg(turnId, action), QJsonDocument(body).toJson());
    }

    QJsonObject stateOf(const QString &turnId)
    {
        return QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/turns/%1/state").arg(turnId)).body).object();
    }

    QJsonArray listed(const QString &path)
    {
        return QJsonDocument::fromJson(call("GET", path).body)[QStringLiteral("turns")].toArray();
    }

    // Reads the last entry, so it gives the agent's reply only once the turn has ended; before
    // that, the last message may be the user's own.
    QString lastReply()
    {
        return QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
            .array()
            .last()[QStringLiteral("content")]
            .toString();
    }

    // The turn's state once it shows `status` (the agent's pace is 20 ms);
    // a turn that never gets there fails the test at the deadline.
    QJsonObject awaitStatus(const QString &turnId, const QString &status)
    {
        QJsonObject state;
        // Each look is a new request, so a status that lasts only briefly can be missed between
        // two looks. Wait for one that stays: "awaiting_user" until the user acts, or one of the
        // final ones.
        const bool reached = test::pumpUntil([&] {
            state = stateOf(turnId);
            return state[QStringLiteral("status")].toString() == status;
        });
        if (!reached)
            ADD_FAILURE() << "the turn never became " << status.toStdString();
        // The state last seen, also when the wait failed, since that is reported without stopping
        // the test.
        return state;
    }
};

// Requests that must not start or reach a turn. A body of the wrong shape gives 422, an unknown
// thread or turn 404 and a missing sign-in 401.
TEST_F(DemoAgentRoutesTest, RefusesWhatIsNoTurnOfTheAgent)
{
    const QJsonObject thread{{QStringLiteral("thread_id"), agentThread}};
    const struct
    {
        const char *what;
        QJsonObject body;
        int status;
    } cases[] = {
        {"no message", thread, 422},
        {"a blank message",
            QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral(" ")}},
            422},
        {"a message that is no text",
            QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), 3}}, 422},
        {"a client message id that is no text",
            QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral("Hi")},
                {QStringLiteral("client_message_id"), 7}},
            422},
        {"an unknown thread",
            QJsonObject{{QStringLiteral("thread_id"), QStringLiteral("nope")},
                {QStringLiteral("message"), QStringLiteral("Hi")}},
            404},
    };
    for (const auto &c : cases)
        EXPECT_EQ(start(c.body).status, c.status) << c.what;

    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/nope/events?after=0")).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/nope/state")).status, 404);
    // The body has only a platform, so it lacks the choice or answer that some of these actions
    // need. An unknown turn has to be found out before that, or the status would be 422.
    for (const QString &action :
        {QStringLiteral("approval"), QStringLiteral("answer"), QStringLiteral("resume"), QStringLiteral("cancel")})
        EXPECT_EQ(post(QStringLiteral("nope"), action, QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}})
                      .status,
            404)
            << action.toStdString();
    // An empty message is accepted here because request_message_id names one to answer. Without
    // that field, a blank message is refused in the table above.
    const net::HTTPResponse started = start(QJsonObject{{QStringLiteral("thread_id"), agentThread},
        {QStringLiteral("message"), QString()}, {QStringLiteral("request_message_id"), QStringLiteral("m-held")}});
    ASSERT_EQ(started.status, 200);
    const QString turnId = QJsonDocument::fromJson(started.body)[QStringLiteral("turn_id")].toString();
    // The turn exists this time, so the 422 is about the negative cursor and not about the turn.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/%1/events?after=-1").arg(turnId)).status, 422);
    // Answering a message the server holds adds none of the user's.
    EXPECT_EQ(QJsonDocument::fromJson(
                  call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
                  .array()
                  .size(),
        agentThreadSeededMessages);
    // The body is a good one, so the missing token is the only reason for the 401.
    idToken.clear();
    EXPECT_EQ(start(QJsonObject{{QStringLiteral("thread_id"), agentThread},
                        {QStringLiteral("message"), QStringLiteral("Hi")}})
                  .status,
        401);
}

// Follows one turn from its start to its last traces: the stream, the final state, the thread's
// messages and events, and the list of active turns, which must no longer name it.
TEST_F(DemoAgentRoutesTest, StreamsARunningTurnToItsEndAndThenListsItsReply)
{
    const net::HTTPResponse started = start(
        QJsonObject{{QStringLiteral("thread_id"), agentThread}, {QStringLiteral("message"), QStringLiteral("Hi")}});
    ASSERT_EQ(started.status, 200);
    const QJsonObject ids = QJsonDocument::fromJson(started.body).object();
    const QString turnId = ids[QStringLiteral("turn_id")].toString();
    EXPECT_EQ(ids[QStringLiteral("thread_id")].toString(), agentThread);
    EXPECT_EQ(ids[QStringLiteral("status")].toString(), QStringLiteral("running"));

    // The call returns when the stream has ended, so its body is the whole stream and the turn is
    // over by the next line.
    const net::HTTPResponse stream = call("GET", QStringLiteral("/api/v1/turns/%1/events?after=0").arg(turnId));
    ASSERT_EQ(stream.status, 200);
    EXPECT_TRUE(stream.headers.value("Content-Type").value_or(QByteArray()).startsWith("text/event-stream"));
    // However much was due when it was asked: every fact once and in order,
    // the marker, and a completed state last.
    const QList<AgentStreamEvent> events = agentStreamEvents(stream.body);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first().name, QStringLiteral("catchup"));
    // How many facts are replayed and how many come live depends on the machine's speed. Numbers,
    // markers and the last status are therefore gathered over the whole stream and not by
    // position.
    QList<qint64> seqs;
    QString lastStatus;
    int markers = 0;
    for (const AgentStreamEvent &event : events) {
        if (event.name == QLatin1String("fact"))
            seqs << event.data[QStringLiteral("seq")].toInteger();
        else if (event.name == QLatin1String("catchup"))
            lastStatus = event.data[QStringLiteral("status")].toString();
        else if (event.name == QLatin1String("replayed"))
            ++markers;
    }
    // Each number once and in order: a fact sent twice or lost where the replay passes into the
    // live part would show here.
    EXPECT_EQ(seqs, QList<qint64>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(lastStatus, QStringLiteral("completed"));

    const QJsonObject state =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/turns/%1/state").arg(turnId)).body).object();
    EXPECT_EQ(state[QStringLiteral("status")].toString(), QStringLiteral("completed"));
    EXPECT_EQ(state[QStringLiteral("user_id")].toString(),
        fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString());
    const QJsonArray messages = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
                                    .array();
    // The seeded messages plus two: the user's, then the agent's reply. The next two lines rely on
    // that order.
    ASSERT_EQ(messages.size(), agentThreadSeededMessages + 2);
    const QJsonValue asked = messages[messages.size() - 2];
    const QJsonValue answer = messages.last();
    EXPECT_EQ(answer[QStringLiteral("content")].toString(), DemoAgent::replyText());
    // Each message joined the thread with its event, the reply naming its turn.
    const QJsonArray threadEvents = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/threads/%1/events?after_sequence=0").arg(agentThread))
            .body)[QStringLiteral("events")]
                                        .toArray();
    QStringList created;
    for (const QJsonValue &event : threadEvents) {
        if (event[QStringLiteral("event_type")].toString() == QLatin1String("message.created"))
            created << event[QStringLiteral("message_id")].toString();
    }
    // The thread also has events for older messages, so only the last two are compared: first the
    // user's message, then the reply.
    EXPECT_EQ(created.mid(created.size() - 2),
        (QStringList{asked[QStringLiteral("id")].toString(), answer[QStringLiteral("id")].toString()}));
    // The last event is looked at because the end of the turn is recorded after its reply.
    EXPECT_EQ(threadEvents.last()[QStringLiteral("turn_id")].toString(), turnId);
    const QJsonArray active =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/turns/active")).body)[QStringLiteral("turns")]
            .toArray();
    for (const QJsonValue &turn : active)
        EXPECT_NE(turn[QStringLiteral("turn_id")].toString(), turnId);
}

} // namespace
} // namespace quorell::fake::demo

namespace quorell::fake::demo {
namespace {

// The version is a QJsonValue and not a number, so that a test can send one of the wrong type.
QJsonObject approvalBody(const QString &choice, const QJsonValue &expectedVersion, const QString &runId)
{
    return QJsonObject{{QStringLiteral("choice"), choice}, {QStringLiteral("resolve_all"), false},
        {QStringLiteral("expected_evidence_version"), expectedVersion}, {QStringLiteral("run_id"), runId},
        {QStringLiteral("platform"), QStringLiteral("mac")}};
}

// Lets two turns wait for an approval, tries each with answers that must be refused, then answers
// once for real. The reply shows whether the tool was allowed to run.
TEST_F(DemoAgentRoutesTest, HoldsForApprovalUntilAnsweredAndRunsTheToolOnlyWhenApproved)
{
    const struct
    {
        const char *choice;
        QString reply;
    } cases[] = {
        {"once", DemoAgent::replyText()},
        {"deny", QStringLiteral("I did not run search_notes: it was not approved.")},
    };
    // Each approval of the thread asks with a newer version than the one before.
    int expectedVersion = 0;
    for (const auto &c : cases) {
        const QString turnId = startWith(QStringLiteral("Please approve the search"));
        const QJsonObject held = awaitStatus(turnId, QStringLiteral("awaiting_user"));
        const QJsonObject request = held[QStringLiteral("state")][QStringLiteral("approval_request")].toObject();
        const int version = ++expectedVersion;
        EXPECT_EQ(request[QStringLiteral("evidence_version")].toInteger(), version) << c.choice;
        const QString runId = request[QStringLiteral("run_id")].toString();
        EXPECT_FALSE(runId.isEmpty()) << c.choice;
        EXPECT_TRUE(agentListedTurn(listed(QStringLiteral("/api/v1/turns/active?thread_id=") + agentThread),
            turnId)[QStringLiteral("has_pending_approval")]
                        .toBool())
            << c.choice;
        EXPECT_EQ(agentListedTurn(listed(QStringLiteral("/api/v1/turns/waiting")), turnId)[QStringLiteral("pending")]
                      .toString(),
            QStringLiteral("approval"))
            << c.choice;

        // The complete body of a good approval less this one key, so the refusal can only be about
        // the platform.
        QJsonObject withoutPlatform = approvalBody(QStringLiteral("once"), version, runId);
        withoutPlatform.remove(QStringLiteral("platform"));
        // What is badly formed gives 422; what is well formed but does not fit the waiting request
        // gives 409. The version is sent one too high, which shows that it has to match exactly.
        const struct
        {
            const char *what;
            QString action;
            QJsonObject body;
            int status;
        } refused[] = {
            {"no platform", QStringLiteral("approval"), withoutPlatform, 422},
            {"an unknown choice", QStringLiteral("approval"), approvalBody(QStringLiteral("maybe"), version, runId),
                422},
            {"a version as text", QStringLiteral("approval"),
                approvalBody(QStringLiteral("once"), QStringLiteral("1"), runId), 422},
            {"a stale version", QStringLiteral("approval"), approvalBody(QStringLiteral("once"), version + 1, runId),
                409},
            {"another run", QStringLiteral("approval"),
                approvalBody(QStringLiteral("once"), version, QStringLiteral("run-x")), 409},
            {"an answer", QStringLiteral("answer"), QJsonObject{{QStringLiteral("answer"), QStringLiteral("yes")}},
                409},
        };
        // These have to come before the real answer: afterwards the turn no longer waits and a
        // good approval would get 409 too.
        for (const auto &r : refused)
            EXPECT_EQ(post(turnId, r.action, r.body).status, r.status) << c.choice << ": " << r.what;
        EXPECT_EQ(stateOf(turnId)[QStringLiteral("status")].toString(), QStringLiteral("awaiting_user")) << c.choice;

        const net::HTTPResponse answered =
            post(turnId, QStringLiteral("approval"), approvalBody(QString::fromLatin1(c.choice), version, runId));
        ASSERT_EQ(answered.status, 200) << c.choice;
        const QJsonObject resolution = QJsonDocument::fromJson(answered.body).object();
        EXPECT_EQ(resolution[QStringLiteral("resolved")], QJsonValue(true)) << c.choice;
        EXPECT_EQ(resolution[QStringLiteral("run_id")].toString(), runId) << c.choice;
        // Exactly the same body again: the request is used up, so a repeated approval is a
        // conflict and not a second yes.
        EXPECT_EQ(post(turnId, QStringLiteral("approval"), approvalBody(QString::fromLatin1(c.choice), version, runId))
                      .status,
            409)
            << c.choice;
        const QJsonObject going = stateOf(turnId);
        // Not compared with "running", because the turn goes on in real time and may have moved on
        // by the time this request is answered.
        EXPECT_NE(going[QStringLiteral("status")].toString(), QStringLiteral("awaiting_user")) << c.choice;
        EXPECT_TRUE(
            going[QStringLiteral("state")][QStringLiteral("approval_request")][QStringLiteral("consumed")].toBool())
            << c.choice;
        EXPECT_EQ(going[QStringLiteral("state")][QStringLiteral("approval_consumed_version")].toInteger(), version)
            << c.choice;

        awaitStatus(turnId, QStringLiteral("completed"));
        EXPECT_EQ(lastReply(), c.reply) << c.choice;
        EXPECT_TRUE(agentListedTurn(listed(QStringLiteral("/api/v1/turns/active")), turnId).isEmpty()) << c.choice;
    }
}

// The question's way through the routes: it shows in the state and in both lists, refuses what is
// no answer to it, and its answer turns up in the reply.
TEST_F(DemoAgentRoutesTest, AsksAQuestionAndTakesUpTheAnswer)
{
    const QString turnId = startWith(QStringLiteral("Ask me what you need"));
    const QJsonObject held = awaitStatus(turnId, QStringLiteral("awaiting_user"));
    EXPECT_EQ(held[QStringLiteral("state")][QStringLiteral("clarification_question")].toString(),
        QStringLiteral("Which notes should I look at?"));
    const QJsonObject summary = agentListedTurn(listed(QStringLiteral("/api/v1/turns/active")), turnId);
    EXPECT_TRUE(summary[QStringLiteral("has_pending_clarification")].toBool());
    EXPECT_EQ(
        agentListedTurn(listed(QStringLiteral("/api/v1/turns/waiting")), turnId)[QStringLiteral("pending")].toString(),
        QStringLiteral("question"));

    // An approval does not fit a turn that waits for an answer, so this is a conflict, just as an
    // answer to an approval is.
    EXPECT_EQ(post(turnId, QStringLiteral("approval"), approvalBody(QStringLiteral("once"), 1, QString())).status, 409);
    EXPECT_EQ(
        post(turnId, QStringLiteral("answer"), QJsonObject{{QStringLiteral("answer"), QStringLiteral(" ")}}).status,
        422);
    EXPECT_EQ(post(turnId, QStringLiteral("answer"), QJsonObject{{QStringLiteral("answer"), 3}}).status, 422);
    const net::HTTPResponse answered = post(turnId, QStringLiteral("answer"),
        QJsonObject{{QStringLiteral("answer"), QStringLiteral("the March notes")}});
    // The reply is the turn's state at the moment of the answer, so "running" can be expected here
    // without a further request.
    ASSERT_EQ(answered.status, 200);
    const QJsonObject going = QJsonDocument::fromJson(answered.body).object();
    EXPECT_EQ(going[QStringLiteral("turn_id")].toString(), turnId);
    EXPECT_EQ(going[QStringLiteral("status")].toString(), QStringLiteral("running"));
    EXPECT_FALSE(going[QStringLiteral("state")].toObject().contains(QStringLiteral("clarification_question")));
    // A well-formed answer, refused because the question has been answered already.
    EXPECT_EQ(
        post(turnId, QStringLiteral("answer"), QJsonObject{{QStringLiteral("answer"), QStringLiteral("again")}}).status,
        409);

    awaitStatus(turnId, QStringLiteral("completed"));
    EXPECT_TRUE(lastReply().contains(QStringLiteral("the March notes")));
}

// Resume lets a waiting turn go on without the user's word (an approval
// counts as not given) and leaves a running one as it is.
TEST_F(DemoAgentRoutesTest, ResumeLetsAWaitingTurnGoOnWithoutTheUsersWord)
{
    const struct
    {
        QString message;
        QString reply;
    } cases[] = {
        {QStringLiteral("ask"), QStringLiteral("Going on without an answer.")},
        {QStringLiteral("approve"), QStringLiteral("I did not run search_notes: it was not approved.")},
    };
    for (const auto &c : cases) {
        const QString turnId = startWith(c.message);
        awaitStatus(turnId, QStringLiteral("awaiting_user"));
        // Sent without a body: unlike approval and cancel, resume asks for no platform.
        const net::HTTPResponse resumed = call("POST", QStringLiteral("/api/v1/turns/%1/resume").arg(turnId));
        ASSERT_EQ(resumed.status, 200) << c.message.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(resumed.body)[QStringLiteral("status")].toString(),
            QStringLiteral("running"));
        awaitStatus(turnId, QStringLiteral("completed"));
        EXPECT_EQ(lastReply(), c.reply);
    }
    // Held, so that it still runs when the resume comes however slow the
    // machine is.
    agentPieces->hold();
    const QString running = startWith(QStringLiteral("Hi"));
    const net::HTTPResponse resumed = call("POST", QStringLiteral("/api/v1/turns/%1/resume").arg(running));
    ASSERT_EQ(resumed.status, 200);
    // Resuming a turn that does not wait succeeds and changes nothing.
    EXPECT_EQ(QJsonDocument::fromJson(resumed.body)[QStringLiteral("status")].toString(), QStringLiteral("running"));
    // Must come before the wait below, since a held turn cannot reach its end.
    agentPieces->open();
    awaitStatus(running, QStringLiteral("completed"));
    EXPECT_EQ(lastReply(), DemoAgent::replyText());
}

// Stops one running and one waiting turn through the routes, then lets the time pass in which they
// would have gone on, to show that nothing of them comes back.
TEST_F(DemoAgentRoutesTest, CancelEndsARunningOrWaitingTurnWithItsReplyMarkedCancelled)
{
    for (const QString &message : {QStringLiteral("Hi"), QStringLiteral("approve")}) {
        // Held, so that the turn still runs when the stop comes however slow
        // the machine is.
        agentPieces->hold();
        // Counted before the turn starts. The turn adds the user's message and its cancelled
        // reply, hence the two more at the end.
        const qsizetype before = QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=50").arg(agentThread)).body)
                                     .array()
                                     .size();
        const QString turnId = startWith(message);
        // The agent's clock read the start before the turn was answered.
        const DemoAgent::Clock::time_point startedBy = DemoAgent::Clock::now();
        if (message == QLatin1String("approve"))
            awaitStatus(turnId, QStringLiteral("awaiting_user"));
        // A stop has to name its platform. The refused one must leave the turn going, since the
        // next line still stops it.
        EXPECT_EQ(post(turnId, QStringLiteral("cancel"), QJsonObject()).status, 422);
        const net::HTTPResponse cancelled =
            post(turnId, QStringLiteral("cancel"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}});
        ASSERT_EQ(cancelled.status, 200) << message.toStdString();
        const QJsonObject state = QJsonDocument::fromJson(cancelled.body).object();
        EXPECT_EQ(state[QStringLiteral("turn_id")].toString(), turnId);
        EXPECT_EQ(state[QStringLiteral("status")].toString(), QStringLiteral("cancelled"));
        EXPECT_TRUE(state[QStringLiteral("cancel_requested_at")].isString());

        // The stream ends on the cancelled terminal fact.
        const QList<AgentStreamEvent> events =
            agentStreamEvents(call("GET", QStringLiteral("/api/v1/turns/%1/events?after=0").arg(turnId)).body);
        QJsonObject terminal;
        // Each fact overwrites the one before, so the last one sent is left after the loop.
        for (const AgentStreamEvent &event : events) {
            if (event.name == QLatin1String("fact"))
                terminal = event.data;
        }
        EXPECT_EQ(terminal[QStringLiteral("kind")].toString(), QStringLiteral("terminal"));
        EXPECT_EQ(terminal[QStringLiteral("payload")][QStringLiteral("outcome")].toString(),
            QStringLiteral("cancelled"));
        EXPECT_FALSE(terminal[QStringLiteral("payload")].toObject().contains(QStringLiteral("message_id")));

        // Past the time it would have completed: still cancelled, with no
        // other reply, listed nowhere; a second stop or a resume changes
        // nothing.
        agentPieces->open();
        // Its script would have played through by then (the pieces the
        // gate held, overdue at its opening), or come to its wait.
        const qsizetype factsUpToEnd = script::beforeHold(script::holdAskedBy(message)).size() + 1;
        const DemoAgent::Clock::time_point scriptedEnd = startedBy + factsUpToEnd * agentPause;
        // The later of two moments: the scripted end may be long past on a slow machine, and then
        // only what fell due as the gate opened is left to wait for.
        pumpPastAgentTime(std::max(scriptedEnd, DemoAgent::Clock::now()));
        // A second stop gives back the first one's state unchanged, its times included, and so
        // does the resume after it.
        EXPECT_EQ(QJsonDocument::fromJson(post(turnId, QStringLiteral("cancel"),
                                              QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}})
                                              .body)
                      .object(),
            state);
        EXPECT_EQ(
            QJsonDocument::fromJson(call("POST", QStringLiteral("/api/v1/turns/%1/resume").arg(turnId)).body).object(),
            state);
        const QJsonArray messages = QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=50").arg(agentThread)).body)
                                        .array();
        ASSERT_EQ(messages.size(), before + 2) << message.toStdString();
        EXPECT_EQ(messages.last()[QStringLiteral("metadata")][QStringLiteral("turn_outcome")].toString(),
            QStringLiteral("cancelled"));
        EXPECT_EQ(messages.last()[QStringLiteral("metadata")][QStringLiteral("turn_id")].toString(), turnId);
        EXPECT_TRUE(agentListedTurn(listed(QStringLiteral("/api/v1/turns/active")), turnId).isEmpty());
        EXPECT_TRUE(agentListedTurn(listed(QStringLiteral("/api/v1/turns/waiting")), turnId).isEmpty());
    }
}

// A turn's life goes into its thread's events, each naming the turn (and,
// but for the messages, its run): the user's message, the start, the wait,
// the user's answer or stop, the reply and the end.
TEST_F(DemoAgentRoutesTest, ATurnsLifeGoesIntoItsThreadsEvents)
{
    // What the user does once the turn waits. With `none` the test does not wait for that state,
    // which such a turn does not reach.
    enum class UserAct { none, approve, stop };
    // Each list of events is written as the loop below renders them: messages with their author's
    // type, others with "by the user" where the user acted.
    const struct
    {
        const char *what;
        QString message;
        UserAct act;
        QString end;
        QStringList events;
    } cases[] = {
        {"a turn that runs through", QStringLiteral("Hi"), UserAct::none, QStringLiteral("completed"),
            {QStringLiteral("message.created user"), QStringLiteral("turn.started"),
                QStringLiteral("message.created agent"), QStringLiteral("turn.completed")}},
        {"an approved turn", QStringLiteral("Please approve the search"), UserAct::approve, QStringLiteral("completed"),
            {QStringLiteral("message.created user"), QStringLiteral("turn.started"),
                QStringLiteral("turn.awaiting_user"), QStringLiteral("approval.resolved by the user"),
                QStringLiteral("message.created agent"), QStringLiteral("turn.completed")}},
        {"a question stopped", QStringLiteral("Ask me first"), UserAct::stop, QStringLiteral("cancelled"),
            {QStringLiteral("message.created user"), QStringLiteral("turn.started"),
                QStringLiteral("turn.awaiting_user"), QStringLiteral("turn.stop_requested by the user"),
                QStringLiteral("message.created agent"), QStringLiteral("turn.cancelled")}},
    };
    const QString user = fixture(QStringLiteral("demo/user.json"))[QStringLiteral("id")].toString();
    const QString assistant =
        fixture(QStringLiteral("demo/roles.json"))[QStringLiteral("personal_ombry_id")].toString();
    for (const auto &c : cases) {
        const QString turnId = startWith(c.message);
        QJsonObject approvalRequest;
        // For a turn that waits, the request is read before the user acts, because the approval
        // has to name its version and run. For a question it stays empty.
        if (c.act != UserAct::none) {
            const QJsonObject waiting = awaitStatus(turnId, QStringLiteral("awaiting_user"));
            approvalRequest = waiting[QStringLiteral("state")][QStringLiteral("approval_request")].toObject();
            const net::HTTPResponse acted = c.act == UserAct::approve
                ? post(turnId, QStringLiteral("approval"),
                    approvalBody(QStringLiteral("once"), approvalRequest[QStringLiteral("evidence_version")],
                        approvalRequest[QStringLiteral("run_id")].toString()))
                : post(turnId, QStringLiteral("cancel"),
                    QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}});
            ASSERT_EQ(acted.status, 200) << c.what;
        }
        // Waits for the end first, so that the events read next include the last one.
        const QString runId = awaitStatus(turnId, c.end)[QStringLiteral("agent_run_id")].toString();

        const QJsonArray all = QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/events?after_sequence=0").arg(agentThread))
                .body)[QStringLiteral("events")]
                                   .toArray();
        QStringList lines;
        QJsonObject resolved;
        for (const QJsonValue &event : all) {
            // The cases share one thread, so the events of earlier turns and of the seeded
            // conversation are passed over.
            if (event[QStringLiteral("turn_id")].toString() != turnId)
                continue;
            const QString type = event[QStringLiteral("event_type")].toString();
            if (type == QLatin1String("message.created")) {
                // A message event is listed with its author and skips the run check below, since
                // it need not name a run.
                lines << type + u' ' + event[QStringLiteral("author_type")].toString();
                continue;
            }
            EXPECT_EQ(event[QStringLiteral("agent_run_id")].toString(), runId) << c.what << ": " << type.toStdString();
            // The suffix appears only when the acting user is the signed-in one. The agent's own
            // steps, such as the start and the end, stay bare and would fail if they named the
            // user.
            lines << type
                    + (event[QStringLiteral("actor_user_id")].toString() == user ? QStringLiteral(" by the user")
                                                                                 : QString());
            if (type == QLatin1String("approval.resolved"))
                resolved = event[QStringLiteral("payload")].toObject();
        }
        EXPECT_EQ(lines, c.events) << c.what;
        if (c.act == UserAct::approve) {
            // Compared whole. The subject must be the description the request showed, so the
            // record says what was approved and not only that something was.
            EXPECT_EQ(resolved,
                QJsonObject({{QStringLiteral("approval_id"), approvalRequest[QStringLiteral("approval_id")]},
                    {QStringLiteral("subject"), approvalRequest[QStringLiteral("description")]},
                    {QStringLiteral("approved"), true},
                    {QStringLiteral("evidence_version"), approvalRequest[QStringLiteral("evidence_version")]},
                    {QStringLiteral("platform"), QStringLiteral("mac")}}));
        }
        // The agent that answered names itself in its reply: the personal
        // assistant, in a thread of no agent of its own.
        const QJsonObject reply = QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=50").arg(agentThread)).body)
                                      .array()
                                      .last()
                                      .toObject();
        EXPECT_EQ(reply[QStringLiteral("metadata")][QStringLiteral("role_id")].toString(), assistant) << c.what;
    }
}

// The thread's count, last message time and change time follow each message
// that joins it, as its own reply and the wyrle's list give them.
TEST_F(DemoAgentRoutesTest, AThreadsActivityTimesFollowTheMessagesThatJoinIt)
{
    // Both lambdas ask the backend anew each time they are called, so the values follow the thread
    // and are not kept from before.
    const auto thread = [&] {
        return QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/threads/%1").arg(agentThread)).body)
            .object();
    };
    const auto lastMessage = [&] {
        return QJsonDocument::fromJson(
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
            .array()
            .last()
            .toObject();
    };
    const QJsonObject seeded = thread();
    const qint64 seededCount = seeded[QStringLiteral("message_count")].toInteger();
    // Shows that the two agree before anything is added; without this, the later comparisons would
    // say little about the new messages.
    ASSERT_EQ(seeded[QStringLiteral("last_message_at")], lastMessage()[QStringLiteral("created_at")]);
    // Parsed with milliseconds, since the change is compared as a time and may lie less than a
    // second from another.
    const QDateTime seededChange =
        QDateTime::fromString(seeded[QStringLiteral("updated_at")].toString(), Qt::ISODateWithMs);

    // Held, so that its reply cannot join before the thread is read.
    agentPieces->hold();
    const QString turnId = startWith(QStringLiteral("Hi"));
    const QJsonObject asked = thread();
    EXPECT_EQ(asked[QStringLiteral("message_count")].toInteger(), seededCount + 1);
    EXPECT_EQ(asked[QStringLiteral("last_message_at")], lastMessage()[QStringLiteral("created_at")]);
    EXPECT_GT(QDateTime::fromString(asked[QStringLiteral("updated_at")].toString(), Qt::ISODateWithMs), seededChange);

    agentPieces->open();
    awaitStatus(turnId, QStringLiteral("completed"));
    const QJsonObject answered = thread();
    // Two more than at first: the user's message was the one, the agent's reply the other.
    EXPECT_EQ(answered[QStringLiteral("message_count")].toInteger(), seededCount + 2);
    EXPECT_EQ(lastMessage()[QStringLiteral("role")], QStringLiteral("assistant"));
    EXPECT_EQ(answered[QStringLiteral("last_message_at")], lastMessage()[QStringLiteral("created_at")]);
    const QString wyrleId = answered[QStringLiteral("wyrle_id")].toString();
    const QJsonArray listed =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/wyrles/%1/threads").arg(wyrleId)).body).array();
    const auto inList = std::find_if(listed.begin(), listed.end(),
        [](const QJsonValue &entry) { return entry[QStringLiteral("id")].toString() == agentThread; });
    // Asserted because the iterator is dereferenced next.
    ASSERT_NE(inList, listed.end());
    EXPECT_EQ((*inList)[QStringLiteral("last_message_at")], answered[QStringLiteral("last_message_at")]);
}

// Steering adds a message to a turn under way. The turn is one that waits for an answer, so it
// stays open until the test stops it, and no clock decides whether the steering comes in time.
TEST_F(DemoAgentRoutesTest, AMessageSteeredIntoARunningTurnJoinsItsThreadUntilTheTurnEnds)
{
    const QString turnId = startWith(QStringLiteral("Please ask me first"));
    const QString runId =
        awaitStatus(turnId, QStringLiteral("awaiting_user"))[QStringLiteral("agent_run_id")].toString();
    ASSERT_FALSE(runId.isEmpty());
    // Addressed by the agent's run and not by the turn, which is why the run id is taken from the
    // state above.
    const auto steer = [&](const QString &run, const QJsonObject &body) {
        return call("POST", QStringLiteral("/api/v1/agent-runs/%1/steer").arg(run), QJsonDocument(body).toJson());
    };
    const QJsonObject steering{{QStringLiteral("message"), QStringLiteral("Shorter, please")},
        {QStringLiteral("client_message_id"), QStringLiteral("c-1")}};

    // Lacks the client message id, which this route requires.
    EXPECT_EQ(steer(runId, QJsonObject{{QStringLiteral("message"), QStringLiteral("x")}}).status, 422);
    // A run that is not known gives 409, the same answer as a run whose turn has ended.
    EXPECT_EQ(steer(QStringLiteral("nope"), steering).status, 409);
    const net::HTTPResponse accepted = steer(runId, steering);
    ASSERT_EQ(accepted.status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(accepted.body).object();
    EXPECT_EQ(reply[QStringLiteral("status")], QStringLiteral("accepted"));
    const QJsonObject joined = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=10").arg(agentThread)).body)
                                   .array()
                                   .last()
                                   .toObject();
    EXPECT_EQ(joined[QStringLiteral("id")], reply[QStringLiteral("message_id")]);
    EXPECT_EQ(joined[QStringLiteral("content")], QStringLiteral("Shorter, please"));
    // The flag tells a steered message from one that starts a turn.
    EXPECT_EQ(joined[QStringLiteral("metadata")][QStringLiteral("steering")], true);
    EXPECT_EQ(joined[QStringLiteral("metadata")][QStringLiteral("client_message_id")], QStringLiteral("c-1"));

    EXPECT_EQ(
        post(turnId, QStringLiteral("cancel"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}}).status,
        200);
    // The very request that was accepted above, so only the end of the turn can be the cause of
    // the conflict.
    EXPECT_EQ(steer(runId, steering).status, 409) << "the turn has ended";
}
} // namespace
} // namespace quorell::fake::demo
