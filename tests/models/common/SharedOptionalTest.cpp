// A value shared by a record's copies: a change through one copy never shows
// through another, and equality and hashing are the value's, as for
// std::optional.

#include "models/common/SharedOptional.h"
#include "models/common/ValueHash.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

using namespace quorell;

namespace {

// A small record with a field that is cheap to compare and one that is a list, so that both
// assigning a field and changing one in place can be tried.
struct Turn
{
    QString status;
    QStringList tools;

    bool operator==(const Turn &) const = default;
};

// Lives in the namespace of Turn so that argument-dependent lookup finds it, and covers the same
// fields as the equality, so equal turns hash alike.
size_t qHash(const Turn &turn, size_t seed)
{
    return hashing::hashFields(seed, turn.status, turn.tools);
}

// Records keep many, most of them empty.
static_assert(sizeof(SharedOptional<Turn>) == sizeof(void *));

TEST(SharedOptional, AChangeThroughOneCopyLeavesTheOthers)
{
    const SharedOptional<Turn> original(Turn{.status = QStringLiteral("running"), .tools = {QStringLiteral("shell")}});
    SharedOptional<Turn> changed = original;
    SharedOptional<Turn> appended = original;
    // Writes through the arrow, and the next line through the star: both ways of reaching the
    // value must give this holder its own copy first.
    changed->status = QStringLiteral("completed");
    (*appended).tools.append(QStringLiteral("search"));

    EXPECT_EQ(original->status, QStringLiteral("running"));
    EXPECT_EQ(original->tools, QStringList{QStringLiteral("shell")});
    EXPECT_EQ(changed->status, QStringLiteral("completed"));
    EXPECT_EQ(appended->tools, (QStringList{QStringLiteral("shell"), QStringLiteral("search")}));
    EXPECT_EQ(appended->status, QStringLiteral("running"));

    // A copy of its own is changed in place.
    const Turn *const own = &*changed;
    // By now changed is the only holder of its value, so another write must not copy again; the
    // unchanged address shows it.
    changed->tools.clear();
    EXPECT_EQ(&*changed, own);
}

TEST(SharedOptional, ComparesAndHashesItsValueAsAnOptionalDoes)
{
    const Turn running{.status = QStringLiteral("running")};
    const SharedOptional<Turn> shared(running);
    // Made separately from shared, so their equality has to come from the values and not from
    // common storage.
    const SharedOptional<Turn> apart(running);
    const SharedOptional<Turn> none;
    const SharedOptional<Turn> other(Turn{.status = QStringLiteral("failed")});

    EXPECT_TRUE(shared == apart);
    EXPECT_FALSE(shared == other);
    EXPECT_FALSE(shared == none);
    EXPECT_TRUE(none == SharedOptional<Turn>(std::optional<Turn>()));
    EXPECT_TRUE(none == std::nullopt);
    EXPECT_FALSE(shared == std::nullopt);
    // Comparison with std::optional works from either side, and an empty one equals only another
    // empty one.
    EXPECT_TRUE(none == std::optional<Turn>());
    EXPECT_TRUE(std::optional<Turn>() == none);
    EXPECT_TRUE(shared == std::optional<Turn>(running));
    EXPECT_FALSE(shared == std::optional<Turn>());
    EXPECT_FALSE(none == std::optional<Turn>(running));

    // With the same seed the hash matches that of std::optional, for a held value and for none, so
    // a record hashes the same whichever of the two a field uses.
    EXPECT_EQ(hashing::hashOf(shared, 7), hashing::hashOf(std::optional<Turn>(running), 7));
    EXPECT_EQ(hashing::hashOf(none, 7), hashing::hashOf(std::optional<Turn>(), 7));
    EXPECT_EQ(shared.toOptional(), std::optional<Turn>(running));
    EXPECT_EQ(none.toOptional(), std::nullopt);
    EXPECT_EQ(none.value_or(running), running);
    // The cast discards the result on purpose; only the exception matters. It is the type
    // std::optional throws.
    EXPECT_THROW(static_cast<void>(none.value()), std::bad_optional_access);
}

} // namespace
