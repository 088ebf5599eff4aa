/*
 * Checks the client's account bookkeeping by calling syncAccount and stopLoop directly on the
 * fixture's client and comparing its state. The tests steer it through the fixture's fields:
 * savedCursors is what the client can load, signedIn is the account it finds, and saves records
 * what it stores. No test here pumps events, so what is compared is the state right after the
 * call.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "tests/services/changefeed/ChangeFeedClientTestFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

const ChangeFeedStoredCursor cursorOfB{.cursor = 77, .epoch = QStringLiteral("epoch-b")};

} // namespace

TEST_F(ChangeFeedClientTest, StartsWithNothingAndUnhealthy)
{
    EXPECT_EQ(client->state(), ChangeFeedState());
    EXPECT_FALSE(client->isHealthy());
    EXPECT_EQ(client->eligibility(), nullptr);
    EXPECT_FALSE(client->loopTask().has_value());
}

TEST_F(ChangeFeedClientTest, SyncAccountLoadsTheSignedInAccountsCursorOnce)
{
    savedCursors.insert(QStringLiteral("user-a"), cursorOfB);
    client->syncAccount();
    EXPECT_EQ(client->state().account, QStringLiteral("user-a"));
    EXPECT_EQ(client->state().cursor, cursorOfB);
    EXPECT_EQ(client->state().persistedCursor, cursorOfB);
    EXPECT_EQ(client->state().accountSession, 1);
    EXPECT_EQ(client->state().loopGeneration, 1);

    // The same account again changes nothing.
    savedCursors.clear();
    // With the saved cursors now empty, a second load would lose the cursor and show up in this
    // comparison.
    const ChangeFeedState before = client->state();
    client->syncAccount();
    EXPECT_EQ(client->state(), before);
}

TEST_F(ChangeFeedClientTest, SwitchingAccountStartsAfreshFromTheNewAccountsCursor)
{
    savedCursors.insert(QStringLiteral("user-b"), cursorOfB);
    client->syncAccount();
    const qint64 generation = client->state().loopGeneration;

    signedIn = QStringLiteral("user-b");
    client->syncAccount();
    EXPECT_EQ(client->state().account, QStringLiteral("user-b"));
    EXPECT_EQ(client->state().cursor, cursorOfB);
    EXPECT_EQ(client->state().accountSession, 2);
    EXPECT_EQ(client->state().loopGeneration, generation + 1);
}

TEST_F(ChangeFeedClientTest, SignOutDropsThePositionAndSavesNothing)
{
    savedCursors.insert(QStringLiteral("user-a"), cursorOfB);
    client->syncAccount();
    signedIn.reset();
    client->syncAccount();
    EXPECT_EQ(client->state().account, std::nullopt);
    EXPECT_EQ(client->state().cursor, std::nullopt);
    EXPECT_EQ(client->state().persistedCursor, std::nullopt);
    // Signing out counts as a change of account too: 1 for user-a, then 2 for nobody.
    EXPECT_EQ(client->state().accountSession, 2);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(ChangeFeedClientTest, StopLoopEndsTheReadAndRaisesTheGeneration)
{
    client->stopLoop();
    // Stopping again still counts, though no loop was started: two calls bring the generation to
    // 2.
    client->stopLoop();
    EXPECT_EQ(client->state().loopGeneration, 2);
    EXPECT_EQ(client->state().readToken, std::nullopt);
}
