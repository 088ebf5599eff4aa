#include "viewmodels/chat/ChatTimelineContent.h"

#include "models/timeline/CanonicalThreadEvents.h"
#include "models/timeline/ChatTimelineBackendMapper.h"
#include "models/timeline/ChatTimelineBuilderInput.h"

#include <utility>

namespace quorell {

void ChatTimelineContent::update(const QString &threadId, const QList<ThreadsAPI::ThreadEvent> &threadEvents,
    QList<EnhancedChatMessage> shownMessages)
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
    }
    if (eventsChanged || shownMessages != m_shownMessages) {
        m_shownMessages = std::move(shownMessages);
        m_messages = ChatTimelineBackendMapper::messagesInCreationOrder(m_shownMessages, m_events);
        m_contentOrder = ChatTimelineBackendMapper::contentOrderWithMessages(m_eventOrder, m_messages.list());
    }
    m_isMade = true;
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
