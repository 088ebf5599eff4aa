/*
 * Overwrites a secret only when this holder alone owns the buffer, since data() on a shared one
 * would detach and wipe a new copy instead.
 */
#include "services/encryption/crypto/SecretWipe.h"

#include <openssl/crypto.h>

namespace quorell {

void wipeSecret(QString &text)
{
    if (text.isDetached())
        OPENSSL_cleanse(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text = QString();
}

void wipeSecret(QByteArray &bytes)
{
    if (bytes.isDetached())
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
    bytes = QByteArray();
}

} // namespace quorell
