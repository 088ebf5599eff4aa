#include "ui/message/MessageActionAccessibility.h"

#include "models/timeline/MessageBubbleViewModel.h"

#include <QtCore/QPointer>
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

// A bubble's reply changes while Qt hides its window (a page refreshes as it
// is hidden): Qt walks a copy of the bubble's children then, so none of
// them may go. The bubble keeps every child it had.
TEST(MessageActionAccessibility, AReplyChangedWhileTheBubbleHidesKeepsItsChildren)
{
    class RefreshesWhenHidden final : public QWidget
    {
    public:
        RefreshesWhenHidden(QWidget &bubble)
            : QWidget(&bubble)
            , m_bubble(bubble)
        {
        }

    protected:
        void hideEvent(QHideEvent *event) override
        {
            QWidget::hideEvent(event);
            setMessageReplyAccessibilityAction(
                m_bubble, ++m_changes % 2 ? std::function<void()>() : [] {});
        }

    private:
        QWidget &m_bubble;
        int m_changes = 0;
    };

    QWidget window;
    auto *bubble = new QWidget(&window);
    setMessageReplyAccessibilityAction(*bubble, [] {});
    new RefreshesWhenHidden(*bubble);
    QList<QPointer<QObject>> children;
    for (QObject *child : bubble->children())
        children.append(child);
    window.show();
    window.hide();
    window.show();
    window.hide();
    for (const QPointer<QObject> &child : children)
        EXPECT_TRUE(child) << "a child went while the bubble was hidden";
    EXPECT_EQ(bubble->children().size(), children.size());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(bubble)->actionInterface()->actionNames().contains(
        QStringLiteral("Reply")));
}

// A screen reader reads the message's label, made when it asks: after the
// message changed, the new one's.
TEST(MessageActionAccessibility, TheNameIsTheLabelOfTheMessageNamedLast)
{
    QWidget bubble;
    MessageBubbleViewModel message{.id = QStringLiteral("m1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Done.\n\n  The build passed.")};
    setMessageReplyAccessibilityAction(bubble, {});
    setMessageBubbleAccessibleName(bubble, message);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&bubble);
    EXPECT_EQ(accessible->text(QAccessible::Name), message.accessibilityLabel());

    message.content += QStringLiteral(" And the deploy.");
    setMessageBubbleAccessibleName(bubble, message);
    EXPECT_EQ(accessible->text(QAccessible::Name), message.accessibilityLabel());
    message.tokens = 3;
    setMessageBubbleAccessibleName(bubble, message);
    EXPECT_EQ(accessible->text(QAccessible::Name), message.accessibilityLabel());
}

// A person reads the message as the bubble shows it, not its markdown.
TEST(MessageActionAccessibility, TheNameReadsTheAuthorAndTheWordsShown)
{
    QWidget bubble;
    const MessageBubbleViewModel message{.id = QStringLiteral("m1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("## Plan\n\n**Most urgent** first.\n\n- [x] Figures"),
        .agentRole = QStringLiteral("Scout")};
    setMessageBubbleAccessibleName(bubble, message);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bubble)->text(QAccessible::Name),
        QStringLiteral("Assistant message. From Scout. Plan. Most urgent first. Checked: Figures"));
}

// A reader asks for the name after each telling; until it has, further
// changes need no telling, or it would read the newest words twice.
TEST(MessageActionAccessibility, AReaderIsToldOfAChangeOnceUntilItHasReadTheName)
{
    QWidget bubble;
    MessageBubbleViewModel message{.id = QStringLiteral("m1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("The build")};
    EXPECT_FALSE(setMessageBubbleAccessibleName(bubble, message)) << "a new bubble is read as it comes";
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&bubble);

    message.content += QStringLiteral(" passed");
    EXPECT_TRUE(setMessageBubbleAccessibleName(bubble, message));
    message.content += QStringLiteral(" and");
    EXPECT_FALSE(setMessageBubbleAccessibleName(bubble, message)) << "told again before the reader read";
    EXPECT_EQ(accessible->text(QAccessible::Name), message.accessibilityLabel());
    message.content += QStringLiteral(" then");
    EXPECT_TRUE(setMessageBubbleAccessibleName(bubble, message));
    message.content += QStringLiteral(" deployed.");
    EXPECT_FALSE(setMessageBubbleAccessibleName(bubble, message));
    EXPECT_EQ(accessible->text(QAccessible::Name), message.accessibilityLabel());

    // The words last read, under the saved message, are no news.
    message.id = QStringLiteral("m1-saved");
    EXPECT_FALSE(setMessageBubbleAccessibleName(bubble, message));
    message.content += QStringLiteral(" Done.");
    EXPECT_TRUE(setMessageBubbleAccessibleName(bubble, message));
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
