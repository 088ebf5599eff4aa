// The user's place: newer-wins merge, the first batch and the remainder.

#include "models/navigation/PlaceState.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Turns a small offset into a UTC time, so stamps read as plain numbers: placeTime(11) is one
// second later than placeTime(10).
QDateTime placeTime(int seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

// The held side of the merge tests. Its stamps are 10, apart from the visit to wyrle a at 5, which
// leaves room for both older and newer incoming times.
PlaceState samplePlace()
{
    PlaceState p;
    p.wyrleOrder = PlaceState::Stamped<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}, placeTime(10)};
    p.lastWyrle = PlaceState::LastWyrle{QStringLiteral("a"), QStringLiteral("mac"), placeTime(10)};
    // An entry holds a thread id, the time of that thread and the time of the visit. The first two
    // are merged as a pair, the third on its own.
    p.wyrles.insert(QStringLiteral("a"), {QStringLiteral("t1"), placeTime(10), placeTime(5)});
    p.threadVisits.insert(QStringLiteral("t1"), placeTime(10));
    p.activitySeen = PlaceState::Stamped<QString>{QStringLiteral("sig"), placeTime(10)};
    return p;
}

} // namespace

TEST(PlaceState, MergingItselfOrEqualStampsKeepsTheHeldPlace)
{
    const PlaceState held = samplePlace();
    EXPECT_EQ(held.merging(held), held);

    // The values differ but the stamps are equal. On a tie the side that merging is called on
    // wins, so merging the same data again changes nothing.
    PlaceState incoming = held;
    incoming.wyrleOrder->value = {QStringLiteral("b")};
    incoming.lastWyrle->wyrleId = QStringLiteral("b");
    incoming.activitySeen->value = QStringLiteral("other");
    EXPECT_EQ(held.merging(incoming), held);
}

TEST(PlaceState, MergingTakesStrictlyNewerSingleFieldsWhole)
{
    const PlaceState held = samplePlace();
    PlaceState incoming;
    // At 11 against the held 10 this replaces the whole field. The missing device is taken over
    // too; filling it with the held "mac" would join that device to a wyrle it was not stored
    // with.
    incoming.lastWyrle = PlaceState::LastWyrle{QStringLiteral("b"), std::nullopt, placeTime(11)};
    // Stamp 9 loses to the held 10 although the other two fields win, because each field is
    // decided by its own stamp.
    incoming.wyrleOrder = PlaceState::Stamped<QStringList>{{QStringLiteral("b")}, placeTime(9)};
    incoming.activitySeen = PlaceState::Stamped<QString>{QStringLiteral("new"), placeTime(11)};

    const PlaceState merged = held.merging(incoming);
    EXPECT_EQ(merged.lastWyrle, incoming.lastWyrle); // device absent too
    EXPECT_EQ(merged.wyrleOrder, held.wyrleOrder);
    EXPECT_EQ(merged.activitySeen, incoming.activitySeen);
    // Entries missing from the incoming place do not delete held ones.
    EXPECT_EQ(merged.wyrles, held.wyrles);
    EXPECT_EQ(merged.threadVisits, held.threadVisits);

    PlaceState older;
    older.lastWyrle = PlaceState::LastWyrle{QStringLiteral("c"), QStringLiteral("mac"), placeTime(1)};
    EXPECT_EQ(held.merging(older), held);
}

TEST(PlaceState, MergingWyrleEntriesKeepsTheThreadPairAndTheLaterVisit)
{
    const PlaceState held = samplePlace();
    const QString a = QStringLiteral("a");
    const QString fresh = QStringLiteral("fresh");
    struct Case
    {
        const char *name;
        QString id;
        PlaceState::Wyrle incoming;
        PlaceState::Wyrle expected;
    };
    // The thread pair is compared with the held stamp 10 and the visit with 5. A thread stamp of
    // 11 without an id clears t1 and leaves the visit at 5. An id without a stamp cannot be shown
    // to be newer, so t9 is dropped.
    const Case cases[] = {
        {"visit only", a, {std::nullopt, std::nullopt, placeTime(20)},
            {QStringLiteral("t1"), placeTime(10), placeTime(20)}},
        {"older visit", a, {std::nullopt, std::nullopt, placeTime(1)}, held.wyrles.value(a)},
        {"newer thread without id", a, {std::nullopt, placeTime(11), std::nullopt},
            {std::nullopt, placeTime(11), placeTime(5)}},
        {"thread id without stamp", a, {QStringLiteral("t9"), std::nullopt, std::nullopt}, held.wyrles.value(a)},
        {"equal thread stamp", a, {QStringLiteral("t9"), placeTime(10), std::nullopt}, held.wyrles.value(a)},
        {"all absent, held", a, {}, held.wyrles.value(a)},
        {"all absent, missing", fresh, {}, {}},
    };
    for (const Case &c : cases) {
        PlaceState incoming;
        incoming.wyrles.insert(c.id, c.incoming);
        const PlaceState merged = held.merging(incoming);
        // Needed before the comparison: value() gives a default entry for a missing key, so the
        // "all absent, missing" case would pass even if nothing had been inserted.
        ASSERT_TRUE(merged.wyrles.contains(c.id)) << c.name;
        EXPECT_EQ(merged.wyrles.value(c.id), c.expected) << c.name;
        EXPECT_EQ(merged.wyrles.size(), c.id == a ? 1 : 2) << c.name;
    }
}

