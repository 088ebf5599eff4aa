/*
 * Tests the run that brings a chat to the turn named by a handoff, using a clock the tests advance
 * by hand. The part is built over the fixture's view model, and its lambdas read and write the
 * fixture's fields. A test steers a run through `pending`, `loadedRoles` and
 * `turnKnownFromRestore`, then reads the outcome from `restores`, `roleLoads`, `jumps` and the
 * view model's session error. Setting `pending` starts nothing by itself: the test then calls
 * followHandoffNavigation(), pumps the events, and advances the clock for further looks.
 */
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "tests/viewmodels/thread/ThreadTimelineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

// The part over the session thread. The server knows the destination turn
// from the restore numbered `turnKnownFromRestore` on (0: never); every
// restore is written down with its agent.
class EnhancedChatJumpToTurnTest : public ThreadTimelineFixture
{
protected:
    void SetUp() override
    {
        ThreadTimelineFixture::SetUp();
        // The same id as intentFor()'s default role, so a run finds its agent on the screen unless
        // a test names another.
        roles = {Role{.id = QStringLiteral("agent-1"), .name = QStringLiteral("Ada")}};
    }

    void TearDown() override
    {
        // The part was built over the view model and its lambdas capture this fixture, so it goes
        // before the base fixture is torn down.
        part.reset();
        ThreadTimelineFixture::TearDown();
    }

    // Replaces any earlier part, so a reference from a previous call is dead afterwards. The
    // account id is taken once, here: a later change of `firebaseUserId` reaches only a part made
    // after it.
    EnhancedChatJumpToTurn &partOver(ChatViewModel &model)
    {
        part = std::make_unique<EnhancedChatJumpToTurn>(model,
            EnhancedChatJumpToTurn::Dependencies{
                .accountId = firebaseUserId.value_or(QString()),
                .restoreTurn = [this](QString turnId, QString uid, std::optional<QString> agentId,
                                   QList<Role> agents) -> QCoro::Task<void> {
                    QStringList names;
                    for (const Role &agent : agents)
                        names << agent.id;
                    // One line per restore: turn, account, chosen agent or `-` for none, then the
                    // ids of the agents handed along, as in `<turn> uid-1 agent-1 [agent-1]`.
                    restores << QStringLiteral("%1 %2 %3 [%4]")
                                    .arg(turnId, uid, agentId.value_or(QStringLiteral("-")), names.join(u','));
                    // The count includes the restore just written. With 2, the first call leaves
                    // the turn unknown (1 < 2) and the second makes it active.
                    if (turnKnownFromRestore > 0 && restores.size() >= turnKnownFromRestore)
                        activeTurns = {runningTurn(turnId)};
                    co_return;
                },
                .loadRoles = [this](QString wyrleId) -> QCoro::Task<QList<Role>> {
                    roleLoads << wyrleId;
                    // No value stands for a load that fails; an empty list is a load that worked
                    // and found no agents.
                    if (!loadedRoles)
                        throw std::runtime_error("offline");
                    co_return *loadedRoles;
                },
                .localStreamStatuses = [] { return QList<SystemStatusCardViewModel>(); },
                .pendingHandoffNavigation = [this] { return pending; },
                .consumePendingHandoffNavigation = [this](QString threadId,
                                                       QString turnId) -> std::optional<AssetHandoffNavigationIntent> {
                    // Both ids must still match, so a run for an older turn cannot take the intent
                    // of a newer one.
                    if (!pending || pending->threadId != threadId || pending->turnId != turnId)
                        return std::nullopt;
                    return std::exchange(pending, std::nullopt);
                },
            },
            clock);
        QObject::connect(part.get(), &EnhancedChatJumpToTurn::scrollRequested,
            [this](const ScrollTarget &target) { jumps.append(target); });
        return *part;
    }

    AssetHandoffNavigationIntent intentFor(const QString &turnId, const QString &roleId = QStringLiteral("agent-1"))
    {
        return {.firebaseUserID = QStringLiteral("uid-1"),
            .threadId = sessionThread,
            .turnId = turnId,
            .roleId = roleId};
    }

    // The centred jump to the turn's status line.
    ScrollTarget jumpToStatusLineOf(const QString &turnId) const
    {
        // The id is read from the view model's own entries, so this has to be called once the turn
        // has reached the timeline. Otherwise the test fails and the target comes back empty.
        for (const ChatTimelineEntry &entry : vm->timelineEntries({})) {
            if (const auto *line = entry.as<TurnStatusLineViewModel>(); line && line->turnId == turnId)
                return {line->id, ScrollAnchor::center};
        }
        ADD_FAILURE() << "no status line of " << turnId.toStdString();
        return {};
    }

