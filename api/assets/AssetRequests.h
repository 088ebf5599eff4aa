#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The body that creates an asset; the wyrle travels in the path only.
struct CreateAssetRequest
{
    QString title{};
    AssetType assetType{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    AssetCustody custody{AssetCustody::serverBlind};
    std::optional<QString> description{};

    QJsonObject toJson() const;

    bool operator==(const CreateAssetRequest &) const = default;
};

// The asset library's list filter; it only ever becomes query text.
struct AssetListFilter
{
    std::optional<AssetType> type{};
    std::optional<AssetStatus> status{};
    std::optional<QString> createdByAgentId{};
    std::optional<QString> threadId{};
    bool approvedOnly{false};
    bool includeArchived{false};
    std::optional<QDateTime> updatedAfter{};

    // The query's pairs, in their fixed order; unset, empty and false fields send nothing.
    QList<QPair<QString, QString>> queryItems() const;

    bool operator==(const AssetListFilter &) const = default;
};

// One asset a reconciliation run could not reconcile.
struct AssetReconciliationFailure
{
    QString assetId{};
    QString errorCode{};
    bool isRetryable = false;

    static auto jsonFields(); // AssetRequestsFields.h
    static AssetReconciliationFailure fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetReconciliationFailure &) const = default;
};

// The counts of one reconciliation run.
struct AssetReconciliationResult
{
    qint64 scanned = 0;
    qint64 reconciled = 0;
    qint64 failed = 0;
    qint64 remaining = 0;
    qint64 terminalFailed = 0;
    QList<AssetReconciliationFailure> failures{};

    static auto jsonFields(); // AssetRequestsFields.h
    static AssetReconciliationResult fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetReconciliationResult &) const = default;
};

} // namespace quorell
