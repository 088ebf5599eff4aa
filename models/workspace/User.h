#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// What happens to an approval that nobody answers.
enum class ApprovalExpiry { wait, threeDays, sevenDays };
constexpr auto rawValues(ApprovalExpiry)
{
    return std::to_array<json::RawValue<ApprovalExpiry>>({
        {ApprovalExpiry::wait, "wait"},
        {ApprovalExpiry::threeDays, "3d"},
        {ApprovalExpiry::sevenDays, "7d"},
    });
}

// Which live activities the user wants.
enum class LiveActivityChoice { all, perHandoff, none };
constexpr auto rawValues(LiveActivityChoice)
{
    return std::to_array<json::RawValue<LiveActivityChoice>>({
        {LiveActivityChoice::all, "all"},
        {LiveActivityChoice::perHandoff, "per_handoff"},
        {LiveActivityChoice::none, "none"},
    });
}
// Raw strings: json::rawValue(e); from a raw string: json::fromRawValue<E>(text)
// (exact match, else nullopt); every case: allCases<E>() (models/common/EnumCases.h).

struct UserProfile
{
    std::optional<QString> organization{};
    // The person's job role in their own words, not an agent.
    std::optional<QString> role{};
    std::optional<QString> bio{};
    std::optional<QString> avatarUrl{};

    static auto jsonFields(); // UserFields.h
    static UserProfile fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const UserProfile &, const UserProfile &) = default;
};

struct UserSettings
{
    std::optional<QString> theme{};
    std::optional<QString> language{};
    std::optional<bool> notifications{};
    std::optional<bool> hasCompletedOnboarding{};
    std::optional<bool> animatedBackgrounds{};
    // Raw strings of ApprovalExpiry and LiveActivityChoice, kept as received so
    // that a choice this build does not know survives a round trip.
    std::optional<QString> approvalExpiry{};
    std::optional<QString> liveActivity{};

    static auto jsonFields(); // UserFields.h
    static UserSettings fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const UserSettings &, const UserSettings &) = default;
};

// The signed-in person. Identified by `id`.
struct User
{
    QString id{};
    QString email{};
    std::optional<QString> name{};
    // Profile and settings arrive as objects or as their JSON text; unreadable
    // ones are absent and never fail the user.
    std::optional<UserProfile> profile{};
    std::optional<UserSettings> settings{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    static User fromJson(const json::Reader &r);
    QJsonObject toJson() const;
};

// The account's lifetime usage.
struct UserStats
{
    qint64 sessionsCount{0};
    qint64 messagesCount{0};
    double totalCost{0};
    qint64 totalTokens{0};

    static auto jsonFields(); // UserFields.h
    static UserStats fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const UserStats &, const UserStats &) = default;
};

} // namespace quorell
