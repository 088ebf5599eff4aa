#pragma once

#include "base/async/GuardedAwait.h"
#include "services/account/AccountHandle.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace quorell {

// Awaits work for an object of the account's session, which is gone once the
// account is: the object's coroutine goes on only while the account is
// current, and otherwise ends with Cancelled.
//   const AccountHandle account = m_session.handle();
//   const QList<ProviderAccount> accounts = co_await guarded(account, m_cache.value(...));
template <typename T>
QCoro::Task<T> guarded(AccountHandle account, QCoro::Task<T> work)
{
    return detail::awaitWhileAlive([account = std::move(account)] { return account.isCurrent(); }, std::move(work));
}

} // namespace quorell
