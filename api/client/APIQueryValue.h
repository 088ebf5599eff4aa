#pragma once

#include <QtCore/QString>

namespace quorell {

// text as one percent-encoded query key or value, by the same rule as a
// path segment (net::encodePathSegment): letters, marks and digits of any
// script and "-._~" as they are, every other character as its UTF-8 bytes
// ("%2F", "%C2%BF"). Never fails and never lets raw text through: a lone
// surrogate goes as the bytes of U+FFFD.
QString apiQueryValue(QStringView text);

} // namespace quorell
