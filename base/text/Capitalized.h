#pragma once

#include <QtCore/QString>

namespace quorell::text {

// Each word with its first character in upper case and the rest in lower
// case; words are separated by white space, which is kept as it is.
QString capitalizedWords(QStringView text);

} // namespace quorell::text
