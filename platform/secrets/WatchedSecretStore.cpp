/*
 * Forwards each operation to the wrapped store and calls the hook once a write succeeds or a read
 * finds a secret; an exception skips it.
 */
#include "platform/secrets/WatchedSecretStore.h"

#include "base/async/Guarded.h"

namespace quorell {

QCoro::Task<std::optional<QByteArray>> WatchedSecretStore::read(QString service, QString account)
{
    // Taken before the wait: this object may be gone on resumption, so members are touched only
    // while the token lives.
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    std::optional<QByteArray> secret = co_await m_store.read(std::move(service), std::move(account));
    if (secret && !lifetime.expired())
        worked();
    co_return secret;
}

QCoro::Task<void> WatchedSecretStore::write(QString service, QString account, QByteArray secret)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    co_await m_store.write(std::move(service), std::move(account), std::move(secret));
    if (!lifetime.expired())
        worked();
}

QCoro::Task<void> WatchedSecretStore::remove(QString service, QString account)
{
    // Needs no lifetime check, since nothing here runs after the wrapped removal.
    return m_store.remove(std::move(service), std::move(account));
}

void WatchedSecretStore::worked() const
{
    if (m_afterWorking)
        guarded(m_afterWorking)();
}

} // namespace quorell