    // Lets the run take its next look.
    void waitBetweenLooks()
    {
        clock.advance(EnhancedChatJumpToTurn::lookInterval);
        pumpEvents();
    }

    std::unique_ptr<EnhancedChatJumpToTurn> part;
    std::optional<AssetHandoffNavigationIntent> pending;
    std::optional<QList<Role>> loadedRoles;
    int turnKnownFromRestore = 0;
    QStringList restores;
    QStringList roleLoads;
    QList<ScrollTarget> jumps;
};

TEST_F(EnhancedChatJumpToTurnTest, TheKeyNamesAPendingNavigationIntoThisThreadOnly)
{
    AssetHandoffNavigationIntent intent = intentFor(QStringLiteral("turn-9"));
    EXPECT_EQ(EnhancedChatJumpToTurn::handoffNavigationKey(sessionThread, intent),
        sessionThread + QStringLiteral(":turn-9"));
    EXPECT_EQ(EnhancedChatJumpToTurn::handoffNavigationKey(sessionThread, std::nullopt),
        QStringLiteral("none:") + sessionThread);
    // An intent into another thread gives the same key as no intent at all.
    intent.threadId = QStringLiteral("other-thread");
    EXPECT_EQ(EnhancedChatJumpToTurn::handoffNavigationKey(sessionThread, intent),
        QStringLiteral("none:") + sessionThread);
}

TEST_F(EnhancedChatJumpToTurnTest, TheTurnFoundAtTheSecondLookIsCentredAndTheNavigationCleared)
{
    EnhancedChatJumpToTurn &jump = partOver(makeViewModel());
    // The first look finds nothing and the second does, so the run needs exactly one wait.
    turnKnownFromRestore = 2;
    pending = intentFor(sessionTurnB);

    jump.followHandoffNavigation();
    pumpEvents();
    EXPECT_EQ(restores.size(), 1);
    EXPECT_TRUE(jumps.isEmpty());
    waitBetweenLooks();

    // Two equal lines: the second look asks again with the same account and agent.
    EXPECT_EQ(restores, QStringList(2, sessionTurnB + QStringLiteral(" uid-1 agent-1 [agent-1]")));
    EXPECT_EQ(jumps, QList<ScrollTarget>{jumpToStatusLineOf(sessionTurnB)});
    EXPECT_EQ(pending, std::nullopt);
    EXPECT_TRUE(roleLoads.isEmpty()) << "the agent was among the screen's";
    EXPECT_EQ(vm->streamSessionError(), std::nullopt);
}

TEST_F(EnhancedChatJumpToTurnTest, ATurnNeverFoundEndsAfterThreeLooksWithTheMessage)
{
    EnhancedChatJumpToTurn &jump = partOver(makeViewModel());
    pending = intentFor(sessionTurnB);

    jump.followHandoffNavigation();
    pumpEvents();
    // The first look came with the pump above. Three looks need only two waits, so a fourth one
    // would show up in the count after the last wait.
    waitBetweenLooks();
    waitBetweenLooks();
    waitBetweenLooks();

    EXPECT_EQ(restores.size(), EnhancedChatJumpToTurn::maximumLooks);
    EXPECT_TRUE(jumps.isEmpty());
    // Giving up takes the navigation as well, so it does not stay pending.
    EXPECT_EQ(pending, std::nullopt);
    EXPECT_EQ(vm->streamSessionError(), QStringLiteral("Could not open the destination turn. Refresh and try again."));
}

TEST_F(EnhancedChatJumpToTurnTest, ANavigationThatChangesWhileWaitingEndsTheRunSilently)
{
    EnhancedChatJumpToTurn &jump = partOver(makeViewModel());
    pending = intentFor(sessionTurnA);
    jump.followHandoffNavigation();
    pumpEvents();
    ASSERT_EQ(restores.size(), 1);

    // Something else cleared it: nothing more, no message.
    pending.reset();
    waitBetweenLooks();
    waitBetweenLooks();
    // Still the one restore from before the wait: the run ends when the navigation it follows is
    // no longer pending.
    EXPECT_EQ(restores.size(), 1);
    EXPECT_EQ(vm->streamSessionError(), std::nullopt);

    // A new navigation for another turn: the new run opens it.
    turnKnownFromRestore = 2;
    // `restores` already holds one line, so the new run's first restore is number 2 and finds its
    // turn without a wait.
    pending = intentFor(sessionTurnB);
    jump.followHandoffNavigation();
    pumpEvents();
    EXPECT_EQ(restores.last(), sessionTurnB + QStringLiteral(" uid-1 agent-1 [agent-1]"));
    EXPECT_EQ(jumps, QList<ScrollTarget>{jumpToStatusLineOf(sessionTurnB)});
    EXPECT_EQ(pending, std::nullopt);
}

