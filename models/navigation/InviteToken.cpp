/*
 * Trims the text first and tests only what is left, so a trailing newline does not count towards
 * the length limit, while a tab or newline inside rejects the whole token.
 */
#include "models/navigation/InviteToken.h"

#include "base/text/Whitespace.h"

#include <algorithm>

namespace quorell {

std::optional<QString> acceptableInviteToken(QStringView text)
{
    QString token = text::trimWhitespaceAndNewlines(text);
    if (token.isEmpty() || token.size() > kMaxInviteTokenLength)
        return std::nullopt;
    const bool printable =
        std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
    if (!printable)
        return std::nullopt;
    return token;
}

} // namespace quorell
