#pragma once

#include "models/chat/EnhancedChatMessage.h"

#include <QtCore/QList>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <utility>

namespace quorell {

// A thread's messages, oldest first, that can tell at no cost per message
// that another list is where they began. Lists grown from one another by
// append alone share a lineage: every list of a lineage is a beginning of
// the same sequence. Any other edit gives the list a lineage of its own, so
// the proof cannot outlive a change: the only way to change a message goes
// through edit().
class MessageHistory
{
public:
    MessageHistory() = default;
    MessageHistory(QList<EnhancedChatMessage> messages);
    MessageHistory(std::initializer_list<EnhancedChatMessage> messages);

    const QList<EnhancedChatMessage> &list() const { return m_messages; }
    qsizetype size() const { return m_messages.size(); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const EnhancedChatMessage &operator[](qsizetype i) const { return m_messages[i]; }
    const EnhancedChatMessage &first() const { return m_messages.first(); }
    const EnhancedChatMessage &last() const { return m_messages.last(); }
    QList<EnhancedChatMessage>::const_iterator begin() const { return m_messages.cbegin(); }
    QList<EnhancedChatMessage>::const_iterator end() const { return m_messages.cend(); }

    // Keeps the lineage while no other list of it has grown past this one.
    void append(EnhancedChatMessage message);
    // Any other change, made by edit on the list; the list leaves its lineage.
    template <typename Edit>
    void edit(Edit &&change)
    {
        m_lineage.reset();
        std::forward<Edit>(change)(m_messages);
    }

    // How many leading messages this list and other are known to share
    // without a look at them: all of the shorter one when they share a
    // lineage or their data, else none.
    qsizetype knownCommonPrefix(const MessageHistory &other) const;

    // Equal messages; lists known to share them are equal at once.
    bool operator==(const MessageHistory &other) const;

private:
    // How long the longest list of the lineage has grown.
    struct Lineage
    {
        explicit Lineage(qsizetype length) : length(length) {}
        std::atomic<qsizetype> length;
    };

    QList<EnhancedChatMessage> m_messages;
    std::shared_ptr<Lineage> m_lineage;
};

} // namespace quorell
