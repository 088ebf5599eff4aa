#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// Secrets (keys, tokens) by service and account, in storage that never keeps
// them in plain text. Failures throw SecretStoreError.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret, or nothing when none is stored.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) = 0;
    // Stores the secret, replacing any earlier one.
    virtual QCoro::Task<void> write(QString service, QString account, QByteArray secret) = 0;
    // Deletes the secret; deleting a missing one succeeds.
    virtual QCoro::Task<void> remove(QString service, QString account) = 0;
};

} // namespace quorell
