/*
 * Encrypts and decrypts with AES-256-GCM through OpenSSL, using one buffer laid out as nonce,
 * ciphertext, tag. Both directions get their context from gcmContext, which feeds the associated
 * data before any text, as GCM requires. Associated data is authenticated but not stored, so open
 * needs the same bytes that were given when sealing. Failures leave as CryptoError, and
 * authenticationFailure is kept apart because keytransfer::open reads it as a wrong passphrase.
 */
#include "services/encryption/crypto/AESGCM.h"

#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SecureRandom.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace quorell::aesgcm {

namespace {

// Lets the unique_ptr release the context on every exit, including when requireSuccess throws.
// Freeing it also clears the key material it holds.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

void requireSuccess(int result)
{
    if (result != 1)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
}

int lengthOf(QByteArrayView bytes)
{
    // OpenSSL takes lengths as int. Leaving room for nonce and tag, 12 + 16 = 28 bytes, keeps the
    // combined size within int as well.
    if (bytes.size() > std::numeric_limits<int>::max() - nonceSize - tagSize)
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    return int(bytes.size());
}

const unsigned char *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// A context set up for one direction with key and nonce, associated data fed.
CipherContext gcmContext(bool encrypt, const SymmetricKey &key, QByteArrayView nonce, QByteArrayView associatedData)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    // The cipher is chosen first without key or nonce, because the nonce length has to be set
    // before the nonce is supplied. The later call passes a null cipher to keep this choice.
    requireSuccess(EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0));
    requireSuccess(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceSize), nullptr));
    requireSuccess(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), bytesOf(nonce), encrypt ? 1 : 0));
    int written = 0;
    if (!associatedData.isEmpty())
        requireSuccess(
            EVP_CipherUpdate(context.get(), nullptr, &written, bytesOf(associatedData), lengthOf(associatedData)));
    return context;
}

} // namespace

QByteArray seal(const SymmetricKey &key, QByteArrayView plaintext, QByteArrayView associatedData)
{
    return sealWithNonce(key, secureRandomBytes(nonceSize), plaintext, associatedData);
}

// The caller must never repeat a nonce under the same key, since GCM then loses both secrecy and
// authenticity. seal draws a random one for each call.
QByteArray sealWithNonce(const SymmetricKey &key, QByteArrayView nonce, QByteArrayView plaintext,
    QByteArrayView associatedData)
{
    if (nonce.size() != nonceSize)
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    const int length = lengthOf(plaintext);
    const CipherContext context = gcmContext(true, key, nonce, associatedData);

    QByteArray combined(nonceSize + length + tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(combined.data());
    std::copy(nonce.begin(), nonce.end(), combined.begin());
    int written = 0;
    // Empty plaintext skips the update but still gets a tag, so the result is 28 bytes long.
    if (length > 0)
        requireSuccess(EVP_EncryptUpdate(context.get(), out + nonceSize, &written, bytesOf(plaintext), length));
    int finalWritten = 0;
    requireSuccess(EVP_EncryptFinal_ex(context.get(), out + nonceSize + written, &finalWritten));
    // GCM does not pad, so the ciphertext must be exactly as long as the plaintext; the tag's
    // position below depends on it.
    if (written + finalWritten != length)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    requireSuccess(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize), out + nonceSize + length));
    return combined;
}

QByteArray open(const SymmetricKey &key, QByteArrayView combined, QByteArrayView associatedData)
{
    // The smallest valid input is a nonce and a tag around empty ciphertext. This check also keeps
    // the slice length below from going negative.
    if (combined.size() < nonceSize + tagSize)
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    const QByteArrayView nonce = combined.first(nonceSize);
    const QByteArrayView ciphertext = combined.sliced(nonceSize, combined.size() - nonceSize - tagSize);
    QByteArray tag = combined.last(tagSize).toByteArray(); // the control call takes a writable buffer
    const int length = lengthOf(ciphertext);
    const CipherContext context = gcmContext(false, key, nonce, associatedData);

    QByteArray plaintext(length, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plaintext.data());
    int written = 0;
    if (length > 0)
        requireSuccess(EVP_DecryptUpdate(context.get(), out, &written, bytesOf(ciphertext), length));
    // The expected tag must be set before the final call, which is where it is compared. Until
    // that succeeds, the decrypted bytes are unverified.
    requireSuccess(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), tag.data()));
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // Unauthenticated plaintext never leaves here.
        OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
        throw CryptoError(CryptoError::Kind::authenticationFailure);
    }
    return plaintext;
}

} // namespace quorell::aesgcm
