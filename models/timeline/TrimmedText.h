#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// value trimmed of whitespace and line breaks; absent when absent or when
// nothing is left.
std::optional<QString> trimmedNonEmpty(const std::optional<QString> &value);

} // namespace quorell
