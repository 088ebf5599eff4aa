// What a message list knows of its beginning: a list grown from another by
// append alone begins with it; every other way to a list proves nothing.

#include "models/timeline/MessageHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace quorell;

namespace {

// The text follows from the id, so two messages made with one id have equal fields. That lets
// lists built separately compare equal while sharing no history.
EnhancedChatMessage historyMessage(const char *id)
{
    EnhancedChatMessage message;
    message.id = QString::fromUtf8(id);
    message.role = QStringLiteral("user");
    message.content = QStringLiteral("text of ") + message.id;
    return message;
}

// Three messages grown one by one, as a thread's list grows.
MessageHistory grownHistory()
{
    // Each call grows a new list with a lineage of its own. Two results hold equal messages, yet
    // neither is known to begin with the other.
    MessageHistory history;
    for (const char *id : {"m1", "m2", "m3"})
        history.append(historyMessage(id));
    return history;
}

} // namespace

// Each case compares a list with the original in both directions, checking the known common
// beginning apart from equality of content.
TEST(MessageHistory, OnlyAListGrownByAppendIsKnownToBeginWithAnother)
{
    struct Case
    {
        const char *name;
        // Makes a list from the original (grown) one.
        std::function<MessageHistory(const MessageHistory &)> make;
        // Zero means that nothing is known, not that the beginnings differ: a list made again has
        // equal messages and still answers 0.
        qsizetype knownCommon;
        // Judged on the messages alone, so it varies freely against the count above: 3 with false
        // after an append, 0 with true for a rebuilt list.
        bool isEqual;
    };
    const std::vector<Case> cases{
        {"a copy", [](const MessageHistory &h) { return h; }, 3, true},
        {"a copy with a message appended",
            [](const MessageHistory &h) {
                MessageHistory grown = h;
                grown.append(historyMessage("m4"));
                return grown;
            },
            3, false},
        {"an early message edited",
            [](const MessageHistory &h) {
                MessageHistory edited = h;
                // Only the first message changes, but no part of the old beginning may be claimed
                // afterwards, so the answer falls to 0.
                edited.edit([](QList<EnhancedChatMessage> &m) { m.first().content = QStringLiteral("edited"); });
                return edited;
            },
            0, false},
        {"an early message removed, then one appended",
            [](const MessageHistory &h) {
                MessageHistory edited = h;
                edited.edit([](QList<EnhancedChatMessage> &m) { m.removeFirst(); });
                // Removing one and appending one brings the count back to three. A check by count
                // alone would be fooled; the append must not restore the lineage that the edit
                // ended.
                edited.append(historyMessage("m4"));
                return edited;
            },
            0, false},
        {"two messages swapped",
            [](const MessageHistory &h) {
                MessageHistory edited = h;
                // Count and set of messages stay the same here; only their order tells the lists
                // apart.
                edited.edit([](QList<EnhancedChatMessage> &m) { m.swapItemsAt(0, 2); });
                return edited;
            },
            0, false},
        {"an edit that changes nothing",
            [](const MessageHistory &h) {
                MessageHistory edited = h;
                // Calling edit is not enough to end the lineage. The callback leaves the list as
                // it was, so all 3 messages stay known as common.
                edited.edit([](QList<EnhancedChatMessage> &) {});
                return edited;
            },
            3, true},
        {"the same messages made again", [](const MessageHistory &) { return grownHistory(); }, 0, true},
        {"the same messages from a list of their own",
            [](const MessageHistory &h) {
                QList<EnhancedChatMessage> list;
                for (const EnhancedChatMessage &message : h)
                    list.append(message);
                // A history built from a finished list starts a lineage of its own, even when each
                // message was copied from the original.
                return MessageHistory(std::move(list));
            },
            0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the first append to a copy uses up the original's place
        // to grow, which would change the result of a later case.
        const MessageHistory original = grownHistory();
        const MessageHistory made = c.make(original);
        EXPECT_EQ(made.knownCommonPrefix(original), c.knownCommon);
        // The count must not depend on which side asks: with m4 appended the lists hold 4 and 3
        // messages, and both directions answer 3.
        EXPECT_EQ(original.knownCommonPrefix(made), c.knownCommon);
        EXPECT_EQ(made == original, c.isEqual);
    }
}

TEST(MessageHistory, ListsGrownApartFromOneAreNotKnownToAgree)
{
    const MessageHistory original = grownHistory();
    MessageHistory first = original;
    first.append(historyMessage("m4"));
    // The same count, another message: only the first grown keeps the lineage.
    MessageHistory second = original;
    // The place after m3 is already taken by the first list's m4. This append therefore starts a
    // separate lineage, and the answer is 0 even against the original, whose three messages it
    // still holds.
    second.append(historyMessage("m4b"));
    EXPECT_EQ(first.knownCommonPrefix(original), 3);
    EXPECT_EQ(second.knownCommonPrefix(original), 0);
    EXPECT_EQ(second.knownCommonPrefix(first), 0);
    EXPECT_NE(second, first);

    // A copy of the first grows on in its lineage; the original no longer can.
    MessageHistory later = first;
    later.append(historyMessage("m5"));
    EXPECT_EQ(later.knownCommonPrefix(original), 3);
    // The answer is the length of the shorter list in one lineage: 3 against the original, 4
    // against the first, though this list holds 5.
    EXPECT_EQ(later.knownCommonPrefix(first), 4);
    MessageHistory again = original;
    // Appending an equal m4 does not rejoin the lineage. The list equals the first one by content,
    // but nothing is known of their common beginning.
    again.append(historyMessage("m4"));
    EXPECT_EQ(again.knownCommonPrefix(later), 0);
    EXPECT_EQ(again, first);
}

TEST(MessageHistory, CopiesLeftBehindByAnAppendKeepTheirOwnMessages)
{
    const MessageHistory original = grownHistory();
    MessageHistory grown = original;
    grown.append(historyMessage("m4"));
    grown.append(historyMessage("m5"));
    // Each way of reading the original must stop at its own three messages, whatever was appended
    // to its copy since.
    ASSERT_EQ(original.size(), 3);
    EXPECT_EQ(original.last().id, QStringLiteral("m3"));
    EXPECT_EQ(original.toList().size(), 3);
    // Reading from index 2 leaves just m3; a result of 3 would mean that the copy's m4 and m5 had
    // leaked in.
    EXPECT_EQ(original.from(2).size(), 1u);
    EXPECT_TRUE(grown.isKnownToGrowFrom(original));
    // Unlike the common prefix, growth has a direction: the shorter list did not grow from the
    // longer one.
    EXPECT_FALSE(original.isKnownToGrowFrom(grown));

    // Grown apart from the original: the longer list keeps its messages.
    MessageHistory apart = original;
    // This message goes to index 3, where the longer list already has m4. Both must keep their own
    // message there.
    apart.append(historyMessage("m4b"));
    EXPECT_EQ(grown[3].id, QStringLiteral("m4"));
    EXPECT_EQ(grown.last().id, QStringLiteral("m5"));
    EXPECT_EQ(apart[3].id, QStringLiteral("m4b"));
    EXPECT_EQ(apart.size(), 4);
    EXPECT_FALSE(apart.isKnownToGrowFrom(grown));
    EXPECT_FALSE(grown.isKnownToGrowFrom(apart));
}
