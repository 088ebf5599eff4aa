// The content the timeline input keeps between layouts: after any change of
// the thread's events or messages it is what a first layout makes of them.

#include "viewmodels/chat/ChatTimelineContent.h"

#include "models/timeline/ChatTimelineBuilderInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quorell;

namespace {

// The sequence is used as both the id and the server sequence, so contentCreatedEvent("thread-1",
// 2, "m1") gives id 2, serverSequence 2 and event id "event-m1". Helpers for other kinds of event
// start from this one with an empty message id, then replace the type and clear the message id.
ThreadsAPI::ThreadEvent contentCreatedEvent(const QString &threadId, qint64 sequence, const QString &messageId)
{
    ThreadsAPI::ThreadEvent event;
    event.id = sequence;
    event.eventId = QStringLiteral("event-") + messageId;
    event.threadId = threadId;
    event.serverSequence = sequence;
    event.eventType = QStringLiteral("message.created");
    event.messageId = messageId;
    return event;
}

ThreadsAPI::ThreadEvent contentFileEvent(qint64 sequence, const QString &fileId)
{
    ThreadsAPI::ThreadEvent event = contentCreatedEvent(QStringLiteral("thread-1"), sequence, QString());
    event.eventType = QStringLiteral("file.generated");
    // An empty string passed to contentCreatedEvent still leaves messageId holding a value. The
    // reset makes it absent, so the event refers to no message.
    event.messageId.reset();
    event.payload.insert(QStringLiteral("file_id"), AnyCodable{fileId});
    event.payload.insert(QStringLiteral("name"), AnyCodable{QStringLiteral("notes.md")});
    return event;
}

// createdAt is left unset here. The case "without a time, after a hand-off" relies on that, while
// contentMessageAt adds a time on top of this helper.
EnhancedChatMessage contentMessage(const char *id, const char *text)
{
    EnhancedChatMessage message;
    message.id = QString::fromUtf8(id);
    message.threadId = QStringLiteral("thread-1");
    message.role = QStringLiteral("user");
    message.content = QString::fromUtf8(text);
    return message;
}

// Holds the three arguments of ChatTimelineContent::update, so that one change can touch the
// thread, the events and the messages together before the next update.
struct ContentState
{
    QString threadId = QStringLiteral("thread-1");
    QList<ThreadsAPI::ThreadEvent> events;
    QList<EnhancedChatMessage> messages;
};

// Starts from a new builder input on each call, so two results differ only by what the two
// contents wrote into them.
ChatTimelineBuilderInput filledInput(const ChatTimelineContent &content)
{
    ChatTimelineBuilderInput input;
    content.fill(input);
    return input;
}

TEST(ChatTimelineContent, EachChangeGivesWhatAFirstLayoutMakes)
{
    // The server reported m2 before m1; m3 is not reported yet.
    ContentState state;
    // By sequence the events place m2 (1) before m1 (2), with the file event at 3, while the
    // message list has m1 first. The expected creation order is therefore m2, m1, and m3 follows
    // because no event names it.
    state.events = {contentCreatedEvent(state.threadId, 1, QStringLiteral("m2")),
        contentCreatedEvent(state.threadId, 2, QStringLiteral("m1")), contentFileEvent(3, QStringLiteral("f1"))};
    state.messages = {contentMessage("m1", "first"), contentMessage("m2", "second"), contentMessage("m3", "third")};

    // The changes build on each other, since state is not reset between them. "its event arrives
    // first" needs the m1b inserted one step earlier, and "another thread" meets the thread-2
    // event added just before it. Moving or removing a step changes what the later ones test.
    // Copying the events through iterators gives a list equal to the old one that does not share
    // its storage.
    const std::vector<std::pair<const char *, std::function<void(ContentState &)>>> changes{
        {"nothing", [](ContentState &) {}},
        {"the same events in a list of their own",
            [](ContentState &s) { s.events = QList<ThreadsAPI::ThreadEvent>(s.events.cbegin(), s.events.cend()); }},
        {"a message's text grows", [](ContentState &s) { s.messages.last().content += QStringLiteral(" and more"); }},
        {"a message inserted in the middle",
            [](ContentState &s) { s.messages.insert(1, contentMessage("m1b", "between")); }},
        {"its event arrives first",
            [](ContentState &s) { s.events.prepend(contentCreatedEvent(s.threadId, 0, QStringLiteral("m1b"))); }},
        {"a message removed", [](ContentState &s) { s.messages.removeFirst(); }},
        {"an early message edited as one arrives",
            [](ContentState &s) {
                // By this step m1 is gone, so the first message is m1b. The edit at the front and
                // the append at the end reach the content in one update; looking at the new tail
                // alone would leave the old text of m1b in place.
                s.messages.first().content = QStringLiteral("edited");
                s.messages.append(contentMessage("m4", "fourth"));
            }},
        {"a turn starts",
            [](ContentState &s) {
                // This is the first event in the sequence of changes that names a turn, so from
                // here on the eventTurn comparison covers more than two absent values.
                ThreadsAPI::ThreadEvent started = contentCreatedEvent(s.threadId, 5, QString());
                started.eventType = QStringLiteral("turn.started");
                started.messageId.reset();
                started.turnId = QStringLiteral("turn-1");
                s.events.append(started);
            }},
        {"an event of another thread",
            [](ContentState &s) {
                // The event names m3, which is shown in thread-1 and which no thread-1 event
                // reports. Its sequence, 4, is also lower than the 5 of the event before it in the
                // list. The kept content has to treat both points as a first layout does.
                s.events.append(contentCreatedEvent(QStringLiteral("thread-2"), 4, QStringLiteral("m3")));
            }},
        {"another thread", [](ContentState &s) { s.threadId = QStringLiteral("thread-2"); }},
        {"no events", [](ContentState &s) { s.events.clear(); }},
    };
    ChatTimelineContent kept;
    kept.update(state.threadId, state.events, state.messages);
    // The loop below compares two contents with each other. These checks pin the starting point to
    // known values: one generated file, three messages, m2 in front and no turn.
    const ChatTimelineBuilderInput shown = filledInput(kept);
    ASSERT_EQ(shown.generatedFiles.size(), 1);
    // An assertion that stops the test, because first() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(shown.messages.size(), 3);
    EXPECT_EQ(shown.messages.first().id, QStringLiteral("m2"));
    EXPECT_EQ(kept.eventTurn(), std::nullopt);
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // The kept content lives through the whole loop and sees one change at a time, while the
        // one made below sees nothing but the resulting state. Any difference between them comes
        // from something kept across updates.
        change(state);
        kept.update(state.threadId, state.events, state.messages);
        ChatTimelineContent first;
        first.update(state.threadId, state.events, state.messages);
        EXPECT_EQ(kept.events(), first.events());
        EXPECT_EQ(kept.eventTurn(), first.eventTurn());
        EXPECT_EQ(filledInput(kept), filledInput(first));
    }
}

