/*
 * Turns each kind of encryption failure into one fixed sentence for the user, and borrows the
 * sentence of the secret store's error when the failure says how the keyring refused.
 */
#include "services/encryption/EncryptionError.h"

#include "base/error/AreaError.h"
#include "platform/secrets/SecretStoreError.h"

namespace quorell {

QString EncryptionError::message() const
{
    using namespace encryptionerror;
    // The lambdas must cover every alternative of the variant and share one return type; a case
    // added without a lambda stops the build here.
    return std::visit(
        Overloaded{
            [](const KeyMismatch &) {
                return QStringLiteral("This device's encryption key does not match your account's key.");
            },
            [](const KeyGenerationFailed &) { return QStringLiteral("An encryption key could not be created."); },
            [](const EncryptionFailed &) { return QStringLiteral("The text could not be encrypted."); },
            [](const DecryptionFailed &) { return QStringLiteral("The text could not be decrypted."); },
            [](const KeyNotFound &) { return QStringLiteral("No encryption key is available for this account."); },
            [](const KeyStorageFailed &failed) {
                // Checked first, so an invalid stored key is reported as such even if a keyring
                // refusal is also set.
                if (failed.storedKeyInvalid)
                    return QStringLiteral(
                        "The encryption key stored in your desktop keyring is not a valid encryption key.");
                if (failed.keyring)
                    return SecretStoreError(*failed.keyring).message();
                // Reached when neither detail is set, so the sentence has to fit reading and
                // saving alike.
                return QStringLiteral("The encryption key could not be read from or saved to your desktop keyring.");
            },
            [](const SyncPending &) {
                return QStringLiteral("The encryption key has not been imported to this device yet.");
            },
            [](const FirebaseUserChanged &) { return QStringLiteral("The signed-in account changed."); },
            [](const FingerprintFetchFailed &) {
                return QStringLiteral("The account's encryption key could not be checked with the server.");
            },
        },
        errorCase());
}

} // namespace quorell