TEST(PlaceState, MergingThreadVisitsTakesOnlyLaterTimes)
{
    const PlaceState held = samplePlace();
    PlaceState incoming;
    incoming.threadVisits.insert(QStringLiteral("t1"), placeTime(9));
    // There is no held time for t2, so even an early 1 is added, while t1 at 9 loses to the held
    // 10.
    incoming.threadVisits.insert(QStringLiteral("t2"), placeTime(1));
    const PlaceState merged = held.merging(incoming);
    EXPECT_EQ(merged.threadVisits.value(QStringLiteral("t1")), placeTime(10));
    EXPECT_EQ(merged.threadVisits.value(QStringLiteral("t2")), placeTime(1));
    incoming.threadVisits.insert(QStringLiteral("t1"), placeTime(12));
    EXPECT_EQ(held.merging(incoming).threadVisits.value(QStringLiteral("t1")), placeTime(12));
}

TEST(PlaceState, LatestAtIsTheLaterOfThePresentTimes)
{
    // The thread time counts even when the thread id is absent.
    EXPECT_EQ((PlaceState::Wyrle{std::nullopt, placeTime(3), placeTime(2)}.latestAt()), placeTime(3));
    EXPECT_EQ((PlaceState::Wyrle{std::nullopt, std::nullopt, placeTime(2)}.latestAt()), placeTime(2));
    EXPECT_EQ((PlaceState::Wyrle{std::nullopt, placeTime(1), placeTime(2)}.latestAt()), placeTime(2));
    EXPECT_EQ(PlaceState::Wyrle{}.latestAt(), std::nullopt);
}

TEST(PlaceState, FirstBatchKeepsTheLatestHundredAndSplitsWithoutOverlap)
{
    PlaceState p = samplePlace();
    p.wyrles.clear();
    p.threadVisits.clear();
    // With both maps empty the batch is the place itself, as the single fields always go with it.
    EXPECT_EQ(p.firstBatch(), p);
    for (int i = 0; i < 150; ++i) {
        const QString id = QString::number(i);
        // The 20 newest entries carry no time at all and must sort last.
        p.wyrles.insert(id,
            i >= 130 ? PlaceState::Wyrle{} : PlaceState::Wyrle{std::nullopt, std::nullopt, placeTime(i)});
        // All 150 visits have a time, unlike the wyrles, so the two maps keep different ids. The
        // limit of 100 applies to each map separately.
        p.threadVisits.insert(id, placeTime(i));
    }
    const PlaceState batch = p.firstBatch();
    EXPECT_EQ(batch.wyrleOrder, p.wyrleOrder);
    EXPECT_EQ(batch.lastWyrle, p.lastWyrle);
    EXPECT_EQ(batch.activitySeen, p.activitySeen);
    ASSERT_EQ(batch.wyrles.size(), 100);
    ASSERT_EQ(batch.threadVisits.size(), 100);
    for (int i = 0; i < 150; ++i) {
        const QString id = QString::number(i);
        // The 130 timed ids, 0 to 129, rank before the untimed ones. Their latest hundred is 30 to
        // 129, so 0 to 29 and 130 to 149 are left for the remainder.
        EXPECT_EQ(batch.wyrles.contains(id), i >= 30 && i < 130) << i;
        EXPECT_EQ(batch.threadVisits.contains(id), i >= 50) << i;
    }

    const PlaceState rest = p.subtracting(batch);
    EXPECT_FALSE(rest.wyrleOrder || rest.lastWyrle || rest.activitySeen);
    EXPECT_EQ(rest.wyrles.size(), 50);
    EXPECT_EQ(rest.threadVisits.size(), 50);
    // The split loses nothing: merging the batch back restores the place, including the untimed
    // entries that stayed in the remainder.
    EXPECT_EQ(rest.merging(batch), p);
}

// Subtracting looks at keys and presence, not at stamps, so a held value goes even when the sent
// one differs from it.
TEST(PlaceState, SubtractingRemovesKeysWhateverTheirValues)
{
    const PlaceState held = samplePlace();
    PlaceState sent;
    sent.wyrles.insert(QStringLiteral("a"), {});
    sent.threadVisits.insert(QStringLiteral("t1"), placeTime(99));
    // This is a present field with a default value, not an absent one, and presence alone is
    // enough to remove the held signature.
    sent.activitySeen = PlaceState::Stamped<QString>{};
    const PlaceState rest = held.subtracting(sent);
    EXPECT_TRUE(rest.wyrles.isEmpty());
    EXPECT_TRUE(rest.threadVisits.isEmpty());
    EXPECT_FALSE(rest.activitySeen);
    EXPECT_EQ(rest.wyrleOrder, held.wyrleOrder);
    EXPECT_EQ(rest.lastWyrle, held.lastWyrle);
    EXPECT_EQ(held.subtracting(PlaceState{}), held);
}
