#pragma once

#include "base/error/AreaError.h"

namespace quorell {

enum class KeyTransferErrorKind {
    notAKeyFile,          // not a key file at all
    newerVersion,         // a key file of a format or derivation this version does not know
    incomplete,           // shorter than its format: cut off on the way
    altered,              // changed or damaged since it was written
    tooCostly,            // its derivation would take more memory or time than allowed
    otherAccount,         // sealed for another account
    differentKey,         // holds another key than the one the account uses
    wrongPassphrase,      // the passphrase does not open it
    passphraseTooShort,   // an export passphrase under the minimum length
    noVerifiedKey,        // this device has no key the server has confirmed, to export
    otherKeyOnThisDevice, // this device already holds a different key
    unreadableFile,       // the chosen file could not be read
    unwritableFile,       // the key file could not be written where chosen
};

// A refused export or import of the account key; each case says what to do.
// Never carries a passphrase, a key or a path's contents.
class KeyTransferError final : public AreaError<KeyTransferErrorKind>
{
public:
    using Kind = KeyTransferErrorKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("KeyTransferError"); }
    QString message() const override;
};

} // namespace quorell
