/*
 * Judges whether an account is still signed in by its cancellation token alone.
 */
#include "services/account/AccountHandle.h"

#include "base/async/Cancelled.h"

#include <utility>

namespace quorell {

AccountHandle::AccountHandle(QString accountId, CancellationToken token)
    : m_accountId(std::move(accountId))
    , m_token(std::move(token))
{
}

bool AccountHandle::isCurrent() const
{
    // The default handle's token can never be cancelled, so it fails the first test.
    return m_token.canBeCancelled() && !m_token.isCancelled();
}

void AccountHandle::throwIfEnded() const
{
    if (!isCurrent())
        throw Cancelled();
}

} // namespace quorell
