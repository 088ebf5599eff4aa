/*
 * Turns the reason carried by a KeyTransferError into the sentence a person reads. The functions
 * in keytransfer throw with a bare Kind, so a sentence can be reworded here without touching the
 * checks that refuse a file or passphrase.
 */
#include "services/encryption/KeyTransferError.h"

#include "services/encryption/KeyTransferFile.h"

namespace quorell {

QString KeyTransferError::message() const
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a kind that was added without a sentence.
    switch (kind()) {
    case Kind::notAKeyFile:
        return QStringLiteral("This file isn\u2019t a Quorell encryption key file.");
    case Kind::newerVersion:
        return QStringLiteral("This key file was made by a newer version of Quorell. Update Quorell, then try again.");
    case Kind::incomplete:
        return QStringLiteral("This key file is incomplete. Copy it again from the device you exported it on.");
    case Kind::altered:
        return QStringLiteral("This key file has been changed or damaged since it was exported. Export the key "
                              "again.");
    case Kind::tooCostly:
        return QStringLiteral("This key file asks for more work to open than Quorell allows. Export the key again.");
    case Kind::otherAccount:
        return QStringLiteral("This key file belongs to another account. Export the key while signed in to this "
                              "account.");
    case Kind::differentKey:
        return QStringLiteral("This key file holds a different key from the one your account uses. Export the key "
                              "again on a device where you\u2019re signed in.");
    case Kind::wrongPassphrase:
        return QStringLiteral("That passphrase doesn\u2019t open this key file. Enter the passphrase you chose when "
                              "you exported it.");
    case Kind::passphraseTooShort:
        // The number comes from the constant that keytransfer::seal compares against, so the text
        // follows the rule: with the minimum at 12, the sentence asks for at least 12 characters.
        return QStringLiteral("The passphrase needs at least %1 characters.").arg(keytransfer::minimumPassphraseLength);
    case Kind::noVerifiedKey:
        return QStringLiteral("This device\u2019s encryption key hasn\u2019t been confirmed with the server yet, so "
                              "it can\u2019t be exported. Check your connection, then try again.");
    case Kind::otherKeyOnThisDevice:
        return QStringLiteral("This device already has a different encryption key, so the imported key was not "
                              "stored.");
    case Kind::unreadableFile:
        return QStringLiteral("Quorell couldn\u2019t read this file. Check that it\u2019s still there, then try "
                              "again.");
    case Kind::unwritableFile:
        return QStringLiteral("Quorell couldn\u2019t save the key file there. Choose another folder, then try "
                              "again.");
    }
    // Reached only when the value matches no named kind, which an integer cast to the enum can
    // produce. Without this line control would run off the end of a function that must return a
    // value.
    return QStringLiteral("The encryption key couldn\u2019t be transferred.");
}

} // namespace quorell
