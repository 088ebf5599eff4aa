#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

namespace quorell {

class SymmetricKey;

// AES-256-GCM in the combined form: 12-byte nonce, ciphertext, 16-byte tag.
// Failures throw CryptoError.
namespace aesgcm {

inline constexpr qsizetype nonceSize = 12;
inline constexpr qsizetype tagSize = 16;

// Seals under a fresh random nonce.
QByteArray seal(const SymmetricKey &key, QByteArrayView plaintext, QByteArrayView associatedData = {});
// Seals under the given 12-byte nonce; a nonce must never be used twice with one key.
QByteArray sealWithNonce(const SymmetricKey &key, QByteArrayView nonce, QByteArrayView plaintext,
    QByteArrayView associatedData = {});
// The plaintext of a combined box: incorrectParameterSize below 28 bytes,
// authenticationFailure when the tag does not match.
QByteArray open(const SymmetricKey &key, QByteArrayView combined, QByteArrayView associatedData = {});

} // namespace aesgcm
} // namespace quorell
