#pragma once

#include "base/error/AreaError.h"

namespace quorell {

enum class SecretStoreErrorKind {
    noBackend,    // no Secret Service (keyring) is running or reachable
    accessDenied, // the keyring is locked or refused us
    other,
};

// A failure of the system's secret storage. A missing secret is not a
// failure: reads give nothing for it. Never carries the secret itself.
class SecretStoreError final : public AreaError<SecretStoreErrorKind>
{
public:
    using Kind = SecretStoreErrorKind;

    explicit SecretStoreError(Kind kind, QString detail = {});

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("SecretStoreError"); }
    QString message() const override;

private:
    QString m_detail;
};

} // namespace quorell
