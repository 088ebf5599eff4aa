#include "api/assets/ExternalShareRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

QJsonObject CreateExternalShareRequest::File::toJson() const
{
    json::Writer w;
    w.always("source_file_id", sourceFileId);
    w.whenPresent("checksum", checksum);
    w.always("ciphertext_size", ciphertextSize);
    return w.object();
}

QJsonObject CreateExternalShareRequest::toJson() const
{
    json::Writer w;
    w.always("expires_at", expiresAt);
    w.always("allow_download", allowDownload);
    w.always("grant_secret", grantSecret);
    w.always("encrypted_share_manifest", encryptedShareManifest);
    w.always("files", files);
    w.always("reviewed_file_ids", reviewedFileIds);
    return w.object();
}

ExternalShareDraft::File ExternalShareDraft::File::fromJson(const json::Reader &r)
{
    return File{
        .id = r.required<QString>("id"),
        .position = r.required<qint64>("position"),
        .ciphertextSize = r.required<qint64>("ciphertext_size"),
        .uploaded = r.required<bool>("uploaded"),
    };
}

QJsonObject ExternalShareDraft::File::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("position", position);
    w.always("ciphertext_size", ciphertextSize);
    w.always("uploaded", uploaded);
    return w.object();
}

ExternalShareDraft ExternalShareDraft::fromJson(const json::Reader &r)
{
    return ExternalShareDraft{
        .id = r.required<QString>("id"),
        .state = r.required<QString>("state"),
        .files = r.required<QList<File>>("files"),
    };
}

QJsonObject ExternalShareDraft::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("state", state);
    w.always("files", files);
    return w.object();
}

ExternalShareUpload ExternalShareUpload::fromJson(const json::Reader &r)
{
    return ExternalShareUpload{.id = r.required<QString>("id"), .uploaded = r.required<bool>("uploaded")};
}

QJsonObject ExternalShareUpload::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("uploaded", uploaded);
    return w.object();
}

ExternalShareActivation ExternalShareActivation::fromJson(const json::Reader &r)
{
    return ExternalShareActivation{
        .id = r.required<QString>("id"),
        .state = r.required<QString>("state"),
        .expiresAt = r.required<QDateTime>("expires_at"),
        .viewerUrl = r.required<QString>("viewer_url"),
    };
}

QJsonObject ExternalShareActivation::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("state", state);
    w.always("expires_at", expiresAt);
    w.always("viewer_url", viewerUrl);
    return w.object();
}

ExternalShareRevocation ExternalShareRevocation::fromJson(const json::Reader &r)
{
    return ExternalShareRevocation{.id = r.required<QString>("id"), .state = r.required<QString>("state")};
}

QJsonObject ExternalShareRevocation::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("state", state);
    return w.object();
}

} // namespace quorell::AssetsAPI
