/*
 * Pins down how a typed task title is normalised and compared, and the form of the idempotency key
 * made for a new task.
 */
#include "viewmodels/tasks/NewTaskTitle.h"

#include "base/text/UUID.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace quorell {
namespace {

using test::u8;

TEST(NewTaskTitle, CollapsesEveryWhiteSpaceRun)
{
    // Runs collapse to one space and the ends are trimmed, with Unicode spaces such as U+00A0,
    // U+2028 and U+3000 counted like ASCII ones; text of nothing but white space becomes empty.
    const struct
    {
        QString typed;
        QString expected;
    } cases[] = {
        {u8("Buy   milk\n"), u8("Buy milk")},
        {u8("\t Buy\r\nmilk \u00a0now\u2028"), u8("Buy milk now")},
        {u8("  \n \t\u3000"), u8("")},
        {u8(""), u8("")},
        // Zero width space is no White_Space: it stays.
        {u8("a\u200bb  c"), u8("a\u200bb c")},
        {u8("caf\u00e9 \U0001F600"), u8("caf\u00e9 \U0001F600")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizedTaskTitle(c.typed), c.expected) << c.typed.toStdString();
}

TEST(NewTaskTitle, SameTitleMeansCanonicallyEqual)
{
    // One precomposed code point against "e" plus a combining accent: different code units, same
    // title. Case still counts.
    EXPECT_TRUE(isSameTaskTitle(u8("Caf\u00e9"), u8("Cafe\u0301")));
    EXPECT_TRUE(isSameTaskTitle(u8("Buy milk"), u8("Buy milk")));
    EXPECT_FALSE(isSameTaskTitle(u8("Buy milk"), u8("buy milk")));
    EXPECT_FALSE(isSameTaskTitle(u8("Buy milk"), u8("Buy milk!")));
}

TEST(NewTaskTitle, KeysAreFreshLowerCaseUuids)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString key = newTaskIdempotencyKey();
        EXPECT_EQ(key.size(), 36);
        EXPECT_TRUE(text::isUuid(key));
        EXPECT_EQ(key, key.toLower());
        // Index 14 opens the third group (8 digits, hyphen, 4 digits, hyphen), where a UUID holds
        // its version: 4, the random kind.
        EXPECT_EQ(key.at(14), u'4');
        seen.insert(key);
    }
    // A set drops duplicates, so 20 entries mean that no key came twice.
    EXPECT_EQ(seen.size(), 20);
}

} // namespace
} // namespace quorell
