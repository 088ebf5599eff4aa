#pragma once

#include "ui/design/Typography.h"

namespace quorell {

// A length given at the default text size, grown or shrunk as the style's
// text is in the context's typography.
qreal scaledLength(const QWidget *context, qreal base, TextStyle style);

} // namespace quorell
