/*
 * Checks the contract between a cancellation source, its tokens and the callbacks registered on
 * them: order, single delivery, late registration, parent and child sources, and destruction
 * during delivery.
 */
#include "base/async/Cancellation.h"

#include "base/async/Cancelled.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace quorell;

TEST(Cancellation, CallbacksRunOnceInOrderAndRegistrationsUnregister)
{
    CancellationSource source;
    const auto token = source.token();
    QStringList calls;
    // The returned registration keeps the callback in place, so it is held in a variable;
    // resetting it, as done for dropped, unregisters the callback.
    auto first = token.onCancel([&] { calls << QStringLiteral("first"); });
    auto dropped = token.onCancel([&] { calls << QStringLiteral("dropped"); });
    auto second = token.onCancel([&] { calls << QStringLiteral("second"); });
    dropped.reset();

    EXPECT_FALSE(token.isCancelled());
    source.cancel();
    // A second cancel must not run the callbacks again.
    source.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_THROW(token.throwIfCancelled(), Cancelled);
}

TEST(Cancellation, LateRegistrationRunsAtOnceAndDefaultTokenNeverCancels)
{
    CancellationSource source;
    source.cancel();
    bool ran = false;
    // The source is already cancelled, so the callback runs inside onCancel itself.
    auto registration = source.token().onCancel([&] { ran = true; });
    EXPECT_TRUE(ran);

    const CancellationToken never;
    EXPECT_FALSE(never.canBeCancelled());
    EXPECT_NO_THROW(never.throwIfCancelled());
}

TEST(Cancellation, ChildSourceFollowsParentButNotTheOtherWay)
{
    CancellationSource parent;
    CancellationSource child(parent.token());
    child.cancel();
    EXPECT_FALSE(parent.isCancelled());

    CancellationSource child2(parent.token());
    parent.cancel();
    EXPECT_TRUE(child2.isCancelled());
}

TEST(Cancellation, CallbackMayDestroyItsSource)
{
    auto source = std::make_unique<CancellationSource>();
    bool ran = false;
    // Frees the source while its cancel() is still on the stack. The second callback must run all
    // the same, so delivery may not depend on the source still existing.
    auto first = source->token().onCancel([&] { source.reset(); });
    auto second = source->token().onCancel([&] { ran = true; });
    source->cancel();
    EXPECT_TRUE(ran);
}
