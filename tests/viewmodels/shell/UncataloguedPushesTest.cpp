/*
 * Checks a list of object tokens held by weak reference. Registering adds a token once, in order
 * of arrival. Destroying a token's object ends its live state at once, but its entry keeps its
 * place until a later registration prunes it or a reset empties the list. The tests therefore look
 * at the entries and at liveness separately.
 */
#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// Copies each entry without filtering, so a dead entry still in the list makes the comparison fail
// instead of going unnoticed.
QList<QObject *> liveTokens(const UncataloguedPushes &pushes)
{
    QList<QObject *> tokens;
    for (const UncataloguedPushes::Weak &entry : pushes.tokens())
        tokens.append(entry.token.data());
    return tokens;
}

TEST(UncataloguedPushes, KeepsOneEntryPerLiveTokenInOrderAndPrunesOnRegistration)
{
    UncataloguedPushes pushes;
    EXPECT_TRUE(pushes.tokens().isEmpty());
    EXPECT_FALSE(pushes.hasLiveEntry());

    auto a = std::make_unique<QObject>();
    QObject b;
    QObject c;
    pushes.registerToken(a.get());
    pushes.registerToken(&b);
    pushes.registerToken(a.get());
    EXPECT_EQ(liveTokens(pushes), (QList<QObject *>{a.get(), &b})) << "a token already there is not added again";

    a.reset();
    EXPECT_EQ(pushes.tokens().size(), 2) << "a dead entry stays until the next registration";
    // Adding c drops the dead entry of a first, so the size stays 2.
    pushes.registerToken(&c);
    EXPECT_EQ(liveTokens(pushes), (QList<QObject *>{&b, &c}));
}

TEST(UncataloguedPushes, DeadEntriesNeverCountAsLive)
{
    UncataloguedPushes pushes;
    auto popped = std::make_unique<QObject>();
    pushes.registerToken(popped.get());
    EXPECT_TRUE(pushes.hasLiveEntry());
    popped.reset();
    EXPECT_FALSE(pushes.hasLiveEntry()) << "the popped view no longer counts, pruned or not";
    EXPECT_EQ(pushes.tokens().size(), 1);
}

TEST(UncataloguedPushes, ResetEmptiesLiveAndDeadEntries)
{
    UncataloguedPushes pushes;
    QObject live;
    auto dead = std::make_unique<QObject>();
    pushes.registerToken(dead.get());
    pushes.registerToken(&live);
    dead.reset();
    pushes.reset();
    EXPECT_TRUE(pushes.tokens().isEmpty());
    EXPECT_FALSE(pushes.hasLiveEntry());
    // The live view registers anew the next time it shows.
    pushes.registerToken(&live);
    EXPECT_TRUE(pushes.hasLiveEntry());
}

} // namespace
} // namespace quorell
