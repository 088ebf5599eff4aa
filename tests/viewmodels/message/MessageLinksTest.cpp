/*
 * Checks what link work a message bubble gets for the signed-in user, and the key that stands for
 * that work. One table runs each message through messageLinkWork and messageLinkKey, so the two
 * stay in step on when nothing is to be done. The second test compares keys with each other and
 * never looks at their form.
 */
#include "viewmodels/message/MessageLinks.h"

#include "models/timeline/MessageBubbleViewModel.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(MessageLinks, OnlyThePersonsOwnMessagesFetchByThemselves)
{
    // Needs letters in it: the second row gives the lower-case form as author and still expects
    // fetchPreview, so ids match whatever their case.
    const QString me = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    struct Case
    {
        const char *name;
        QString role;
        std::optional<QString> authorId;
        std::optional<QString> authorType;
        bool isIntermediate;
        std::optional<QString> currentUserId;
        MessageLinkWork expected;
    };
    // Many rows change one field of the first, so a failure points to one condition. Role is
    // matched exactly, unlike ids: "User" gets offerPrompt. Two empty ids are equal yet also get
    // offerPrompt, and isIntermediate outranks ownership.
    const Case cases[] = {
        {"own message", u"user"_qs, me, std::nullopt, false, me, MessageLinkWork::fetchPreview},
        {"own id in other case", u"user"_qs, me.toLower(), u"user"_qs, false, me, MessageLinkWork::fetchPreview},
        {"someone else's message", u"user"_qs, u"someone-else"_qs, std::nullopt, false, me,
            MessageLinkWork::offerPrompt},
        {"no author", u"user"_qs, std::nullopt, std::nullopt, false, me, MessageLinkWork::offerPrompt},
        {"signed out", u"user"_qs, me, std::nullopt, false, std::nullopt, MessageLinkWork::offerPrompt},
        {"empty signed-in id", u"user"_qs, QString(), std::nullopt, false, QString(), MessageLinkWork::offerPrompt},
        {"an agent asking as a person", u"user"_qs, me, u"Agent"_qs, false, me, MessageLinkWork::offerPrompt},
        {"role not exactly user", u"User"_qs, me, std::nullopt, false, me, MessageLinkWork::offerPrompt},
        {"agent reply", u"assistant"_qs, u"agent-1"_qs, u"agent"_qs, false, me, MessageLinkWork::offerPrompt},
        {"intermediate", u"assistant"_qs, u"agent-1"_qs, u"agent"_qs, true, me, MessageLinkWork::none},
        {"own intermediate", u"user"_qs, me, std::nullopt, true, me, MessageLinkWork::none},
    };
    for (const Case &c : cases) {
        const MessageBubbleViewModel message{.role = c.role,
            .content = u"see https://example.com"_qs,
            .origin = MessageOrigin{.authorId = c.authorId, .authorType = c.authorType},
            .isIntermediate = c.isIntermediate};
        EXPECT_EQ(messageLinkWork(message, c.currentUserId), c.expected) << c.name;
        // A key exists for offerPrompt too; it is absent just when the work is none.
        EXPECT_EQ(messageLinkKey(message, c.currentUserId).has_value(), c.expected != MessageLinkWork::none) << c.name;
    }
}

TEST(MessageLinks, TheKeyFollowsTheTextAndWhoseMessageItIs)
{
    MessageBubbleViewModel message{.role = u"user"_qs,
        .content = u"a"_qs,
        .origin = MessageOrigin{.authorId = u"me"_qs}};
    const auto own = messageLinkKey(message, u"me"_qs);
    EXPECT_EQ(own, messageLinkKey(message, u"me"_qs));
    // Same text, different reader: fetchPreview becomes offerPrompt, and the key has to change
    // with it.
    EXPECT_NE(own, messageLinkKey(message, u"other"_qs)) << "ownership known later runs the task again";
    message.content = u"b"_qs;
    EXPECT_NE(own, messageLinkKey(message, u"me"_qs));
}

} // namespace
} // namespace quorell
