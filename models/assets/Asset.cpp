/*
 * Turns assets and their import provenance into records and back to JSON, and hashes them for use
 * as keys. An asset's status and custody are each held twice, as an enum case for the app and as
 * the received text for writing back. Decoding fills both halves, encoding uses only the text, and
 * the two setters keep the halves in step. A smaller revision record is cut from an asset so that
 * callers can compare just the fields that matter for reloading its detail.
 */
#include "models/assets/Asset.h"

#include "base/json/DescribedRecord.h"
#include "models/assets/AssetFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

AssetImportProvenance AssetImportProvenance::fromJson(const json::Reader &r)
{
    return json::readFields<AssetImportProvenance>(r);
}

QJsonObject AssetImportProvenance::toJson() const
{
    return json::writeFields(*this);
}

// Covers the same six fields as the defaulted operator==. A field added to the record belongs here
// too, or values that differ only in it will share a hash.
size_t qHash(const AssetImportProvenance &p, size_t seed)
{
    return hashing::hashFields(seed, p.transferId, p.importedAt, p.importedByYou, p.importedByName, p.sourceType,
        p.sourceStatus);
}

// Written by hand: status and custody take words the app does not know as unknown.
Asset Asset::fromJson(const json::Reader &r)
{
    // The texts are read first because each is used twice below. A status of "frozen", if the enum
    // has no such case, becomes AssetStatus::unknown while encodedStatus stays "frozen". The
    // leniency covers the word only, as the key itself is required.
    const QString statusText = r.required<QString>("status");
    const QString custodyText = r.required<QString>("custody");
    // Designated initializers have to follow the declaration order in Asset, so a new field takes
    // the same place in both.
    return Asset{
        .id = r.required<QString>("id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .type = r.required<AssetType>("type"),
        .title = r.required<QString>("title"),
        .description = r.optional<QString>("description"),
        .status = caseOrUnknown<AssetStatus>(statusText),
        .custody = caseOrUnknown<AssetCustody>(custodyText),
        .createdByUserId = r.optional<QString>("created_by_user_id"),
        .createdByAgentId = r.optional<QString>("created_by_agent_id"),
        .createdByName = r.optional<QString>("created_by_name"),
        .createdByIsAgent = r.valueOr<bool>("created_by_is_agent", false),
        .inOpenProposal = r.valueOr<bool>("in_open_proposal", false),
        .proposalId = r.optional<QString>("proposal_id"),
        .canDeleteProposal = r.valueOr<bool>("can_delete_proposal", false),
        .sourceMessageId = r.optional<QString>("source_message_id"),
        .sourceRunId = r.optional<QString>("source_run_id"),
        .parentAssetId = r.optional<QString>("parent_asset_id"),
        .threadTitle = r.optional<QString>("thread_title"),
        .versionNumber = r.optional<qint64>("version_number"),
        .versionCount = r.optional<qint64>("version_count"),
        .fileCount = r.optional<qint64>("file_count"),
        .isTextDocument = r.valueOr<bool>("text_document", false),
        .encV = r.optional<qint64>("enc_v"),
        .keyId = r.optional<QString>("key_id"),
        .keyFingerprint = r.optional<QString>("key_fingerprint"),
        .reconciliationStatus =
            r.valueOr<AssetReconciliationStatus>("reconciliation_status", AssetReconciliationStatus::notRequired()),
        .reconciliationAttemptedAt = r.optional<QDateTime>("reconciliation_attempted_at"),
        .reconciliationErrorCode = r.optional<QString>("reconciliation_error_code"),
        .reconciledAt = r.optional<QDateTime>("reconciled_at"),
        .createdAt = r.optional<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .archivedAt = r.optional<QDateTime>("archived_at"),
        // The one field whose failure leaves the rest of the asset standing.
        .importProvenance = r.tolerant<AssetImportProvenance>("import_provenance"),
        .encodedStatus = statusText,
        .encodedCustody = custodyText,
    };
}

// Mirrors fromJson key for key; a key added to one needs its partner in the other. Plain members
// are always written and optional ones only when set, so the output can hold more than the input
// did: an asset received without "text_document" is written with it as false.
QJsonObject Asset::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("type", type);
    w.always("title", title);
    w.whenPresent("description", description);
    // The received text goes out, not the enum case, since writing the case would turn every
    // unrecognised word into the one for unknown. Assigning status directly therefore has no
    // effect on this key; setStatus() does.
    w.always("status", encodedStatus);
    w.always("custody", encodedCustody);
    w.whenPresent("created_by_user_id", createdByUserId);
    w.whenPresent("created_by_agent_id", createdByAgentId);
    w.whenPresent("created_by_name", createdByName);
    w.always("created_by_is_agent", createdByIsAgent);
    w.always("in_open_proposal", inOpenProposal);
    w.whenPresent("proposal_id", proposalId);
    w.always("can_delete_proposal", canDeleteProposal);
    w.whenPresent("source_message_id", sourceMessageId);
    w.whenPresent("source_run_id", sourceRunId);
    w.whenPresent("parent_asset_id", parentAssetId);
    w.whenPresent("thread_title", threadTitle);
    w.whenPresent("version_number", versionNumber);
    w.whenPresent("version_count", versionCount);
    w.whenPresent("file_count", fileCount);
    w.always("text_document", isTextDocument);
    w.whenPresent("enc_v", encV);
    w.whenPresent("key_id", keyId);
    w.whenPresent("key_fingerprint", keyFingerprint);
    w.always("reconciliation_status", reconciliationStatus);
    w.whenPresent("reconciliation_attempted_at", reconciliationAttemptedAt);
    w.whenPresent("reconciliation_error_code", reconciliationErrorCode);
    w.whenPresent("reconciled_at", reconciledAt);
    w.whenPresent("created_at", createdAt);
    w.whenPresent("updated_at", updatedAt);
    w.whenPresent("archived_at", archivedAt);
    // Provenance that could not be decoded is absent by now, so it is left out here and does not
    // survive a round trip.
    w.whenPresent("import_provenance", importProvenance);
    return w.object();
}

