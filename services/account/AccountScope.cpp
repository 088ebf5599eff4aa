#include "services/account/AccountScope.h"

namespace quorell {

AccountScope::AccountScope(QString accountId)
    : m_accountId(std::move(accountId))
{
}

AccountScope::~AccountScope()
{
    m_cancellation.cancel();
    m_tasks.cancelAll();
    // One at a time: an object's destructor may still reach the older ones.
    while (!m_objects.empty())
        m_objects.pop_back();
}

} // namespace quorell
