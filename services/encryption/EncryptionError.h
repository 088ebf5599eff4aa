#pragma once

#include "base/error/AreaError.h"
#include "platform/secrets/SecretStoreErrorKind.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// The cases of EncryptionError, in the order of their error codes.
namespace encryptionerror {

// The local key's fingerprint differs from the backend's.
struct KeyMismatch
{
    QString serverFingerprint;
    QString local;
    friend bool operator==(const KeyMismatch &, const KeyMismatch &) = default;
};
struct KeyGenerationFailed
{
    bool operator==(const KeyGenerationFailed &) const = default;
};
struct EncryptionFailed
{
    bool operator==(const EncryptionFailed &) const = default;
}; // a text could not be sealed
struct DecryptionFailed
{
    bool operator==(const DecryptionFailed &) const = default;
}; // not base64, or the plaintext is not UTF-8
struct KeyNotFound
{
    bool operator==(const KeyNotFound &) const = default;
}; // no key item, uid, scope or current user
// The secret store refused (keyring: how), or a write found an item in its
// place or the key lookup read none (keyring: none). A stored item that is no 32-byte key is not the
// keyring's fault, and says so (storedKeyInvalid).
struct KeyStorageFailed
{
    std::optional<SecretStoreErrorKind> keyring{};
    bool storedKeyInvalid = false;
    friend bool operator==(const KeyStorageFailed &, const KeyStorageFailed &) = default;
};
struct SyncPending
{
    bool operator==(const SyncPending &) const = default;
}; // the key is expected from another device, not usable yet
struct FirebaseUserChanged
{
    bool operator==(const FirebaseUserChanged &) const = default;
}; // the signed-in user is not the one the work is for
struct FingerprintFetchFailed
{
    bool operator==(const FingerprintFetchFailed &) const = default;
};

using Case = std::variant<KeyMismatch, KeyGenerationFailed, EncryptionFailed, DecryptionFailed, KeyNotFound,
    KeyStorageFailed, SyncPending, FirebaseUserChanged, FingerprintFetchFailed>;

} // namespace encryptionerror

// Every failure of the account key service. The screens turn it into their
// own statuses; its sentence is generic and never quotes a key.
class EncryptionError final : public AreaError<encryptionerror::Case>
{
public:
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("EncryptionError"); }
    QString message() const override;

    friend bool operator==(const EncryptionError &a, const EncryptionError &b)
    {
        return a.errorCase() == b.errorCase();
    }
};

} // namespace quorell
