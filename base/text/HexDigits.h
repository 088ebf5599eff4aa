#pragma once

#include <QtCore/QChar>

namespace quorell::text {

// The value of an ASCII hexadecimal digit in either case; -1 for any other
// character.
int hexDigitValue(QChar c);

} // namespace quorell::text
