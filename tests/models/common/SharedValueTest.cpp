// A value shared by the records that hold it alike: a change through one
// holder never shows through another, and equality and hashing are the
// value's.

#include "models/common/SharedValue.h"
#include "models/common/SharedValuePool.h"
#include "models/common/ValueHash.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

using namespace quorell;

namespace {

struct Origin
{
    QString author;
    bool isFromSlack{false};

    bool operator==(const Origin &) const = default;
};

size_t qHash(const Origin &origin, size_t seed)
{
    return hashing::hashFields(seed, origin.author, origin.isFromSlack);
}

TEST(SharedValue, CopiesShareTheValueUntilOneChangesIt)
{
    const SharedValue<Origin> original(Origin{.author = QStringLiteral("ada")});
    SharedValue<Origin> copy = original;
    EXPECT_EQ(&*copy, &*original);

    copy.edit().isFromSlack = true;
    EXPECT_NE(&*copy, &*original);
    EXPECT_FALSE(original->isFromSlack);
    EXPECT_TRUE(copy->isFromSlack);
    EXPECT_EQ(copy->author, QStringLiteral("ada"));

    // A value of its own is changed in place.
    const Origin *const own = &*copy;
    copy.edit().author = QStringLiteral("grace");
    EXPECT_EQ(&*copy, own);
}

TEST(SharedValue, ReadsAndComparesAsItsValue)
{
    const SharedValue<Origin> none;
    EXPECT_EQ(*none, Origin{});
    EXPECT_TRUE(none == SharedValue<Origin>(Origin{}));

    SharedValue<Origin> made;
    made.edit().author = QStringLiteral("ada");
    const SharedValue<Origin> apart(Origin{.author = QStringLiteral("ada")});
    EXPECT_TRUE(made == apart);
    EXPECT_FALSE(made == none);
    EXPECT_EQ(hashing::hashOf(made, 7), hashing::hashOf(Origin{.author = QStringLiteral("ada")}, 7));
}

TEST(SharedValuePool, EqualValuesMadeApartShareOneAndTheKeptAreBounded)
{
    SharedValuePool<Origin> pool(2);
    const SharedValue<Origin> ada = pool.shared(Origin{.author = QStringLiteral("ada")});
    EXPECT_EQ(&*pool.shared(Origin{.author = QStringLiteral("ada")}), &*ada);
    const SharedValue<Origin> fromSlack = pool.shared(Origin{.author = QStringLiteral("ada"), .isFromSlack = true});
    EXPECT_NE(&*fromSlack, &*ada);
    EXPECT_EQ(&*pool.shared(Origin{.author = QStringLiteral("ada"), .isFromSlack = true}), &*fromSlack);

    // A third value starts the pool again: what it kept is shared no more,
    // and the values handed out are untouched.
    pool.shared(Origin{.author = QStringLiteral("grace")});
    EXPECT_NE(&*pool.shared(Origin{.author = QStringLiteral("ada")}), &*ada);
    EXPECT_EQ(ada->author, QStringLiteral("ada"));
}

} // namespace
