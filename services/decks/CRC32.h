#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QtGlobal>

namespace quorell {

// The CRC-32 of ZIP, PNG and zlib (CRC-32/ISO-HDLC: reflected polynomial
// 0xEDB88320, register starting at all ones, result inverted). Safe on any
// thread.
namespace CRC32 {

// 0 for no bytes.
quint32 checksum(QByteArrayView bytes);

} // namespace CRC32

} // namespace quorell
