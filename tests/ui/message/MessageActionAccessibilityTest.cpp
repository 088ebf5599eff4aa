#include "ui/message/MessageActionAccessibility.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(MessageActionAccessibility, ReplyIsAnActionOnlyWhileAllowed)
{
    QWidget bubble;
    int replies = 0;
    setMessageReplyAccessibilityAction(bubble, [&replies] { ++replies; });
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&bubble);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QStringLiteral("Reply")));
    accessible->actionInterface()->doAction(QStringLiteral("Reply"));
    EXPECT_EQ(replies, 1);

    // The message changed so that Reply is no longer allowed.
    setMessageReplyAccessibilityAction(bubble, {});
    EXPECT_FALSE(accessible->actionInterface()->actionNames().contains(QStringLiteral("Reply")));
    accessible->actionInterface()->doAction(QStringLiteral("Reply"));
    EXPECT_EQ(replies, 1);
}

TEST(MessageActionAccessibility, AHintIsReadVerbatimAndAnAbsentOneLeavesNoneBehind)
{
    QWidget bubble;
    applyMessageBubbleAccessibilityHint(bubble, QStringLiteral("Sent into <b>Scout</b>'s run"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bubble)->text(QAccessible::Description),
        QStringLiteral("Sent into <b>Scout</b>'s run"));
    // A reused bubble whose message has no hint any more.
    applyMessageBubbleAccessibilityHint(bubble, std::nullopt);
    EXPECT_TRUE(bubble.accessibleDescription().isEmpty());
}

} // namespace
} // namespace quorell
