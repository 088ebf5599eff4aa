/*
 * Keeps secrets in a map keyed by service and account. read(), write() and remove() first await
 * begin(), which counts the operation, lets the event loop turn and throws any set failure, so a
 * failed operation leaves the map unchanged; secret() and setSecret() skip all that.
 */
#include "tests/support/FakeSecretStore.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "platform/secrets/SecretStoreError.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace quorell::test {

QCoro::Task<void> FakeSecretStore::begin()
{
    ++m_operations;
    // The frame keeps its own share of the flag, because the store may be destroyed during the
    // sleep. No member may be used after it until the flag has been checked.
    const std::shared_ptr<bool> alive = m_alive;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!*alive)
        throw Cancelled();
    if (m_failure)
        throw SecretStoreError(*m_failure);
}

QCoro::Task<std::optional<QByteArray>> FakeSecretStore::read(QString service, QString account)
{
    co_await begin();
    co_return secret(service, account);
}

QCoro::Task<void> FakeSecretStore::write(QString service, QString account, QByteArray secret)
{
    co_await begin();
    setSecret(service, account, secret);
}

QCoro::Task<void> FakeSecretStore::remove(QString service, QString account)
{
    co_await begin();
    m_secrets.remove({service, account});
}

std::optional<QByteArray> FakeSecretStore::secret(const QString &service, const QString &account) const
{
    const auto found = m_secrets.constFind({service, account});
    if (found == m_secrets.constEnd())
        return std::nullopt;
    return *found;
}

void FakeSecretStore::setSecret(const QString &service, const QString &account, const QByteArray &secret)
{
    m_secrets.insert({service, account}, secret);
}

} // namespace quorell::test
