// The display forms kept between layouts: whatever changed, they are what a
// first conversion makes, and a message seen unchanged is not converted again.

#include "viewmodels/chat/DisplayMessageMemo.h"

#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace quorell;

namespace {

// Converts as the screen does, counting each conversion.
struct CountingConvert
{
    int count = 0;

    DisplayMessageMemo::Convert convert()
    {
        return [this](const ChatMessage &message) {
            ++count;
            return EnhancedChatMessage::fromChatMessage(message);
        };
    }
};

GrowingList<ChatMessage> displayThread(std::initializer_list<const char *> ids)
{
    QList<ChatMessage> messages;
    for (const char *id : ids)
        messages.append(test::userMessage(QString::fromUtf8(id), QStringLiteral("text of ") + QString::fromUtf8(id)));
    return GrowingList<ChatMessage>(std::move(messages));
}

TEST(DisplayMessageMemo, ConvertsOnlyTheMessagesItHasNotSeen)
{
    struct Case
    {
        const char *name;
        GrowingList<ChatMessage> messages;
        int converted;
    };
    const DisplayMessageMemo::Context context{.currentUserId = QStringLiteral("u1")};
    std::vector<Case> cases{
        {"the same messages", displayThread({"m3", "m4", "m5"}), 0},
        {"a page of older messages put in front", displayThread({"m1", "m2", "m3", "m4", "m5"}), 2},
        {"one put in the middle", displayThread({"m3", "m3b", "m4", "m5"}), 1},
        {"the first one gone", displayThread({"m4", "m5"}), 0},
        {"others in front of some of them", displayThread({"m0", "m4", "m5"}), 1},
    };
    GrowingList<ChatMessage> grown = displayThread({"m3", "m4", "m5"});
    grown.append(test::userMessage(u"m6", u"appended"));
    cases.push_back({"one appended", grown, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisplayMessageMemo memo;
        CountingConvert counting;
        memo.converted(displayThread({"m3", "m4", "m5"}), context, counting.convert());
        counting.count = 0;
        const MessageHistory kept = memo.converted(c.messages, context, counting.convert());
        EXPECT_EQ(counting.count, c.converted);
        DisplayMessageMemo first;
        CountingConvert fresh;
        EXPECT_EQ(kept.toList(), first.converted(c.messages, context, fresh.convert()).toList());
    }
}

TEST(DisplayMessageMemo, AnotherScreenStateConvertsEveryMessageAgain)
{
    DisplayMessageMemo memo;
    CountingConvert counting;
    memo.converted(displayThread({"m1", "m2"}), {.currentUserId = QStringLiteral("u1")}, counting.convert());
    memo.converted(displayThread({"m0", "m1", "m2"}), {.currentUserId = QStringLiteral("u2")}, counting.convert());
    EXPECT_EQ(counting.count, 5);
}

} // namespace
