#pragma once

#include "platform/secrets/SecretStore.h"

namespace quorell {

// The desktop keyring through QtKeychain (the Secret Service API, e.g.
// GNOME Keyring or KWallet). Its plaintext fallback is always off: without a
// keyring every operation fails with SecretStoreError::Kind::noBackend. A
// locked keyring that stays locked (its unlock prompt dismissed) fails with
// Kind::locked, reads and removals included, which QtKeychain alone would
// report as a missing item and a done removal.
class KeychainSecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString service, QString account) override;
};

} // namespace quorell
