#pragma once

#include <QtCore/QString>

namespace quorell {

// Tooltips read text that looks like markup as rich text; this one is shown
// as written.
QString plainToolTip(const QString &text);

} // namespace quorell
