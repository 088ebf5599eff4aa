/*
 * Checks how a task's pin is classified from its period, its state and its expiry at a given
 * moment. The moment is passed in, so the results do not depend on the clock. A task with a
 * finished status gives none whatever its pin says.
 */
#include "viewmodels/tasks/TaskPinClassification.h"

#include "models/tasks/TaskItem.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;

TEST(TaskPinClassification, APinShowsByItsPeriodStateAndExpiry)
{
    using C = TaskPinClassification;
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());
    struct Case
    {
        const char *name;
        std::optional<QString> status;
        std::optional<TaskPinPeriod> period;
        TaskPinState state;
        qint64 expiresInSeconds;
        C expected;
    };
    // An expiry equal to the given moment already counts as run out, as the rows with 0 seconds
    // show. A day pin that has run out or was put up for review becomes review, while a week pin
    // in the same position becomes none and is not offered again.
    const Case cases[] = {
        {"no pin", std::nullopt, std::nullopt, TaskPinState::active, 60, C::none},
        {"day pin", std::nullopt, TaskPinPeriod::today, TaskPinState::active, 60, C::today},
        {"day pin expiring now", std::nullopt, TaskPinPeriod::today, TaskPinState::active, 0, C::review},
        {"day pin run out", std::nullopt, TaskPinPeriod::today, TaskPinState::active, -60, C::review},
        {"day pin put up for review", std::nullopt, TaskPinPeriod::today, TaskPinState::review, 60, C::review},
        {"week pin", std::nullopt, TaskPinPeriod::week, TaskPinState::active, 60, C::week},
        {"week pin expiring now", std::nullopt, TaskPinPeriod::week, TaskPinState::active, 0, C::none},
        {"week pin put up for review", std::nullopt, TaskPinPeriod::week, TaskPinState::review, 60, C::none},
        {"done", u"done"_qs, TaskPinPeriod::today, TaskPinState::active, 60, C::none},
        {"closed", u"closed"_qs, TaskPinPeriod::today, TaskPinState::review, 60, C::none},
        {"Done is not finished", u"Done"_qs, TaskPinPeriod::today, TaskPinState::active, 60, C::today},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task{.id = u"t"_qs, .status = c.status};
        // A row without a period gets no pin at all, so its state and expiry play no part.
        if (c.period)
            task.pin = TaskPin{.taskId = u"t"_qs,
                .period = *c.period,
                .expiresAt = at.addSecs(c.expiresInSeconds),
                .state = c.state};
        EXPECT_EQ(classifyPin(task, at), c.expected);
    }
}
