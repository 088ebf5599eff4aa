#include "viewmodels/chat/ChatTimelineContent.h"

#include "base/text/Whitespace.h"
#include "models/timeline/CanonicalThreadEvents.h"
#include "models/timeline/ChatTimelineBackendMapper.h"
#include "models/timeline/ChatTimelineBuilderInput.h"

#include <algorithm>
#include <span>
#include <utility>

namespace quorell {

void ChatTimelineContent::update(const QString &threadId, const QList<ThreadsAPI::ThreadEvent> &threadEvents,
    MessageHistory shownMessages)
{
    // Lists that share their data compare at once.
    const bool eventsChanged = !m_isMade || threadId != m_threadId || threadEvents != m_threadEvents;
    if (eventsChanged) {
        m_threadId = threadId;
        m_threadEvents = threadEvents;
        m_events = canonicalThreadEvents(threadId, threadEvents);
        m_eventTurn = ChatTimelineBackendMapper::turnFromThreadEvents(m_events);
        m_generatedFiles = ChatTimelineBackendMapper::generatedFilesFromThreadEvents(m_events);
        m_assets = ChatTimelineBackendMapper::assetCardsFromThreadEvents(m_events);
        m_handoffs = ChatTimelineBackendMapper::handoffsFromThreadEvents(m_events);
        m_fanouts = ChatTimelineBackendMapper::fanoutsFromThreadEvents(m_events);
        m_eventOrder = ChatTimelineBackendMapper::eventContentOrder(m_events, m_assets);
        m_anchors = ChatTimelineBackendMapper::messageAnchors(m_events);
    }
    if (eventsChanged || shownMessages != m_shownMessages) {
        const bool grown = !eventsChanged && (appendMessages(shownMessages) || putMessagesInFront(shownMessages));
        m_shownMessages = std::move(shownMessages);
        if (!grown)
            makeMessages();
    }
    m_isMade = true;
}

void ChatTimelineContent::makeMessages()
{
    ChatTimelineBackendMapper::CreationOrder order =
        ChatTimelineBackendMapper::creationOrder(m_shownMessages.toList(), m_anchors);
    // Messages shown in creation order are those of the shown list, not a
    // copy of each: a long thread's messages are held once.
    m_messagesAreShown = order.keepsOrder;
    m_messages = m_messagesAreShown ? m_shownMessages : MessageHistory(std::move(order.messages));
    m_appendsComeLast = order.appendsComeLast;
    QStringList contentOrder = ChatTimelineBackendMapper::contentOrderWithMessages(m_eventOrder, m_messages.toList());
    // The same order stays the list it was: the builder then takes over its
    // index and each group's place in it.
    if (contentOrder.size() != m_contentOrder.size()
        || !std::equal(contentOrder.cbegin(), contentOrder.cend(), m_contentOrder.begin()))
        m_contentOrder = std::move(contentOrder);
    // Messages' keys only ever go into the events' order.
    m_orderIsTheEvents = m_contentOrder.size() == m_eventOrder.keys.size();
    m_unanchoredIds.clear();
    for (const EnhancedChatMessage &message : m_messages) {
        const std::optional<QString> id = text::trimmedNonEmpty(message.id);
        if (id && !m_anchors.contains(*id))
            m_unanchoredIds.insert(*id);
    }
}

bool ChatTimelineContent::appendMessages(const MessageHistory &shownMessages)
{
    if (!m_appendsComeLast || !shownMessages.isKnownToGrowFrom(m_shownMessages))
        return false;
    const std::span<const EnhancedChatMessage> appended = shownMessages.from(m_shownMessages.size());
    // A message an event anchors sorts among the others.
    const std::optional<QStringList> keys =
        ChatTimelineBackendMapper::appendedMessageKeys(m_eventOrder, m_contentOrder.items(), m_messages.items(),
            appended, [this](const QString &id) { return m_anchors.contains(id) || m_unanchoredIds.contains(id); });
    if (!keys)
        return false;
    for (const EnhancedChatMessage &message : appended) {
        if (const std::optional<QString> id = text::trimmedNonEmpty(message.id))
            m_unanchoredIds.insert(*id);
        if (!m_messagesAreShown)
            m_messages.append(message);
    }
    // The shown list grew in its own store: an append here would copy it.
    if (m_messagesAreShown)
        m_messages = shownMessages;
    m_contentOrder.append(*keys);
    m_orderIsTheEvents = m_contentOrder.size() == m_eventOrder.keys.size();
    return true;
}

bool ChatTimelineContent::putMessagesInFront(const MessageHistory &shownMessages)
{
    if (!m_messagesAreShown || !m_orderIsTheEvents)
        return false;
    const qsizetype front = shownMessages.frontOf(m_shownMessages);
    if (front == 0)
        return false;
    // Each anchored after the one before, up to the first message behind
    // them: the creation order keeps them where they are, the events name
    // each in the content order already, and none is unanchored.
    std::optional<qint64> previous;
    for (const EnhancedChatMessage &message : shownMessages.items().first(std::size_t(front + 1))) {
        const auto anchor = m_anchors.constFind(text::trimWhitespaceAndNewlines(message.id));
        if (anchor == m_anchors.cend() || (previous && *anchor <= *previous))
            return false;
        previous = *anchor;
    }
    m_messages = shownMessages;
    return true;
}

void ChatTimelineContent::fill(ChatTimelineBuilderInput &input) const
{
    input.messages = m_messages;
    input.generatedFiles = m_generatedFiles;
    input.assets = m_assets;
    input.handoffs = m_handoffs;
    input.fanouts = m_fanouts;
    input.canonicalContentOrder = m_contentOrder;
}

} // namespace quorell
