#include "base/notify/NotificationBus.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {
const QString kTasksDidChange = QStringLiteral("tasksDidChange");
const QString kThreadListShouldRefresh = QStringLiteral("threadListShouldRefresh");
} // namespace

TEST(NotificationBus, PostDeliversAtOnceToObserversOfThatNameInTheOrderTheyObserved)
{
    NotificationBus bus;
    QObject context;
    QStringList calls;
    QVariantMap received;
    bus.observe(kTasksDidChange, &context, [&](const QVariantMap &payload) {
        calls << QStringLiteral("first");
        received = payload;
    });
    bus.observe(kThreadListShouldRefresh, &context, [&](const QVariantMap &) { calls << QStringLiteral("other"); });
    bus.observe(kTasksDidChange, &context, [&](const QVariantMap &) { calls << QStringLiteral("second"); });

    bus.post(kTasksDidChange, {{QStringLiteral("wyrleId"), QStringLiteral("w1")}});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(received.value(QStringLiteral("wyrleId")).toString(), QStringLiteral("w1"));
}

TEST(NotificationBus, ObservationEndsWithItsContextOrItsConnection)
{
    NotificationBus bus;
    auto shortLived = std::make_unique<QObject>();
    QObject longLived;
    int shortCalls = 0;
    int cutCalls = 0;
    bus.observe(kTasksDidChange, shortLived.get(), [&](const QVariantMap &) { ++shortCalls; });
    const auto cut = bus.observe(kTasksDidChange, &longLived, [&](const QVariantMap &) { ++cutCalls; });

    bus.post(kTasksDidChange);
    shortLived.reset();
    QObject::disconnect(cut);
    bus.post(kTasksDidChange);
    EXPECT_EQ(shortCalls, 1);
    EXPECT_EQ(cutCalls, 1);
}

TEST(NotificationBus, AThrowingObserverDoesNotStopTheOthers)
{
    NotificationBus bus;
    QObject context;
    bool laterCalled = false;
    bus.observe(kTasksDidChange, &context, [](const QVariantMap &) { throw std::runtime_error("observer failed"); });
    bus.observe(kTasksDidChange, &context, [&](const QVariantMap &) { laterCalled = true; });
    EXPECT_NO_THROW(bus.post(kTasksDidChange));
    EXPECT_TRUE(laterCalled);
}
