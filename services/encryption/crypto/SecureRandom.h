#pragma once

#include <QtCore/QByteArray>

#include <cstddef>

namespace quorell {

// Bytes from OpenSSL's CSPRNG; throw CryptoError when it cannot deliver.
void fillSecureRandom(unsigned char *buffer, std::size_t count);
QByteArray secureRandomBytes(qsizetype count);

} // namespace quorell
