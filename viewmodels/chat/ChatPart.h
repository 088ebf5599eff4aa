#pragma once

#include "viewmodels/chat/ChatContext.h"

#include <utility>

namespace quorell {

// What every part of the chat view model shares: the context it belongs to,
// through which it reads the others' state and runs their operations, and
// the one way to change a published field of its own.
class ChatPart
{
public:
    explicit ChatPart(ChatContext &chat) : m_chat(chat) {}
    ChatPart(const ChatPart &) = delete;
    ChatPart &operator=(const ChatPart &) = delete;

protected:
    // Stores value and notifies, only when it differs.
    template <typename T>
    void publish(T &field, T value, ChatViewModel::Field which)
    {
        if (field == value)
            return;
        field = std::move(value);
        m_chat.notify(which);
    }

    ChatContext &m_chat;
};

} // namespace quorell
