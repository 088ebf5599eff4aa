#include "services/encryption/OperationQueue.h"

namespace quorell {

OperationQueue::Turn::~Turn()
{
    if (m_done)
        m_done->finish();
}

OperationQueue::OperationQueue()
{
    m_last.finish();
}

OperationQueue::~OperationQueue()
{
    m_ended.cancel();
}

QCoro::Task<OperationQueue::Turn> OperationQueue::next()
{
    const SharedCompletion<> previous = m_last;
    m_last = SharedCompletion<>();
    Turn turn(m_last);
    // The turn before may end after the queue went: the wait ends first.
    const CancellationToken ended = m_ended.token();
    co_await previous.wait(ended);
    co_return turn;
}

} // namespace quorell
