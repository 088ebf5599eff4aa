#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>

#include <optional>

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

} // namespace quorell