TEST_F(EnhancedChatJumpToTurnTest, ANewNavigationCancelsTheWaitingRunWithoutClearingAnything)
{
    EnhancedChatJumpToTurn &jump = partOver(makeViewModel());
    pending = intentFor(sessionTurnA);
    jump.followHandoffNavigation();
    pumpEvents();

    turnKnownFromRestore = 2;
    // Replaced while the run for the first turn is still waiting between its looks. As above, one
    // restore is already recorded, so this turn is known at its first look.
    pending = intentFor(sessionTurnB);
    jump.followHandoffNavigation();
    pumpEvents();
    // Two more intervals, enough for the earlier run to look again if it were still going.
    waitBetweenLooks();
    waitBetweenLooks();

    EXPECT_EQ(restores.filter(sessionTurnA).size(), 1) << "the earlier run took no second look";
    EXPECT_EQ(jumps, QList<ScrollTarget>{jumpToStatusLineOf(sessionTurnB)});
    EXPECT_EQ(vm->streamSessionError(), std::nullopt);
}

TEST_F(EnhancedChatJumpToTurnTest, TheDestinationAgentIsMatchedIgnoringCaseOrLoaded)
{
    const struct
    {
        const char *name;
        QString roleId;
        // What the role load answers; nullopt makes it fail.
        std::optional<QList<Role>> loaded;
        // The loads expected. An empty list means the screen's agents were enough.
        QStringList roleLoads;
        // The end of the restore line. A matched agent goes out in its own spelling, so `AGENT-1`
        // becomes `agent-1`; an unmatched one keeps the intent's id and comes with an empty agent
        // list.
        QString restored;
    } cases[] = {
        {"an upper-case id of a screen agent", QStringLiteral("AGENT-1"), std::nullopt, {},
            QStringLiteral("agent-1 [agent-1]")},
        {"an agent found among the loaded ones", QStringLiteral("agent-2"),
            QList<Role>{Role{.id = QStringLiteral("Agent-2")}}, {QStringLiteral("wyrle-1")},
            QStringLiteral("Agent-2 [Agent-2]")},
        {"an agent the load does not know", QStringLiteral("agent-3"), QList<Role>{}, {QStringLiteral("wyrle-1")},
            QStringLiteral("agent-3 []")},
        {"a failed load", QStringLiteral("agent-3"), std::nullopt, {QStringLiteral("wyrle-1")},
            QStringLiteral("agent-3 []")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The part goes before its view model. The records and active turns are emptied too, or
        // one case's restores would count in the next.
        part.reset();
        vm.reset();
        restores.clear();
        roleLoads.clear();
        activeTurns.clear();
        loadedRoles = c.loaded;
        turnKnownFromRestore = 1;
        EnhancedChatJumpToTurn &jump = partOver(makeViewModel());
        pending = intentFor(sessionTurnB, c.roleId);

        jump.followHandoffNavigation();
        pumpEvents();

        EXPECT_EQ(roleLoads, c.roleLoads);
        EXPECT_EQ(restores, QStringList{sessionTurnB + QStringLiteral(" uid-1 ") + c.restored});
    }
}

TEST_F(EnhancedChatJumpToTurnTest, AHandoffRowOpensItsTurnOnceAndOnlyWhenSignedIn)
{
    ChatViewModel &model = makeViewModel();
    // Signed out before partOver() is called, since that is when the account is taken.
    firebaseUserId.reset();
    partOver(model).openTurn(sessionTurnB);
    pumpEvents();
    EXPECT_TRUE(restores.isEmpty()) << "signed out";

    firebaseUserId = QStringLiteral("uid-1");
    // A second part, because the first one keeps its empty account.
    EnhancedChatJumpToTurn &jump = partOver(model);
    jump.openTurn(sessionTurnB);
    pumpEvents();
    clock.advance(5s);
    pumpEvents();
    // openTurn() names no agent, hence `-` and an empty list although the screen has one.
    EXPECT_EQ(restores, QStringList{sessionTurnB + QStringLiteral(" uid-1 - []")});
    EXPECT_TRUE(jumps.isEmpty()) << "not found, and no retry";

    // One restore is already recorded, so the next makes the count 2, which satisfies 2 >= 1 and
    // finds the turn.
    turnKnownFromRestore = 1;
    jump.openTurn(sessionTurnB);
    pumpEvents();
    EXPECT_EQ(jumps, QList<ScrollTarget>{jumpToStatusLineOf(sessionTurnB)});
}

} // namespace
} // namespace quorell::test
