#pragma once

#include "viewmodels/chat/ChatContext.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace quorell {

// Awaits work whose failure changes nothing (a courtesy call, a pause cut
// short); guarded(self, ignoringFailure(work)) still ends with the screen.
template <typename T>
QCoro::Task<void> ignoringFailure(QCoro::Task<T> work)
{
    try {
        co_await std::move(work);
    } catch (...) {
    }
}

// What every part of the chat view model shares: the context it belongs to,
// through which it reads the others' state and runs their operations, and
// the facade's notifier, the one way to change a published field of its own
// (m_notifier.assign(m_field, value, ChatViewModel::Field::x)).
class ChatPart
{
public:
    explicit ChatPart(ChatContext &chat)
        : m_chat(chat)
        , m_notifier(chat.notifier())
    {
    }
    ChatPart(const ChatPart &) = delete;
    ChatPart &operator=(const ChatPart &) = delete;

protected:
    ChatContext &m_chat;
    ChatNotifier &m_notifier;
};

} // namespace quorell
