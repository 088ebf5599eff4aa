/*
 * Passes absent text through and leaves both the check and the lower-casing to normalizedUuid.
 */
#include "base/text/NormalizedUUIDString.h"

#include "base/text/UUID.h"

namespace quorell::text {

std::optional<QString> normalizedUUIDString(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return normalizedUuid(*text, LetterCase::lower);
}

} // namespace quorell::text
