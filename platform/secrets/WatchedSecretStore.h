#pragma once

#include "platform/secrets/SecretStore.h"

#include <functional>
#include <memory>

namespace quorell {

// A secret store over another that runs a hook after each operation that
// shows the keyring at work: a write, or a read that found a secret. (A read
// or removal of nothing succeeds on a locked keyring too, so it shows
// nothing.) What a locked or refusing keyring kept from being stored can
// then be stored after all. Failures pass through untouched.
class WatchedSecretStore final : public SecretStore
{
public:
    explicit WatchedSecretStore(SecretStore &store)
        : m_store(store)
    {
    }

    // Runs after the operation, before its caller resumes; it must not wait.
    void setAfterWorking(std::function<void()> hook) { m_afterWorking = std::move(hook); }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString service, QString account) override;

private:
    void worked() const;

    SecretStore &m_store;
    std::function<void()> m_afterWorking;
    // Expires when the store goes: an operation may answer after that.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
