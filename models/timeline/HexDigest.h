#pragma once

#include <QtCore/QStringList>

class QByteArray;

namespace quorell {

// Each byte of a digest as two lowercase hexadecimal digits, in order. Joined
// with no separator this is the digest's usual text form.
QStringList hexByteStrings(const QByteArray &digest);

} // namespace quorell
