#pragma once

#include <QtCore/QByteArray>

#include <openssl/crypto.h>

#include <cstddef>

namespace quorell {

// Overwrites secret bytes (opened arguments, a stored key record) in place
// once they have been read.
inline void wipeOpenClawSecret(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
}

} // namespace quorell
