#include "models/timeline/MessageHistory.h"

#include <algorithm>

namespace quorell {

// Each list made starts a lineage, so that its copies know the lists grown from them.
MessageHistory::MessageHistory(QList<EnhancedChatMessage> messages)
    : m_messages(std::move(messages)), m_lineage(std::make_shared<Lineage>(m_messages.size()))
{
}

MessageHistory::MessageHistory(std::initializer_list<EnhancedChatMessage> messages)
    : m_messages(messages), m_lineage(std::make_shared<Lineage>(m_messages.size()))
{
}

void MessageHistory::append(EnhancedChatMessage message)
{
    qsizetype length = m_messages.size();
    // Another list of the lineage that grew past this one holds a different
    // message here: this one starts a lineage of its own.
    if (!m_lineage || !m_lineage->length.compare_exchange_strong(length, length + 1))
        m_lineage = std::make_shared<Lineage>(m_messages.size() + 1);
    m_messages.append(std::move(message));
}

qsizetype MessageHistory::knownCommonPrefix(const MessageHistory &other) const
{
    const qsizetype shorter = std::min(size(), other.size());
    if ((m_lineage && m_lineage == other.m_lineage) || m_messages.constData() == other.m_messages.constData())
        return shorter;
    return 0;
}

bool MessageHistory::operator==(const MessageHistory &other) const
{
    if (size() != other.size())
        return false;
    return knownCommonPrefix(other) == size() || m_messages == other.m_messages;
}

} // namespace quorell
