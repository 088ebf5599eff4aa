/*
 * Hands each delivered message to the waiting receive, or queues it when none waits. The slot of
 * the receiver is emptied before its waiter is completed or failed.
 */
#include "localagent/openclaw/OpenClawGatewayInbox.h"

#include <utility>

namespace quorell {

void OpenClawGatewayInbox::deliver(OpenClawGatewayMessage message)
{
    if (m_ended)
        return;
    if (m_receiver)
        std::exchange(m_receiver, std::nullopt)->complete(std::move(message));
    else
        m_received.append(std::move(message));
}

void OpenClawGatewayInbox::end(std::exception_ptr error)
{
    if (m_ended)
        return;
    m_ended = error;
    if (m_receiver)
        std::exchange(m_receiver, std::nullopt)->fail(std::move(error));
}

QCoro::Task<OpenClawGatewayMessage> OpenClawGatewayInbox::receive()
{
    // Checked before m_ended, so messages that came before the end are still handed out, and the
    // error follows them.
    if (!m_received.isEmpty())
        co_return m_received.takeFirst();
    if (m_ended)
        std::rethrow_exception(m_ended);
    const OpenClawGatewayWaiter<OpenClawGatewayMessage> waiter;
    m_receiver = waiter;
    co_return co_await waiter.wait();
}

} // namespace quorell
