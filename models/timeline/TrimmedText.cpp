/*
 * Reduces an optional text to its trimmed form, so that absent, empty and blank input all come out
 * as absent.
 */
#include "models/timeline/TrimmedText.h"

#include "base/text/Whitespace.h"

namespace quorell {

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString trimmed = text::trimWhitespaceAndNewlines(*value);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace quorell
