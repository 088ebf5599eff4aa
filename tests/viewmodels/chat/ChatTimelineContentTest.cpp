// The content the timeline input keeps between layouts: after any change of
// the thread's events or messages it is what a first layout makes of them.

#include "viewmodels/chat/ChatTimelineContent.h"

#include "models/timeline/ChatTimelineBuilderInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;

namespace {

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
    event.messageId.reset();
    event.payload.insert(QStringLiteral("file_id"), AnyCodable{fileId});
    event.payload.insert(QStringLiteral("name"), AnyCodable{QStringLiteral("notes.md")});
    return event;
}

EnhancedChatMessage contentMessage(const char *id, const char *text)
{
    EnhancedChatMessage message;
    message.id = QString::fromUtf8(id);
    message.threadId = QStringLiteral("thread-1");
    message.role = QStringLiteral("user");
    message.content = QString::fromUtf8(text);
    return message;
}

struct ContentState
{
    QString threadId = QStringLiteral("thread-1");
    QList<ThreadsAPI::ThreadEvent> events;
    QList<EnhancedChatMessage> messages;
};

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
    state.events = {contentCreatedEvent(state.threadId, 1, QStringLiteral("m2")),
                    contentCreatedEvent(state.threadId, 2, QStringLiteral("m1")), contentFileEvent(3, QStringLiteral("f1"))};
    state.messages = {contentMessage("m1", "first"), contentMessage("m2", "second"), contentMessage("m3", "third")};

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
        {"a turn starts",
         [](ContentState &s) {
             ThreadsAPI::ThreadEvent started = contentCreatedEvent(s.threadId, 5, QString());
             started.eventType = QStringLiteral("turn.started");
             started.messageId.reset();
             started.turnId = QStringLiteral("turn-1");
             s.events.append(started);
         }},
        {"an event of another thread",
         [](ContentState &s) { s.events.append(contentCreatedEvent(QStringLiteral("thread-2"), 4, QStringLiteral("m3"))); }},
        {"another thread", [](ContentState &s) { s.threadId = QStringLiteral("thread-2"); }},
        {"no events", [](ContentState &s) { s.events.clear(); }},
    };
    ChatTimelineContent kept;
    kept.update(state.threadId, state.events, state.messages);
    const ChatTimelineBuilderInput shown = filledInput(kept);
    ASSERT_EQ(shown.generatedFiles.size(), 1);
    ASSERT_EQ(shown.messages.size(), 3);
    EXPECT_EQ(shown.messages.first().id, QStringLiteral("m2"));
    EXPECT_EQ(kept.eventTurn(), std::nullopt);
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change(state);
        kept.update(state.threadId, state.events, state.messages);
        ChatTimelineContent first;
        first.update(state.threadId, state.events, state.messages);
        EXPECT_EQ(kept.events(), first.events());
        EXPECT_EQ(kept.eventTurn(), first.eventTurn());
        EXPECT_EQ(filledInput(kept), filledInput(first));
    }
}

} // namespace
