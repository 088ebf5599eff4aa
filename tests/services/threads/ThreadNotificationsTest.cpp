/*
 * Checks the small helper functions that read the thread and wyrle notifications: which flags
 * count as set, and whether a notification concerns a given wyrle. The notifications are plain
 * values built in place, so no bus is involved. What must not be possible, asking one without a
 * wyrle, is checked at compile time.
 */
#include "services/threads/ThreadNotifications.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorell;

namespace {

// clang-format off
template <typename N>
concept AsksForWyrle = requires(const N &notification, const QString &wyrleId) {
    // Satisfied when this call compiles for N; it is not evaluated.
    matchesWyrle(notification, wyrleId);
};
// clang-format on

} // namespace

// A sender that leaves a flag out must read the same as one that says false, so a refresh does not
// pass for committed by omission.
TEST(ThreadNotifications, FlagsLeftOutReadFalse)
{
    EXPECT_FALSE(isCommitted(ThreadListShouldRefresh{.wyrleId = QStringLiteral("w1")}));
    EXPECT_FALSE(
        isCommitted(ThreadListShouldRefresh{.wyrleId = QStringLiteral("w1"), .threadId = QStringLiteral("t1")}));
    EXPECT_TRUE(isCommitted(ThreadListShouldRefresh{.wyrleId = QStringLiteral("w1"), .committed = true}));

    EXPECT_FALSE(wyrleListLoaded(DidUpdateWyrle{}));
    EXPECT_TRUE(wyrleListLoaded(DidUpdateWyrle{.wyrleListLoaded = true}));
}

// Ids must be equal including case, so "W1" does not match "w1". A notification without a wyrle
// matches nothing, not even an empty id, so "not known" is not mistaken for an id.
TEST(ThreadNotifications, MatchesWyrleOnlyWhenOneIsNamed)
{
    const QString w1 = QStringLiteral("w1");
    struct Case
    {
        const char *name;
        bool matches;
        bool expected;
    };
    // The matches are worked out while the table is built, since the notifications differ in type;
    // the loop merely compares the results.
    const std::vector<Case> cases{
        {"list, same wyrle", matchesWyrle(ThreadListShouldRefresh{.wyrleId = w1}, w1), true},
        {"list, other wyrle", matchesWyrle(ThreadListShouldRefresh{.wyrleId = QStringLiteral("w2")}, w1), false},
        {"list, ids differ in case", matchesWyrle(ThreadListShouldRefresh{.wyrleId = QStringLiteral("W1")}, w1), false},
        {"messages, wyrle known",
            matchesWyrle(ThreadMessagesShouldRefresh{.threadId = QStringLiteral("t1"), .wyrleId = w1}, w1), true},
        {"messages, wyrle not known", matchesWyrle(ThreadMessagesShouldRefresh{.threadId = QStringLiteral("t1")}, w1),
            false},
        {"messages, no wyrle never matches the empty id",
            matchesWyrle(ThreadMessagesShouldRefresh{.threadId = QStringLiteral("t1")}, QString()), false},
        {"archived", matchesWyrle(ArchivedThreadsShouldRefresh{.wyrleId = w1}, w1), true},
        {"membership", matchesWyrle(WyrleMembershipDidChange{.wyrleId = w1}, w1), true},
        {"deleted wyrle", matchesWyrle(DidDeleteWyrle{.firebaseUserId = QStringLiteral("u1"), .wyrleId = w1}, w1),
            true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.matches, c.expected) << c.name;

    // A notification that carries no wyrle cannot be asked.
    static_assert(!AsksForWyrle<DidDeleteThread> && !AsksForWyrle<DidUpdateWyrle>);
}
