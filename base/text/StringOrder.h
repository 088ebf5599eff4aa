#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::text {

// The standard ordering of texts: by Unicode scalar values after canonical
// (NFC) normalisation. Unlike QString's operator<, it orders characters beyond
// the BMP after U+E000..U+FFFF, and canonically equal texts compare equal.
bool standardLess(QStringView a, QStringView b);
// A copy of texts in that order (stable for canonically equal texts).
QStringList sortedStandard(QStringList texts);

} // namespace quorell::text
