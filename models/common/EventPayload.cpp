#include "models/common/EventPayload.h"

#include "base/text/Whitespace.h"

#include <variant>

namespace quorell {

std::optional<QString> payloadString(const QString &key, const EventPayload &payload)
{
    const auto found = payload.constFind(key);
    if (found == payload.cend())
        return std::nullopt;
    const AnyCodable::Value &value = found->value;
    if (const QString *text = std::get_if<QString>(&value))
        return text::trimmedNonEmpty(*text);
    if (std::holds_alternative<AnyCodable::Array>(value) || std::holds_alternative<AnyCodable::Object>(value))
        return std::nullopt;
    // Scalars: the canonical text is the number's shortest form or the flag's word.
    return found->canonicalText();
}

} // namespace quorell
