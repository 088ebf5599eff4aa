#pragma once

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

    static auto jsonFields(); // TokenUsageFields.h
    static TokenUsage fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const TokenUsage &) const = default;
};

size_t qHash(const TokenUsage &usage, size_t seed = 0);

} // namespace quorell
