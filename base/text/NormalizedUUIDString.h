#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell::text {

// The lower-case 36-character form of a UUID written in any letter case, or
// absent for anything else (braces, spaces, no hyphens) and for no text.
// Ids from links, hand-offs and turn streams are compared in this form.
std::optional<QString> normalizedUUIDString(const std::optional<QString> &text);

} // namespace quorell::text
