#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Role;

// The first line of the agent's instructions that holds more than blanks and
// tabs, trimmed of them; none when there is no such line. Every line break
// counts, "\r\n" as one.
std::optional<QString> instructionLine(const Role &role);

} // namespace quorell
