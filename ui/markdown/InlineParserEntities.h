#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The characters of an HTML named character reference, by its name without
// "&" and ";" ("amp", "copy"); absent for a name HTML does not define.
std::optional<QString> namedCharacterReference(QStringView name);

} // namespace quorell
