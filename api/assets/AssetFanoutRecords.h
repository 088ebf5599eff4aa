#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace AssetsAPI {

// Hands an asset to several agents of a thread at once.
struct FanoutRequest
{
    QString targetThreadId{};
    QStringList roleIds{};
    std::optional<QString> instruction{};
    QString clientMessageId{};

    QJsonObject toJson() const;
    friend bool operator==(const FanoutRequest &, const FanoutRequest &) = default;
};

// One agent of a fan-out.
struct FanoutChild
{
    QString roleId{};
    std::optional<QString> threadId{};
    std::optional<QString> turnId{};
    // Any text reads; the fan-out judges it against knownStatuses().
    QString status{};
    std::optional<QString> error{};

    static const QSet<QString> &knownStatuses();

    static auto jsonFields(); // AssetFanoutRecordsFields.h
    static FanoutChild fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const FanoutChild &, const FanoutChild &) = default;
};

// A fan-out as sent, reloaded or cancelled.
struct FanoutResponse
{
    QString fanoutId{};
    QString sourceAssetId{};
    std::optional<QString> briefAssetId{};
    QString sourceStatus{};
    bool sourceReviewed = false;
    QString targetThreadId{};
    // Any text reads; the fan-out judges it against knownStatuses().
    QString status{};
    QList<FanoutChild> children{};

    static const QSet<QString> &knownStatuses();

    // The agents cancelled before their turn began, in reply order.
    QList<FanoutChild> unstartedChildren() const;

    static auto jsonFields(); // AssetFanoutRecordsFields.h
    static FanoutResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const FanoutResponse &, const FanoutResponse &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
