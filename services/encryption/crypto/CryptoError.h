#pragma once

#include "base/error/AreaError.h"

namespace quorell {

enum class CryptoErrorKind {
    incorrectParameterSize, // a key, nonce or sealed box of the wrong length
    authenticationFailure,  // wrong key, altered bytes or other associated data
    underlyingFailure,      // the cryptographic library itself failed
};

// A failure of the cryptographic primitives. Never carries key or plaintext.
class CryptoError final : public AreaError<CryptoErrorKind>
{
public:
    using Kind = CryptoErrorKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("CryptoError"); }
    QString message() const override;
};

} // namespace quorell
