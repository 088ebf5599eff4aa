/*
 * Brings together a held call's sender and the reply meant for it, in whichever order they come:
 * the first is kept until the second arrives.
 */
#include "tools/fakebackend/Gate.h"

#include <utility>

namespace quorell::fake {

void Gate::release(Reply reply)
{
    if (m_released)
        return;
    m_released = true;
    if (m_send)
        std::exchange(m_send, {})(reply);
    else
        m_reply = std::move(reply);
}

void Gate::arrive(const Request &request)
{
    m_request = request;
}

void Gate::attach(std::function<void(const Reply &)> send)
{
    if (m_reply) {
        send(*std::exchange(m_reply, std::nullopt));
        return;
    }
    // Once a reply has gone out, a later sender is dropped.
    if (!m_released)
        m_send = std::move(send);
}

} // namespace quorell::fake
