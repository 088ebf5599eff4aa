#pragma once

#include <QtCore/QString>

namespace quorell::text {

// text split at whitespace and line breaks, empty pieces dropped, the rest
// joined with one blank: runs become one blank, both ends are trimmed.
QString collapsedWhitespace(QStringView text);

} // namespace quorell::text
