#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One usage-limit window of a Claude account.
struct ClaudeLimitWindow
{
    // Share of the window's limit already used, as received (1 is the whole
    // limit); clamp to 0...1 for display.
    double utilization{0};
    QDateTime resetsAt{};

    static auto jsonFields(); // ClaudeUsageLimitsFields.h
    static ClaudeLimitWindow fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ClaudeLimitWindow &) const = default;
};

size_t qHash(const ClaudeLimitWindow &window, size_t seed = 0);

// The usage limits of a Claude account. A window that does not read is
// absent; it never fails the limits.
struct ClaudeUsageLimits
{
    std::optional<ClaudeLimitWindow> fiveHour{};
    std::optional<ClaudeLimitWindow> sevenDay{};

    static ClaudeUsageLimits fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ClaudeUsageLimits &) const = default;
};

size_t qHash(const ClaudeUsageLimits &limits, size_t seed = 0);

} // namespace quorell
