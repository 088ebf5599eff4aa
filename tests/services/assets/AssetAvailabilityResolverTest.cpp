// Whether an asset's content opens here: the rule's rows, and how often the
// account key is asked for.

#include "services/assets/AssetAvailabilityResolver.h"

#include "models/assets/Asset.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Checks how custody, encV, the reconciliation status and the presence of a key decide whether an
// asset is readable, and which reason is given when it is locked. One test runs the static rule
// over a table; the others give a resolver a key lookup and count its calls or make it throw. This
// helper builds their assets, with a reconciliation status that blocks nothing unless a row names
// another.
Asset resolverTestAsset(const char *id, AssetCustody custody, std::optional<qint64> encV,
    const char *reconciliation = "not_required")
{
    Asset asset;
    asset.id = QLatin1String(id);
    asset.setCustody(custody);
    asset.encV = encV;
    asset.reconciliationStatus = AssetReconciliationStatus{QLatin1String(reconciliation)};
    return asset;
}

} // namespace

TEST(AssetAvailabilityResolver, Rule)
{
    using C = AssetCustody;
    using R = AssetLockReason;
    const auto readable = AssetAvailability::readable();
    const auto locked = [](R r) { return AssetAvailability::locked(r); };
    struct Case
    {
        const char *name;
        Asset asset;
        bool key;
        AssetAvailability expected;
    };
    // The versions that open depend on the custody: server-readable assets take 4 but not 1, while
    // server-blind ones take 1 or 3 with a key and refuse 0 and 4. Without a version both open
    // with no key, but unknown custody stays locked. For a blind asset at 2 the status is matched
    // by exact spelling, so "Pending" and "" both end as automationGrantExpired.
    const Case cases[] = {
        {"unknown custody, no version", resolverTestAsset("a", C::unknown, std::nullopt), true,
            locked(R::unsupportedScheme)},
        {"blind, no version, no key", resolverTestAsset("a", C::serverBlind, std::nullopt), false, readable},
        {"readable, no version", resolverTestAsset("a", C::serverReadable, std::nullopt), false, readable},
        {"readable, 4, no key", resolverTestAsset("a", C::serverReadable, 4), false, readable},
        {"readable, 1", resolverTestAsset("a", C::serverReadable, 1), true, locked(R::unsupportedScheme)},
        {"blind, 4", resolverTestAsset("a", C::serverBlind, 4), true, locked(R::unsupportedScheme)},
        {"blind, 0", resolverTestAsset("a", C::serverBlind, 0), true, locked(R::unsupportedScheme)},
        {"blind, 2 pending", resolverTestAsset("a", C::serverBlind, 2, "pending"), true,
            locked(R::automationReconciliationPending)},
        {"blind, 2 failed", resolverTestAsset("a", C::serverBlind, 2, "failed"), true,
            locked(R::automationReconciliationFailed)},
        {"blind, 2 Pending", resolverTestAsset("a", C::serverBlind, 2, "Pending"), true,
            locked(R::automationGrantExpired)},
        {"blind, 2 empty", resolverTestAsset("a", C::serverBlind, 2, ""), true, locked(R::automationGrantExpired)},
        {"blind, 3 with key", resolverTestAsset("a", C::serverBlind, 3), true, readable},
        {"blind, 3 without key", resolverTestAsset("a", C::serverBlind, 3), false, locked(R::missingContentKey)},
        {"blind, 1 without key", resolverTestAsset("a", C::serverBlind, 1), false, locked(R::missingContentKey)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AssetAvailabilityResolver::availability(c.asset, c.key), c.expected) << c.name;
}

TEST(AssetAvailabilityResolver, AsksTheKeyOnlyWhereItMatters)
{
    int asked = 0;
    bool answer = false;
    // Both variables are captured by reference, so the test can change the answer later without
    // building a new resolver.
    AssetAvailabilityResolver resolver([&]() -> QCoro::Task<bool> {
        ++asked;
        co_return answer;
    });

    EXPECT_EQ(test::runTask(resolver.resolve(resolverTestAsset("r", AssetCustody::serverReadable, 4))),
        AssetAvailability::readable());
    EXPECT_EQ(asked, 0);

    // Even an empty list asks for the key once, which takes the count from 0 to 1.
    EXPECT_TRUE(test::runTask(resolver.resolveAll({})).isEmpty());
    EXPECT_EQ(asked, 1);

    // Three assets cost one lookup, and the two named "b" share one entry. The later one wins: at
    // 3 without a key it would be missingContentKey, at 4 it is unsupportedScheme.
    const auto byId = test::runTask(resolver.resolveAll({resolverTestAsset("b", AssetCustody::serverBlind, 3),
        resolverTestAsset("r", AssetCustody::serverReadable, 4),
        resolverTestAsset("b", AssetCustody::serverBlind, 4)}));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(byId.size(), 2);
    EXPECT_EQ(byId.value(QStringLiteral("b")), AssetAvailability::locked(AssetLockReason::unsupportedScheme));
    EXPECT_EQ(byId.value(QStringLiteral("r")), AssetAvailability::readable());

    // The earlier false must not be remembered, since a blind asset at 1 opens only with a key.
    answer = true;
    EXPECT_EQ(test::runTask(resolver.resolve(resolverTestAsset("b", AssetCustody::serverBlind, 1))),
        AssetAvailability::readable());
}

TEST(AssetAvailabilityResolver, AKeyLookupThatFailsCountsAsNoKey)
{
    AssetAvailabilityResolver resolver([]() -> QCoro::Task<bool> {
        throw std::runtime_error("store locked");
        // Never reached, but without a co_return the lambda would not be a coroutine, and the
        // throw would leave the call itself instead of the awaited task.
        co_return true;
    });
    EXPECT_EQ(test::runTask(resolver.resolve(resolverTestAsset("b", AssetCustody::serverBlind, 3))),
        AssetAvailability::locked(AssetLockReason::missingContentKey));
}
