#include "services/account/AccountSession.h"

namespace quorell {

AccountSession::AccountSession(QString userId)
    : m_userId(std::move(userId))
{
}

AccountSession::~AccountSession()
{
    m_cancellation.cancel();
    m_tasks.cancelAll();
    // One at a time: an object's destructor may still reach the older ones.
    while (!m_objects.empty())
        m_objects.pop_back();
}

} // namespace quorell
