/*
 * Exercises the bus with small payload structs: each test registers lambdas for a payload type on
 * a QObject context, posts a value and reads what the lambdas left in captured locals. Since post
 * runs the observers before it returns, the locals are checked straight after it and no event loop
 * is needed. The static assertions settle at compile time which types can be posted.
 */
#include "base/notify/NotificationBus.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace quorell;

namespace {

struct TasksDidChange
{
    static constexpr QLatin1StringView name{"tasksDidChange"};
    QString wyrleId;
};

struct ThreadListShouldRefresh
{
    static constexpr QLatin1StringView name{"threadListShouldRefresh"};
    QString wyrleId;
    bool committed = false;
};

// Not a notification: no name, so the bus takes none of it.
struct UnnamedPayload
{
    int value = 0;
};

} // namespace

static_assert(Notification<TasksDidChange>);
static_assert(!Notification<UnnamedPayload>);
static_assert(!Notification<QString>);

TEST(NotificationBus, PostDeliversAtOnceToObserversOfThatTypeInTheOrderTheyObserved)
{
    NotificationBus bus;
    QObject context;
    QStringList calls;
    ThreadListShouldRefresh received;
    bus.observe<ThreadListShouldRefresh>(&context, [&](const ThreadListShouldRefresh &n) {
        calls << QStringLiteral("first");
        received = n;
    });
    // Shares the context but not the payload type. If delivery went by context, "other" would turn
    // up in calls.
    bus.observe<TasksDidChange>(&context, [&](const TasksDidChange &) { calls << QStringLiteral("other"); });
    bus.observe<ThreadListShouldRefresh>(&context,
        [&](const ThreadListShouldRefresh &) { calls << QStringLiteral("second"); });

    bus.post(ThreadListShouldRefresh{.wyrleId = QStringLiteral("w1"), .committed = true});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(received.wyrleId, QStringLiteral("w1"));
    EXPECT_TRUE(received.committed);
}

TEST(NotificationBus, ObservationEndsWithItsContextOrItsConnection)
{
    NotificationBus bus;
    auto shortLived = std::make_unique<QObject>();
    QObject longLived;
    int shortCalls = 0;
    int cutCalls = 0;
    bus.observe<TasksDidChange>(shortLived.get(), [&](const TasksDidChange &) { ++shortCalls; });
    const auto cut = bus.observe<TasksDidChange>(&longLived, [&](const TasksDidChange &) { ++cutCalls; });

    bus.post(TasksDidChange{});
    // One observation ends with its context, the other through its connection while longLived
    // stays alive. Both counters must keep the 1 from the first post.
    shortLived.reset();
    QObject::disconnect(cut);
    bus.post(TasksDidChange{});
    EXPECT_EQ(shortCalls, 1);
    EXPECT_EQ(cutCalls, 1);
}

TEST(NotificationBus, AThrowingObserverDoesNotStopTheOthers)
{
    NotificationBus bus;
    QObject context;
    bool laterCalled = false;
    // Registered first on purpose: observers run in the order they observed, so the exception
    // comes before the later one has had its turn.
    bus.observe<TasksDidChange>(&context, [](const TasksDidChange &) { throw std::runtime_error("observer failed"); });
    bus.observe<TasksDidChange>(&context, [&](const TasksDidChange &) { laterCalled = true; });
    EXPECT_NO_THROW(bus.post(TasksDidChange{}));
    EXPECT_TRUE(laterCalled);
}
