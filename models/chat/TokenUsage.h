#pragma once

#include "base/json/Fields.h"

#include <QtCore/QJsonObject>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The token counts attached to a message; every count is optional.
struct TokenUsage
{
    std::optional<qint64> promptTokens{};
    std::optional<qint64> completionTokens{};
    std::optional<qint64> totalTokens{};

    static auto jsonFields()
    {
        return json::fields(json::optional("prompt_tokens", &TokenUsage::promptTokens),
            json::optional("completion_tokens", &TokenUsage::completionTokens),
            json::optional("total_tokens", &TokenUsage::totalTokens));
    }
    static TokenUsage fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const TokenUsage &) const = default;
};

size_t qHash(const TokenUsage &usage, size_t seed = 0);

} // namespace quorell
