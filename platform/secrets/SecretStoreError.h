#pragma once

#include "base/error/Error.h"

namespace quorell {

// A failure of the system's secret storage. A missing secret is not a
// failure: reads give nothing for it. Never carries the secret itself.
class SecretStoreError final : public Error
{
public:
    enum class Kind {
        noBackend,    // no Secret Service (keyring) is running or reachable
        accessDenied, // the keyring is locked or refused us
        other,
    };

    explicit SecretStoreError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }

    QString typeName() const override { return QStringLiteral("SecretStoreError"); }
    QString message() const override;

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace quorell
