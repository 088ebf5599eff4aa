/*
 * Maps each failure kind to one fixed sentence, with the library failure doubling as the fallback
 * after the switch, so the function returns text for every value.
 */
#include "services/encryption/crypto/CryptoError.h"

namespace quorell {

QString CryptoError::message() const
{
    switch (kind()) {
    case Kind::incorrectParameterSize:
        return QStringLiteral("The encrypted data has the wrong size.");
    case Kind::authenticationFailure:
        return QStringLiteral("The encrypted data could not be authenticated.");
    case Kind::underlyingFailure:
        break;
    }
    return QStringLiteral("The encryption library failed.");
}

} // namespace quorell
