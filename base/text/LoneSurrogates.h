#pragma once

#include <QtCore/QString>

namespace quorell::text {

// text with every lone surrogate replaced by U+FFFD. The length and every
// UTF-16 offset stay the same, so positions found in the result hold for text.
// Regular expressions match nothing at all in text that is not valid UTF-16.
QString withLoneSurrogatesReplaced(QStringView text);

} // namespace quorell::text