// Replaces the received text for good: after setStatus(AssetStatus::unknown) the server's own word
// is gone and the raw value of unknown is written instead.
void Asset::setStatus(AssetStatus newStatus)
{
    status = newStatus;
    encodedStatus = json::rawValue(newStatus);
}

// Both halves also count in equality and hashing, so changing only one would make the asset differ
// from a freshly decoded one with the same custody.
void Asset::setCustody(AssetCustody newCustody)
{
    custody = newCustody;
    encodedCustody = json::rawValue(newCustody);
}

// Takes in every field that operator== compares, the raw texts included. Two assets whose unknown
// statuses were sent as different words are thus unequal and normally hash apart. Changing any
// field of an asset used as a hash key would leave it in the wrong bucket.
size_t qHash(const Asset &a, size_t seed)
{
    return hashing::hashFields(seed, a.id, a.wyrleId, a.threadId, a.type, a.title, a.description, a.status, a.custody,
        a.createdByUserId, a.createdByAgentId, a.createdByName, a.createdByIsAgent, a.inOpenProposal, a.proposalId,
        a.canDeleteProposal, a.sourceMessageId, a.sourceRunId, a.parentAssetId, a.threadTitle, a.versionNumber,
        a.versionCount, a.fileCount, a.isTextDocument, a.encV, a.keyId, a.keyFingerprint, a.reconciliationStatus,
        a.reconciliationAttemptedAt, a.reconciliationErrorCode, a.reconciledAt, a.createdAt, a.updatedAt, a.archivedAt,
        a.importProvenance, a.encodedStatus, a.encodedCustody);
}

// Copies the compared fields out, so the revision stays valid after the asset changes or goes
// away. A fileCount going from 2 to 3 gives an unequal revision; a new title alone does not,
// unless updatedAt moves with it.
AssetDetailRevision AssetDetailRevision::of(const Asset &asset)
{
    return AssetDetailRevision{
        .assetId = asset.id,
        .updatedAt = asset.updatedAt,
        .reconciliationStatus = asset.reconciliationStatus,
        .encV = asset.encV,
        .keyId = asset.keyId,
        .keyFingerprint = asset.keyFingerprint,
        .fileCount = asset.fileCount,
    };
}

// Hashes all seven fields of the revision, in keeping with its equality.
size_t qHash(const AssetDetailRevision &r, size_t seed)
{
    return hashing::hashFields(seed, r.assetId, r.updatedAt, r.reconciliationStatus, r.encV, r.keyId, r.keyFingerprint,
        r.fileCount);
}

} // namespace quorell
