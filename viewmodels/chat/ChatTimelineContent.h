#pragma once

#include "base/list/GrowingList.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/ThreadEvent.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineBackendMapper.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/DispatchRows.h"
#include "models/timeline/MessageHistory.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct ChatTimelineBuilderInput;

// The part of a thread's timeline input made from its events and its shown
// messages (the canonical events, the turn they describe, the messages in
// creation order, the thread's files, cards, hand-offs, fan-outs and content
// order), made again only when one of them changed: a streamed fact, which
// changes neither, takes them as they were, in lists that share the previous
// ones' data. Messages that no event reports yet, appended at the end, are
// appended to the creation order and the content order when that is where a
// first layout puts them, so that the builder sees a list grown by append;
// older messages put in front, which the events place before the others,
// leave the content order as it was.
class ChatTimelineContent final
{
public:
    // Brings the content up to date with the thread's events and messages.
    void update(const QString &threadId, const QList<ThreadsAPI::ThreadEvent> &threadEvents,
        MessageHistory shownMessages);
    // The thread's own events, in server order.
    const QList<ThreadsAPI::ThreadEvent> &events() const { return m_events; }
    // The turn the latest of them describes (turnFromThreadEvents).
    const std::optional<ChatTimelineTurnInput> &eventTurn() const { return m_eventTurn; }
    // Sets the input's messages and event content.
    void fill(ChatTimelineBuilderInput &input) const;

private:
    // The messages' part made anew.
    void makeMessages();
    // The messages' part grown by the messages shown appended to those shown
    // last (shownMessages is known to grow from them); false, with nothing
    // changed, when a first layout would not only append them.
    bool appendMessages(const MessageHistory &shownMessages);
    // The messages' part with older messages put in front of those shown
    // last, which follow them unchanged; false, with nothing changed, unless
    // the events place each of them, in their order, before those.
    bool putMessagesInFront(const MessageHistory &shownMessages);

    bool m_isMade{false};
    QString m_threadId;
    QList<ThreadsAPI::ThreadEvent> m_threadEvents;
    MessageHistory m_shownMessages;

    QList<ThreadsAPI::ThreadEvent> m_events;
    std::optional<ChatTimelineTurnInput> m_eventTurn;
    MessageHistory m_messages;
    // m_messages is m_shownMessages itself: they were shown in creation order.
    bool m_messagesAreShown{false};
    // The content order is the events' own: every message has its key there.
    bool m_orderIsTheEvents{false};
    QList<GeneratedFile> m_generatedFiles;
    QList<AssetTimelineCardViewModel> m_assets;
    QList<HandoffDispatchTimelineViewModel> m_handoffs;
    QList<FanoutDispatchTimelineViewModel> m_fanouts;
    // The events' part of the content order, kept while only the messages change.
    ChatTimelineBackendMapper::EventContentOrder m_eventOrder;
    QHash<QString, qint64> m_anchors;
    // Whether messages no event anchors, appended, come after all of these.
    bool m_appendsComeLast{false};
    // The ids of messages with a key in the order that no event placed.
    QSet<QString> m_unanchoredIds;
    GrowingList<QString> m_contentOrder;
};

} // namespace quorell
