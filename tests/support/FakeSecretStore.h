#pragma once

#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QHash>

#include <memory>
#include <utility>

namespace quorell::test {

// Secrets in memory. Operations finish on a later event-loop pass, like the
// real store's, and can be made to fail.
class FakeSecretStore final : public SecretStore
{
public:
    FakeSecretStore() = default;
    FakeSecretStore(const FakeSecretStore &) = delete;
    FakeSecretStore &operator=(const FakeSecretStore &) = delete;
    // An operation still waiting for its pass then ends with Cancelled.
    ~FakeSecretStore() override { *m_alive = false; }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString service, QString account) override;

    // Every following operation fails with this error, until set to nothing.
    void setFailure(std::optional<SecretStoreError::Kind> kind) { m_failure = kind; }

    // Direct access, for arranging and checking a test.
    std::optional<QByteArray> secret(const QString &service, const QString &account) const;
    void setSecret(const QString &service, const QString &account, const QByteArray &secret);
    int operationCount() const { return m_operations; }

private:
    QCoro::Task<void> begin();

    QHash<std::pair<QString, QString>, QByteArray> m_secrets;
    std::optional<SecretStoreError::Kind> m_failure;
    int m_operations = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quorell::test
