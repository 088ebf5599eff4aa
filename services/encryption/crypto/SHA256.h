#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace quorell {

// The 32-byte SHA-256 digest, and the same as 64 lowercase hex digits.
QByteArray sha256(QByteArrayView data);
QString sha256Hex(QByteArrayView data);

} // namespace quorell
