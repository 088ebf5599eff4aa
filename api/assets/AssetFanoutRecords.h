#pragma once

#include "base/json/Fields.h"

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

    static auto jsonFields()
    {
        return json::fields(json::required("role_id", &FanoutChild::roleId),
            json::optional("thread_id", &FanoutChild::threadId), json::optional("turn_id", &FanoutChild::turnId),
            json::required("status", &FanoutChild::status), json::optional("error", &FanoutChild::error));
    }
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

    static auto jsonFields()
    {
        return json::fields(json::required("fanout_id", &FanoutResponse::fanoutId),
            json::required("source_asset_id", &FanoutResponse::sourceAssetId),
            json::optional("brief_asset_id", &FanoutResponse::briefAssetId),
            json::required("source_status", &FanoutResponse::sourceStatus),
            json::required("source_reviewed", &FanoutResponse::sourceReviewed),
            json::required("target_thread_id", &FanoutResponse::targetThreadId),
            json::required("status", &FanoutResponse::status), json::required("children", &FanoutResponse::children));
    }
    static FanoutResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const FanoutResponse &, const FanoutResponse &) = default;
};

} // namespace AssetsAPI

} // namespace quorell
