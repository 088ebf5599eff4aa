#pragma once

#include "base/error/AreaError.h"
#include "platform/secrets/SecretStoreErrorKind.h"

namespace quorell {

// A failure of the system's secret storage. A missing secret is not a
// failure: reads give nothing for it. Never carries the secret itself.
class SecretStoreError final : public AreaError<SecretStoreErrorKind>
{
public:
    using Kind = SecretStoreErrorKind;

    explicit SecretStoreError(Kind kind, QString detail = {});

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("SecretStoreError"); }
    // What the person can do about it, in the keyring's own terms.
    QString message() const override;

private:
    QString m_detail;
};

} // namespace quorell
