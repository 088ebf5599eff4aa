/*
 * Finds one key in an optional configuration map and returns its scalar value as text, so callers
 * cannot tell a missing entry from an empty text.
 */
#include "models/workspace/AccountConfigText.h"

namespace quorell {

QString configText(const std::optional<QMap<QString, AnyCodable>> &config, const QString &key)
{
    if (!config)
        return {};
    const auto entry = config->constFind(key);
    if (entry == config->cend())
        return {};
    const AnyCodable::Value &value = entry->value;
    if (std::holds_alternative<JSONNull>(value) || std::holds_alternative<AnyCodable::Object>(value)
        || std::holds_alternative<AnyCodable::Array>(value))
        return {};
    return entry->canonicalText();
}

} // namespace quorell
