#pragma once

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace quorell {

// What work started for one signed-in account keeps, so that after each
// co_await it can tell whether that account is still the signed-in one:
//   const AccountHandle account = currentAccount.handle();
//   const auto reply = co_await api.threads(wyrleId, account.token());
//   account.throwIfEnded();            // signed out or switched meanwhile
// A copy stays valid after its account's session is gone. The default handle
// belongs to no account and is never current.
class AccountHandle
{
public:
    AccountHandle() = default;
    AccountHandle(QString accountId, CancellationToken token);

    const QString &accountId() const { return m_accountId; }
    // The account's user, or none for the handle of no account.
    std::optional<QString> userId() const { return m_accountId.isEmpty() ? std::nullopt : std::optional(m_accountId); }
    // The account is signed in still: its session has not been torn down.
    bool isCurrent() const;
    // Throws Cancelled once the account is no longer current.
    void throwIfEnded() const;
    // Fires when the account's session is torn down; pass it down to the
    // account's requests and sleeps.
    const CancellationToken &token() const { return m_token; }

private:
    QString m_accountId;
    CancellationToken m_token;
};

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