// The minute is the only part that varies, so comparing two times compares their minutes:
// contentTime(2) is 09:02 UTC and comes before contentTime(5). It must be from 0 to 59 for QTime
// to be valid.
QDateTime contentTime(int minute)
{
    return QDateTime(QDate(2026, 11, 2), QTime(9, minute), Qt::UTC);
}

EnhancedChatMessage contentMessageAt(const char *id, int minute)
{
    EnhancedChatMessage message = contentMessage(id, "text");
    message.createdAt = contentTime(minute);
    return message;
}

// A hand-off the server recorded at minute, a card of the order that no
// message is.
ThreadsAPI::ThreadEvent contentHandoffEvent(qint64 sequence, const char *id, int minute)
{
    // The name of the hand-off goes into clientEventId, and the message id is cleared below, so no
    // message can stand for it in the order. Its time can be set apart from its sequence, which
    // lets a case put it before or after an arriving message.
    ThreadsAPI::ThreadEvent event = contentCreatedEvent(QStringLiteral("thread-1"), sequence, QString());
    event.eventType = QStringLiteral("asset.handoff_dispatched");
    event.messageId.reset();
    event.clientEventId = QString::fromUtf8(id);
    event.createdAt = contentTime(minute);
    return event;
}

// Messages that arrive at the end of a thread, some not where a first layout
// puts them: whatever path the content takes, it gives what a first layout
// makes of the same events and messages.
TEST(ChatTimelineContent, MessagesArrivingAtTheEndGiveWhatAFirstLayoutMakes)
{
    // The first update gets before, and arriving is then added behind it. In the cases below
    // before has at least one message, so the edit made further down changes a message that was
    // already shown.
    struct Case
    {
        const char *name;
        QList<ThreadsAPI::ThreadEvent> events;
        QList<EnhancedChatMessage> before;
        QList<EnhancedChatMessage> arriving;
    };
    const QString thread = QStringLiteral("thread-1");
    const ThreadsAPI::ThreadEvent m1 = contentCreatedEvent(thread, 1, QStringLiteral("m1"));
    const ThreadsAPI::ThreadEvent m2 = contentCreatedEvent(thread, 2, QStringLiteral("m2"));
    // The times decide the hand-off cases. In "two about a hand-off" the hand-off is at minute 4,
    // m2 at 3 and m3 at 5, so the arrivals fall on both sides of it. Other cases cover empty and
    // repeated ids, and anchors whose event order differs from the order shown, where simply
    // adding to the end could give another order than a first layout.
    const std::vector<Case> cases{
        {"one no event reports yet", {m1, m2}, {contentMessageAt("m1", 1), contentMessageAt("m2", 2)},
            {contentMessageAt("m3", 3)}},
        {"several, one without an id", {m1}, {contentMessageAt("m1", 1), contentMessageAt("m2", 2)},
            {contentMessageAt("m3", 3), contentMessageAt("", 4), contentMessageAt("m4", 5)}},
        {"into a thread without events", {}, {contentMessageAt("m1", 1)}, {contentMessageAt("m2", 2)}},
        {"after a hand-off recorded before it", {m1, contentHandoffEvent(2, "h1", 2)}, {contentMessageAt("m1", 1)},
            {contentMessageAt("m2", 3)}},
        // The hand-off stays after the message.
        {"before a hand-off recorded after it", {m1, contentHandoffEvent(2, "h1", 5)}, {contentMessageAt("m1", 1)},
            {contentMessageAt("m2", 3)}},
        {"without a time, after a hand-off", {m1, contentHandoffEvent(2, "h1", 2)}, {contentMessageAt("m1", 1)},
            {contentMessage("m2", "no time")}},
        // The second arriving message follows the first, past the hand-off.
        {"two about a hand-off", {m1, contentHandoffEvent(2, "h1", 4)}, {contentMessageAt("m1", 1)},
            {contentMessageAt("m2", 3), contentMessageAt("m3", 5)}},
        {"one an event reported already", {m2, m1}, {contentMessageAt("m1", 1)}, {contentMessageAt("m2", 2)}},
        {"one with the id of a shown one", {m1}, {contentMessageAt("m1", 1), contentMessageAt("m2", 2)},
            {contentMessageAt("m2", 3)}},
        {"one with the id of another arriving", {m1}, {contentMessageAt("m1", 1)},
            {contentMessageAt("m2", 2), contentMessageAt("m2", 3)}},
        // m3 sorts between m2's event and m1's: one arriving after m2 sorts
        // before m3 once there are two of them.
        {"after messages placed between events",
            {contentCreatedEvent(thread, 10, QStringLiteral("m1")),
                contentCreatedEvent(thread, 11, QStringLiteral("m2"))},
            {contentMessageAt("m1", 1), contentMessageAt("m3", 2), contentMessageAt("m4", 3),
                contentMessageAt("m2", 4)},
            {contentMessageAt("m5", 5)}},
        // m3 sorts after m1, past the last anchored m2: arriving messages
        // follow m2, before m1.
        {"after a last message that sorts before others",
            {contentCreatedEvent(thread, 10, QStringLiteral("m1")),
                contentCreatedEvent(thread, 1, QStringLiteral("m2"))},
            {contentMessageAt("m1", 1), contentMessageAt("m3", 2), contentMessageAt("m2", 3)},
            {contentMessageAt("m4", 4), contentMessageAt("m5", 5)}},
        {"after messages without ids", {m1}, {contentMessageAt("", 1), contentMessageAt("", 2)},
            {contentMessageAt("m2", 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatTimelineContent kept;
        // The arriving messages are appended to the same history that the first update was given,
        // so the second update sees it grown at its end. Building a new history from the joined
        // lists would test a different kind of change.
        MessageHistory shown(c.before);
        kept.update(thread, c.events, shown);
        for (const EnhancedChatMessage &message : c.arriving)
            shown.append(message);
        // One update takes the arrivals together. In the second case that is m3, a message without
        // an id and m4 at once.
        kept.update(thread, c.events, shown);
        ChatTimelineContent first;
        first.update(thread, c.events, c.before + c.arriving);
        // The order and the messages are also compared by themselves below, so a failure shows
        // which part of the input differs.
        EXPECT_EQ(filledInput(kept), filledInput(first));
        EXPECT_EQ(filledInput(kept).canonicalContentOrder, filledInput(first).canonicalContentOrder);
        EXPECT_EQ(filledInput(kept).messages.toList(), filledInput(first).messages.toList());

        // The same messages with the first one edited, set whole: read anew.
        QList<EnhancedChatMessage> edited = c.before + c.arriving;
        // QList copies on write, so this edit leaves c.before as it was for the update of
        // rewritten below.
        edited.first().content = QStringLiteral("edited");
        ChatTimelineContent rewritten;
        rewritten.update(thread, c.events, c.before);
        rewritten.update(thread, c.events, edited);
        ChatTimelineContent editedFirst;
        editedFirst.update(thread, c.events, edited);
        EXPECT_EQ(filledInput(rewritten), filledInput(editedFirst));
    }
}

// Older messages put in front of those shown, as a page loaded above them:
// whether the content keeps its order or makes it anew, it gives what a first
// layout makes of the same events and messages.
TEST(ChatTimelineContent, MessagesPutInFrontGiveWhatAFirstLayoutMakes)
{
    // Here front goes before shown in the second update, the reverse of messages arriving at the
    // end.
    struct Case
    {
        const char *name;
        QList<ThreadsAPI::ThreadEvent> events;
        QList<EnhancedChatMessage> shown;
        QList<EnhancedChatMessage> front;
    };
    const QString thread = QStringLiteral("thread-1");
    const auto created = [&thread](qint64 sequence, const char *id) {
        return contentCreatedEvent(thread, sequence, QString::fromUtf8(id));
    };
    // Sequences 1 to 4 give the order m1, m2, m3, m4. Putting m1 and m2 in front of m3 and m4
    // agrees with it, while putting m4 in front of m1 and m2 does not, so the list order and the
    // creation order part.
    const QList<ThreadsAPI::ThreadEvent> four{created(1, "m1"), created(2, "m2"), created(3, "m3"), created(4, "m4")};
    const std::vector<Case> cases{
        {"a page the events place before", four, {contentMessageAt("m3", 3), contentMessageAt("m4", 4)},
            {contentMessageAt("m1", 1), contentMessageAt("m2", 2)}},
        {"a page out of the events' order", four, {contentMessageAt("m3", 3), contentMessageAt("m4", 4)},
            {contentMessageAt("m2", 2), contentMessageAt("m1", 1)}},
        {"one the events place after the others", four, {contentMessageAt("m1", 1), contentMessageAt("m2", 2)},
            {contentMessageAt("m4", 4)}},
        {"one no event reports", four, {contentMessageAt("m3", 3), contentMessageAt("m4", 4)},
            {contentMessageAt("m0", 0)}},
        {"one without an id", four, {contentMessageAt("m3", 3)}, {contentMessageAt("", 0)}},
        {"in front of one no event reports", four, {contentMessageAt("m9", 5), contentMessageAt("m4", 4)},
            {contentMessageAt("m1", 1)}},
        {"with a hand-off between them", {created(1, "m1"), contentHandoffEvent(2, "h1", 2), created(3, "m2")},
            {contentMessageAt("m2", 3)}, {contentMessageAt("m1", 1)}},
        {"the same message again", four, {contentMessageAt("m3", 3)}, {contentMessageAt("m3", 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatTimelineContent kept;
        // The second update repeats the shown messages behind the new ones. With m3 shown and m3
        // put in front, the same id then stands in the list twice.
        kept.update(thread, c.events, c.shown);
        kept.update(thread, c.events, c.front + c.shown);
        ChatTimelineContent first;
        first.update(thread, c.events, c.front + c.shown);
        EXPECT_EQ(filledInput(kept), filledInput(first));
        EXPECT_EQ(filledInput(kept).canonicalContentOrder, filledInput(first).canonicalContentOrder);
        EXPECT_EQ(filledInput(kept).messages.toList(), filledInput(first).messages.toList());
    }
}

// Messages shown in the order their events give are the shown list itself,
// older ones put in front and newer ones arriving alike: a long thread's
// messages are held once, not once more in creation order.
TEST(ChatTimelineContent, MessagesShownInCreationOrderAreTheShownList)
{
    const QString thread = QStringLiteral("thread-1");
    const QList<ThreadsAPI::ThreadEvent> events{contentCreatedEvent(thread, 1, QStringLiteral("m1")),
        contentCreatedEvent(thread, 2, QStringLiteral("m2")), contentCreatedEvent(thread, 3, QStringLiteral("m3"))};
    // Equal size alone would not do: the prefix the two histories are known to have in common must
    // also reach the full length. The last check in this test shows a list of the same size that
    // does not pass.
    const auto sharesShown = [](const ChatTimelineContent &content, const MessageHistory &shown) {
        const MessageHistory held = filledInput(content).messages;
        return held.size() == shown.size() && held.knownCommonPrefix(shown) == shown.size();
    };
    ChatTimelineContent kept;
    MessageHistory shown(QList<EnhancedChatMessage>{contentMessageAt("m2", 2), contentMessageAt("m3", 3)});
    kept.update(thread, events, shown);
    EXPECT_TRUE(sharesShown(kept, shown));

    // The events name every message: the order stays the one list it was.
    const GrowingList<QString> order = filledInput(kept).canonicalContentOrder;
    // This is a new history with m1 in front of m2 and m3, not the old one grown. The events
    // already name m1 at sequence 1, so the creation order needs no new entry and the earlier
    // order must remain a full prefix of the present one.
    shown = MessageHistory(QList<EnhancedChatMessage>{contentMessageAt("m1", 1)} + shown.toList());
    kept.update(thread, events, shown);
    EXPECT_TRUE(sharesShown(kept, shown));
    EXPECT_EQ(filledInput(kept).canonicalContentOrder.knownCommonPrefix(order), order.size());

    // No event names m4. It still belongs behind the others, so the shown list and the creation
    // order stay the same and can remain one list.
    shown.append(contentMessageAt("m4", 4));
    kept.update(thread, events, shown);
    EXPECT_TRUE(sharesShown(kept, shown));
    ChatTimelineContent first;
    first.update(thread, events, shown);
    EXPECT_EQ(filledInput(kept), filledInput(first));

    // Out of creation order they are a list of their own, in that order.
    const MessageHistory reversed(QList<EnhancedChatMessage>{contentMessageAt("m3", 3), contentMessageAt("m1", 1)});
    // Shown as m3, m1, but the events put m1 (1) before m3 (3). The content has to hold m1, m3,
    // which cannot be the list it was given.
    kept.update(thread, events, reversed);
    EXPECT_FALSE(sharesShown(kept, reversed));
    EXPECT_EQ(filledInput(kept).messages.first().id, QStringLiteral("m1"));
}

} // namespace
