// The display forms kept between layouts: whatever changed, they are what a
// first conversion makes, and a message seen unchanged is not converted again.

#include "viewmodels/chat/DisplayMessageMemo.h"

#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <utility>
#include <vector>

using namespace quorell;

namespace {

// Converts as the screen does, counting each conversion.
struct CountingConvert
{
    // Stands open so that a test can zero it between two calls and see what the second alone cost.
    int count = 0;

    // The returned callable keeps a pointer to this object, so the counter has to outlive every
    // call that uses it. It can be asked for anew each time: all of them add to the same count.
    DisplayMessageMemo::Convert convert()
    {
        return [this](const ChatMessage &message) {
            ++count;
            return EnhancedChatMessage::fromChatMessage(message);
        };
    }
};

// Two calls with the same ids give separate lists with separate stores, and the text follows from
// the id ("m3" gives "text of m3"). What is kept for a second list therefore can't hang on its
// being the first one's storage.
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
        // Conversions expected of the second call, not the size of its result: m3, m3b, m4, m5
        // after m3, m4, m5 makes 1.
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
    // Grown by append() on the list itself, where the other cases are built whole.
    GrowingList<ChatMessage> grown = displayThread({"m3", "m4", "m5"});
    grown.append(test::userMessage(u"m6", u"appended"));
    cases.push_back({"one appended", grown, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisplayMessageMemo memo;
        CountingConvert counting;
        memo.converted(displayThread({"m3", "m4", "m5"}), context, counting.convert());
        // The first call has converted m3, m4 and m5; without the reset those three would be added
        // to the case's number.
        counting.count = 0;
        const MessageHistory kept = memo.converted(c.messages, context, counting.convert());
        EXPECT_EQ(counting.count, c.converted);
        // A memo with no past has nothing to reuse, so its result is the reference. It catches a
        // wrong order or a form left over from the old list, which the count alone would miss.
        DisplayMessageMemo first;
        CountingConvert fresh;
        EXPECT_EQ(kept.toList(), first.converted(c.messages, context, fresh.convert()).toList());
    }
}

// Pages of older messages put in front of the list it converted, in its own
// store, as a thread paged back gives them: each converts only its messages,
// in front of the last result, whose copies keep what they held.
TEST(DisplayMessageMemo, PagesPutInFrontGrowTheLastResultInPlace)
{
    const DisplayMessageMemo::Context context{.currentUserId = QStringLiteral("u1")};
    DisplayMessageMemo memo;
    CountingConvert counting;
    GrowingList<ChatMessage> messages = displayThread({"m5", "m6"});
    const MessageHistory opened = memo.converted(messages, context, counting.convert());
    // The nearer page comes first, as in scrolling back: the list goes from m5, m6 to m3 to m6,
    // then to m1 to m6.
    const QList<QList<ChatMessage>> pages{displayThread({"m3", "m4"}).toList(), displayThread({"m1", "m2"}).toList()};
    for (const QList<ChatMessage> &older : pages) {
        SCOPED_TRACE(older.first().id.toStdString());
        messages.prepend(std::span<const ChatMessage>(older.constData(), std::size_t(older.size())));
        counting.count = 0;
        const MessageHistory shown = memo.converted(messages, context, counting.convert());
        EXPECT_EQ(counting.count, 2);
        // Compares addresses, not values: m6 has to be the very same object after both pages,
        // which a rebuilt or copied result would fail.
        EXPECT_EQ(&shown.last(), &opened.last());
        DisplayMessageMemo first;
        CountingConvert fresh;
        EXPECT_EQ(shown.toList(), first.converted(messages, context, fresh.convert()).toList());
    }
    // The result taken before the pages still starts at m5, though the later ones share its last
    // element and have up to four messages in front.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.first().id, QStringLiteral("m5"));
}

TEST(DisplayMessageMemo, AnotherScreenStateConvertsEveryMessageAgain)
{
    DisplayMessageMemo memo;
    CountingConvert counting;
    memo.converted(displayThread({"m1", "m2"}), {.currentUserId = QStringLiteral("u1")}, counting.convert());
    memo.converted(displayThread({"m0", "m1", "m2"}), {.currentUserId = QStringLiteral("u2")}, counting.convert());
    // The count runs over both calls: 2 for the first and 3 for the second. Had m1 and m2 been
    // kept across the change of user, it would be 3.
    EXPECT_EQ(counting.count, 5);
}

} // namespace
