/*
 * Checks a wrapper that is either empty or an alias of an object living elsewhere, comparing
 * addresses as well as values.
 */
#include "base/ref/OptionalRef.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace quorell;

namespace {

struct RefBase
{
    int value = 1;
};
struct RefDerived : RefBase
{};

} // namespace

TEST(OptionalRef, EmptyUntilGivenAnObjectAndThenItsAlias)
{
    OptionalRef<RefBase> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.pointer(), nullptr);
    EXPECT_FALSE(OptionalRef<RefBase>(std::nullopt).has_value());

    RefBase object;
    const OptionalRef<RefBase> some(object);
    ASSERT_TRUE(some);
    some->value = 7;
    EXPECT_EQ(object.value, 7);
    EXPECT_EQ(&*some, &object);
}

TEST(OptionalRef, ConvertsAsAPointerWouldAndRefusesTemporaries)
{
    RefDerived derived;
    const OptionalRef<const RefBase> base = OptionalRef<RefDerived>(derived);
    EXPECT_EQ(base.pointer(), &derived);
    // A temporary would be gone after the full expression and leave the alias dangling. The extra
    // parentheses keep the macro from splitting its argument at the template's comma.
    EXPECT_FALSE((std::is_constructible_v<OptionalRef<const RefBase>, RefBase &&>));
    EXPECT_FALSE((std::is_constructible_v<OptionalRef<RefDerived>, OptionalRef<RefBase>>));
}

TEST(OptionalRef, FromANullableAccessor)
{
    RefBase object;
    // A typed null pointer, since a bare nullptr has no pointee type to deduce from.
    RefBase *const none = nullptr;
    EXPECT_FALSE(optionalRef(none));
    EXPECT_EQ(optionalRef(&object).pointer(), &object);
}
