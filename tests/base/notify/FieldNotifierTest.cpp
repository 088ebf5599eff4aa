/*
 * Drives a NotifiedState through its setters and checks which signal follows and when: changed at
 * once for one field, changedFields with a set after the event loop turns, or changedHeld with a
 * set when a hold ends. The first two are collected by record() into a Told, while the hold test
 * and the destroyed-owner test connect their own lambdas. Collected lists are not cleared between
 * steps, so each expectation covers everything told since the test began. Batched deliveries show
 * up only after pumpEvents().
 */
#include "base/notify/FieldNotifier.h"

#include "tests/base/notify/NotifiedState.h"
#include "tests/support/Async.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

using Field = NotifiedState::Field;

struct Told
{
    QList<Field> each;
    QList<FieldSet<Field>> batches;
};

// The lambdas keep told by reference and name no receiver object, so the connections last as long
// as state does and told must still exist whenever a signal is emitted.
void record(NotifiedState &state, Told &told)
{
    QObject::connect(&state, &NotifiedState::changed, [&told](Field field) { told.each << field; });
    QObject::connect(&state, &NotifiedState::changedFields,
        [&told](FieldSet<Field> fields) { told.batches << fields; });
}

} // namespace

TEST(FieldNotifier, AFieldIsToldAtOnceAndOnlyWhenItsValueChanges)
{
    NotifiedState state;
    Told told;
    record(state, told);

    state.setTitle(QStringLiteral("a"));
    EXPECT_EQ(told.each, QList<Field>{Field::title});
    state.setTitle(QStringLiteral("a"));
    EXPECT_EQ(told.each, QList<Field>{Field::title});
    state.setTitle(QStringLiteral("b"));
    EXPECT_EQ(told.each, (QList<Field>{Field::title, Field::title}));

    // Without a value equality every write is a change.
    state.setOpaque({});
    state.setOpaque({});
    EXPECT_EQ(told.each, (QList<Field>{Field::title, Field::title, Field::noEquality, Field::noEquality}));
    EXPECT_TRUE(told.batches.isEmpty());
}

TEST(FieldNotifier, AnOptionalComparesWithWhatItIsGivenNulloptAmongThem)
{
    NotifiedState state;
    Told told;
    record(state, told);

    state.clearNote();
    EXPECT_TRUE(told.each.isEmpty()) << "an empty note cleared again";
    state.setNote(QStringLiteral("n"));
    state.setNote(QStringLiteral("n"));
    EXPECT_EQ(told.each, QList<Field>{Field::note});
    state.clearNote();
    state.clearNote();
    // Four calls give two entries: the first set and the first clear change the value, while each
    // repeat compares equal.
    EXPECT_EQ(told.each, (QList<Field>{Field::note, Field::note}));
}

TEST(FieldNotifier, BatchedFieldsAreToldOncePerTurnOfTheEventLoop)
{
    NotifiedState state;
    Told told;
    record(state, told);

    state.setCount(1);
    state.setCount(2);
    state.setTitleBatched(QStringLiteral("t"));
    // The count is already 2 here, so this write changes nothing; the writes of 1 and 2 share one
    // entry in the set.
    state.setCount(2);
    EXPECT_TRUE(told.batches.isEmpty()) << "a batch waits for the event loop";
    pumpEvents();
    ASSERT_EQ(told.batches.size(), 1);
    EXPECT_EQ(told.batches.first(), (FieldSet<Field>{Field::count, Field::title}));
    EXPECT_FALSE(told.batches.first().contains(Field::noEquality));

    state.setCount(2);
    pumpEvents();
    EXPECT_EQ(told.batches.size(), 1) << "an unchanged value tells nothing";
    state.setCount(3);
    pumpEvents();
    ASSERT_EQ(told.batches.size(), 2);
    // Title was told in the first batch and must not be carried over into this one.
    EXPECT_EQ(told.batches.last(), FieldSet<Field>{Field::count});
    EXPECT_TRUE(told.each.isEmpty());
}

TEST(FieldNotifier, ABatchOfAnOwnerThatWentIsDropped)
{
    auto state = std::make_unique<NotifiedState>();
    int batches = 0;
    QObject::connect(state.get(), &NotifiedState::changedFields, [&batches](FieldSet<Field>) { ++batches; });
    state->setCount(1);
    // The owner goes while its batch is still pending; pumping afterwards gives a late delivery
    // the chance to show up in the counter.
    state.reset();
    pumpEvents();
    EXPECT_EQ(batches, 0);
}

TEST(FieldNotifier, HeldFieldsAreToldOnceWhenTheOutermostHoldEnds)
{
    NotifiedState state;
    QList<FieldSet<Field>> held;
    QObject::connect(&state, &NotifiedState::changedHeld, [&held](FieldSet<Field> fields) { held << fields; });

    state.setCountHeld(1);
    EXPECT_EQ(held, QList<FieldSet<Field>>{FieldSet<Field>{Field::count}}) << "without a hold a field goes at once";

    {
        const auto outer = state.hold();
        state.setTitleHeld(QStringLiteral("a"));
        {
            const auto inner = state.hold();
            state.setCountHeld(2);
            state.setTitleHeld(QStringLiteral("b"));
        }
        // The one entry is still the write of 1 made before any hold.
        EXPECT_EQ(held.size(), 1) << "a nested hold delivers nothing of its own";
        state.setCountHeld(3);
    }
    ASSERT_EQ(held.size(), 2);
    // Count went from 1 through 2 to 3 and title from "a" to "b", yet each field appears once in a
    // single set.
    EXPECT_EQ(held.last(), (FieldSet<Field>{Field::count, Field::title}));

    {
        const auto unchanged = state.hold();
        state.setCountHeld(3);
    }
    EXPECT_EQ(held.size(), 2) << "a hold in which nothing changed tells nothing";
    pumpEvents();
    EXPECT_EQ(held.size(), 2) << "nothing waits for the event loop";
}
