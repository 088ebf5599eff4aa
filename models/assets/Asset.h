#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// Where an asset copied in from another wyrle came from.
struct AssetImportProvenance
{
    QString transferId{};
    std::optional<QDateTime> importedAt{};
    bool importedByYou{false};
    std::optional<QString> importedByName{};
    std::optional<AssetType> sourceType{};
    // The source asset's status at the time of the transfer, as sent ("approved").
    QString sourceStatus{};

    static auto jsonFields(); // AssetFields.h
    static AssetImportProvenance fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AssetImportProvenance &) const = default;
};

size_t qHash(const AssetImportProvenance &provenance, size_t seed = 0);

// One asset of a wyrle as the backend describes it: identity and place, kind,
// review status, custody, maker, proposal state, counts, the key that seals
// its content and the state of sealing it again. Its files are listed apart.
// Identified by id in lists; equal over every field, the raw status and
// custody texts included, so an unknown word the backend sent survives a
// decode and encode unchanged.
struct Asset
{
    QString id{};
    std::optional<QString> wyrleId{};
    std::optional<QString> threadId{};
    AssetType type{};
    QString title{};
    std::optional<QString> description{};
    AssetStatus status{AssetStatus::unknown};
    AssetCustody custody{AssetCustody::unknown};
    std::optional<QString> createdByUserId{};
    std::optional<QString> createdByAgentId{};
    std::optional<QString> createdByName{};
    bool createdByIsAgent{false};
    bool inOpenProposal{false};
    std::optional<QString> proposalId{};
    bool canDeleteProposal{false};
    std::optional<QString> sourceMessageId{};
    std::optional<QString> sourceRunId{};
    std::optional<QString> parentAssetId{};
    std::optional<QString> threadTitle{};
    std::optional<qint64> versionNumber{};
    std::optional<qint64> versionCount{};
    std::optional<qint64> fileCount{};
    bool isTextDocument{false};
    std::optional<qint64> encV{};
    std::optional<QString> keyId{};
    std::optional<QString> keyFingerprint{};
    AssetReconciliationStatus reconciliationStatus{AssetReconciliationStatus::notRequired()};
    std::optional<QDateTime> reconciliationAttemptedAt{};
    std::optional<QString> reconciliationErrorCode{};
    std::optional<QDateTime> reconciledAt{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QDateTime> archivedAt{};
    std::optional<AssetImportProvenance> importProvenance{};
    // The "status" and "custody" texts exactly as received; what is written back.
    QString encodedStatus{QStringLiteral("unknown")};
    QString encodedCustody{QStringLiteral("unknown")};

    static Asset fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Sets the case and the text written back together.
    void setStatus(AssetStatus newStatus);
    void setCustody(AssetCustody newCustody);

    bool operator==(const Asset &) const = default;
};

size_t qHash(const Asset &asset, size_t seed = 0);

// The slice of an asset whose change makes its detail load the files and
// relations again.
struct AssetDetailRevision
{
    QString assetId{};
    std::optional<QDateTime> updatedAt{};
    AssetReconciliationStatus reconciliationStatus{};
    std::optional<qint64> encV{};
    std::optional<QString> keyId{};
    std::optional<QString> keyFingerprint{};
    std::optional<qint64> fileCount{};

    static AssetDetailRevision of(const Asset &asset);

    bool operator==(const AssetDetailRevision &) const = default;
};

size_t qHash(const AssetDetailRevision &revision, size_t seed = 0);

} // namespace quorell
