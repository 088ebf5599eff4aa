/*
 * Checks that command actions convert to and from their exact raw texts, and which actions a
 * due-date change calls for.
 */
#include "models/tasks/TaskCommandAction.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using A = TaskCommandAction;

TEST(TaskCommandAction, ReadsExactlyItsRawValues)
{
    // The loop takes its texts from the table itself, so it only proves the round trip; the
    // literal below it pins one actual spelling.
    for (const auto &entry : rawValues(A{}))
        EXPECT_EQ(json::fromRawValue<A>(QString::fromLatin1(entry.raw)), entry.value);
    EXPECT_EQ(json::rawValue(A::removeReminder), QLatin1String("removeReminder"));
    for (const char *other : {"", "PinToday", "pintoday", " pinToday", "pin_today"})
        EXPECT_EQ(json::fromRawValue<A>(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(TaskCommandAction, DueActionsFollowTheFlags)
{
    struct Case
    {
        bool remind;
        bool remove;
        bool isDone;
        QList<A> expected;
    };
    // A done task gets no actions whatever the flags say. Otherwise setting the date comes first,
    // then the reminder, then the removal, and the lists compare in that order.
    const Case cases[] = {
        {true, true, true, {}},
        {false, false, true, {}},
        {false, false, false, {A::setDueDate}},
        {true, false, false, {A::setDueDate, A::remindAtDue}},
        {false, true, false, {A::setDueDate, A::removeReminder}},
        {true, true, false, {A::setDueDate, A::remindAtDue, A::removeReminder}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dueActions(c.remind, c.remove, c.isDone), c.expected) << c.remind << c.remove << c.isDone;
}

} // namespace
} // namespace quorell
