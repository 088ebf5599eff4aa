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

QCoro::Task<OperationQueue::Turn> OperationQueue::next()
{
    const SharedCompletion<> previous = m_last;
    m_last = SharedCompletion<>();
    Turn turn(m_last);
    co_await previous.wait();
    co_return turn;
}

} // namespace quorell
