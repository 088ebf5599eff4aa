/*
 * Checks which sync scopes a change feed row makes stale, by passing hand-built rows to
 * client->scopes and comparing the whole returned set. A row supplies the kind and the ids; the
 * rest of the answer comes from fixture members such as waitingTurns, sessions, attachedTurns and
 * defaultWyrle, which the tests fill before the call. Several tests change those members between
 * two expectations, so the order of statements inside a test matters. Because whole sets are
 * compared, an extra scope fails a test just as a missing one does.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "api/changefeed/ChangesAPI.h"
#include "tests/services/changefeed/ChangeFeedClientTestFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Absent is the default for each field, so a test names just the ids it is about. An optional that
// holds an empty or blank string is a different input from an absent one, and the tests below use
// both.
struct ScopeRowIds
{
    std::optional<QString> wyrle{};
    std::optional<QString> oldWyrle{};
    std::optional<QString> thread{};
    std::optional<QString> turn{};
    std::optional<QString> status{};
    std::optional<QString> pending{};
};

// Sequence number and time are fixed, so two rows differ by kind and ids alone; any other
// difference in the result comes from the fixture's state.
ChangesAPI::Row scopeRow(const char *kind, const ScopeRowIds &ids = {})
{
    ChangesAPI::Row row;
    row.seq = 1;
    row.kind = QString::fromUtf8(kind);
    row.wyrleId = ids.wyrle;
    row.oldWyrleId = ids.oldWyrle;
    row.threadId = ids.thread;
    row.turnId = ids.turn;
    row.status = ids.status;
    row.pending = ids.pending;
    row.at = QStringLiteral("2024-01-02T03:04:05Z");
    return row;
}

QString id(const char *text)
{
    return QString::fromUtf8(text);
}

// Baseline for the turn tests, which copy it and alter one field at a time. Its status does not
// count as waiting for the user.
const ScopeRowIds turnInW1{.wyrle = id("w1"), .thread = id("t1"), .turn = id("u1"), .status = id("running")};

} // namespace

class ChangeFeedClientScopes : public ChangeFeedClientTest
{};

TEST_F(ChangeFeedClientScopes, TurnChanged)
{
    const QSet<SyncScope> plain{SyncScope::wyrleThreads(id("w1")), SyncScope::activity(),
        SyncScope::openThread(id("t1"))};
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", turnInW1)), plain);

    // Waiting for the user, by status (in any spelling of it), by a pending
    // value of any kind, or as the waiting work knows it.
    QSet<SyncScope> waiting = plain;
    waiting.insert(SyncScope::waitingWork());
    ScopeRowIds awaiting = turnInW1;
    awaiting.status = id(" Awaiting-User ");
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", awaiting)), waiting);
    ScopeRowIds pending = turnInW1;
    // The optional holds a null string here: having a value is enough, whatever the value is.
    pending.pending = QString();
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", pending)), waiting);
    waitingTurns.insert(id("u1"));
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", turnInW1)), waiting);
    // Without this the turn would still be known as waiting, and the expectations below would also
    // get waitingWork.
    waitingTurns.clear();

    sessions.insert(id("t1"));
    QSet<SyncScope> withSession = plain;
    withSession.insert(SyncScope::session(id("t1")));
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", turnInW1)), withSession);

    // An attached stream follows the turn: the thread's own scopes are left out.
    attachedTurns.insert({id("u1"), id("t1")});
    // The session for t1 is still registered, yet its scope goes away together with openThread.
    // The thread list and the activity stay, since they show more than the attached thread.
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", turnInW1)),
        (QSet<SyncScope>{SyncScope::wyrleThreads(id("w1")), SyncScope::activity()}));
}

TEST_F(ChangeFeedClientScopes, TurnRowsWithoutAWyrleFallBackToTheDefaultOne)
{
    const ScopeRowIds noWyrle{.thread = id("t1"), .turn = id("u1")};
    // With no wyrle in the row and no default, the thread list scope has no id to carry and is
    // left out. A progress row has no other scope, so its set is empty.
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", noWyrle)),
        (QSet<SyncScope>{SyncScope::activity(), SyncScope::openThread(id("t1"))}));
    EXPECT_EQ(client->scopes(scopeRow("turn.progress", noWyrle)), QSet<SyncScope>());

    defaultWyrle = id("d");
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", noWyrle)),
        (QSet<SyncScope>{SyncScope::wyrleThreads(id("d")), SyncScope::activity(), SyncScope::openThread(id("t1"))}));
    EXPECT_EQ(client->scopes(scopeRow("turn.progress", noWyrle)), QSet<SyncScope>{SyncScope::wyrleThreads(id("d"))});
}

TEST_F(ChangeFeedClientScopes, TurnProgressOnlyTouchesTheThreadList)
{
    // The same ids under turn.changed would also give activity and openThread.
    EXPECT_EQ(client->scopes(scopeRow("turn.progress", turnInW1)), QSet<SyncScope>{SyncScope::wyrleThreads(id("w1"))});
    // Attachment removes the list scope as well here, whereas turn.changed keeps it for the same
    // attached turn.
    attachedTurns.insert({id("u1"), id("t1")});
    EXPECT_EQ(client->scopes(scopeRow("turn.progress", turnInW1)), QSet<SyncScope>());
}

TEST_F(ChangeFeedClientScopes, ThreadChangedCoversBothWyrlesOfAMove)
{
    // A move from w1 to w2 touches the active and the archived list on both sides, which makes
    // four scopes, and openThread and activity bring the set to six.
    const ScopeRowIds moved{.wyrle = id("w2"), .oldWyrle = id("w1"), .thread = id("t1")};
    QSet<SyncScope> expected{SyncScope::wyrleThreads(id("w2")), SyncScope::archivedThreads(id("w2")),
        SyncScope::wyrleThreads(id("w1")), SyncScope::archivedThreads(id("w1")), SyncScope::openThread(id("t1")),
        SyncScope::activity()};
    EXPECT_EQ(client->scopes(scopeRow("thread.changed", moved)), expected);

    // The row has no turn id, so the waiting work is looked up by thread.
    threadsWithWaitingTurn.insert(id("t1"));
    expected.insert(SyncScope::waitingWork());
    EXPECT_EQ(client->scopes(scopeRow("thread.changed", moved)), expected);
}

TEST_F(ChangeFeedClientScopes, OtherKindsByTheTable)
{
    // Set so that a kind which wrongly fell back to the default would show a scope for "d".
    defaultWyrle = id("d");
    // The old wyrle "w0" is in none of the expected sets below: these kinds ignore it, unlike
    // thread.changed.
    const ScopeRowIds everything{.wyrle = id("w1"), .oldWyrle = id("w0"), .thread = id("t1"), .turn = id("u1")};
    const struct
    {
        const char *kind;
        ScopeRowIds ids;
        QSet<SyncScope> expected;
    } cases[] = {
        {"wyrle.changed", everything, {SyncScope::wyrles()}},
        {"wyrle.changed", {}, {SyncScope::wyrles()}},
        // The default wyrle is never taken for agents or connections.
        {"agents.changed", {}, {SyncScope::activity()}},
        {"agents.changed", everything,
            {SyncScope::roles(id("w1")), SyncScope::wyrleThreads(id("w1")), SyncScope::activity()}},
        {"connections.changed", {}, {SyncScope::providerAccounts()}},
        {"connections.changed", everything, {SyncScope::providerAccounts(), SyncScope::bindings(id("w1"))}},
        {"place.changed", everything, {SyncScope::place()}},
        // Unknown kinds, letter case included, reload the whole workspace.
        {"Turn.changed", everything, {SyncScope::bootstrap()}},
        {"turn.changed ", everything, {SyncScope::bootstrap()}},
        {"task.created", {}, {SyncScope::bootstrap()}},
        {"", {}, {SyncScope::bootstrap()}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(client->scopes(scopeRow(c.kind, c.ids)), c.expected) << c.kind;
}

TEST_F(ChangeFeedClientScopes, IdsCountTrimmedAndBlankOnesAsAbsent)
{
    defaultWyrle = id("d");
    // Each id is padded differently, while the fixture's sets hold the trimmed forms. The expected
    // scopes carry "w1" and "t1", so trimming has to come before both the lookups and the building
    // of scopes.
    const ScopeRowIds padded{.wyrle = id(" w1\n"), .thread = id("\tt1 "), .turn = id(" u1 ")};
    sessions.insert(id("t1"));
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", padded)),
        (QSet<SyncScope>{SyncScope::wyrleThreads(id("w1")), SyncScope::activity(), SyncScope::session(id("t1")),
            SyncScope::openThread(id("t1"))}));
    // The pair is stored trimmed and must still match the padded row.
    attachedTurns.insert({id("u1"), id("t1")});
    EXPECT_EQ(client->scopes(scopeRow("turn.changed", padded)),
        (QSet<SyncScope>{SyncScope::wyrleThreads(id("w1")), SyncScope::activity()}));

    // A blank wyrle falls back to the default "d", a blank old wyrle adds no second pair of lists,
    // and a blank thread gives no openThread scope.
    const ScopeRowIds blank{.wyrle = id("  "), .oldWyrle = id(""), .thread = id(" \n"), .turn = id(" ")};
    EXPECT_EQ(client->scopes(scopeRow("thread.changed", blank)),
        (QSet<SyncScope>{SyncScope::wyrleThreads(id("d")), SyncScope::archivedThreads(id("d")),
            SyncScope::activity()}));
    // This kind takes no default, so a blank wyrle leaves activity alone.
    EXPECT_EQ(client->scopes(scopeRow("agents.changed", blank)), QSet<SyncScope>{SyncScope::activity()});
}
