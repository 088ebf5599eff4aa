#include "viewmodels/chat/DisplayMessageMemo.h"

#include <QtCore/QHash>

#include <algorithm>
#include <span>

namespace quorell {

MessageHistory DisplayMessageMemo::converted(const GrowingList<ChatMessage> &messages, const Context &context,
    const Convert &convert)
{
    if (m_context != context) {
        m_context = context;
        m_sources = {};
        m_results = {};
    } else if (messages.isKnownToGrowFrom(m_sources)) {
        for (const ChatMessage &message : messages.from(m_sources.size()))
            m_results.append(convert(message));
        m_sources = messages;
        return m_results;
    }
    // Elements that share their texts compare at once.
    if (messages == m_sources)
        return m_results;
    // Older messages put in front (a page loaded above): only theirs are
    // new, and go in front of the last result in place.
    if (const qsizetype front = messages.frontOf(m_sources); front > 0) {
        QList<EnhancedChatMessage> older;
        older.reserve(front);
        for (const ChatMessage &message : messages.items().first(std::size_t(front)))
            older.append(convert(message));
        m_results.prepend(std::span<const EnhancedChatMessage>(older.constData(), std::size_t(older.size())));
        m_sources = messages;
        return m_results;
    }

    // The places of the remembered messages by id, made at the first message
    // that moved: an edit or an append leaves the others where they were.
    std::optional<QHash<QString, qsizetype>> placeById;
    const auto remembered = [&](qsizetype index, const ChatMessage &message) -> std::optional<qsizetype> {
        if (index < m_sources.size() && m_sources[index] == message)
            return index;
        if (!placeById) {
            placeById.emplace();
            placeById->reserve(m_sources.size());
            for (qsizetype i = m_sources.size() - 1; i >= 0; --i)
                placeById->insert(m_sources[i].id, i);
        }
        const auto found = placeById->constFind(message.id);
        if (found != placeById->cend() && m_sources[*found] == message)
            return *found;
        return std::nullopt;
    };

    QList<EnhancedChatMessage> results;
    results.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const std::optional<qsizetype> place = remembered(i, messages[i]);
        results.append(place ? m_results[*place] : convert(messages[i]));
    }
    m_sources = messages;
    m_results = std::move(results);
    return m_results;
}

} // namespace quorell
