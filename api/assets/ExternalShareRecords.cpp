/*
 * Converts external share records to and from JSON in two ways. The create request has no reader
 * and writes its keys by hand; the reply records use one jsonFields() list for both reading and
 * writing, which keeps the two directions in step. Those lists have deduced return types, so
 * ExternalShareRecordsFields.h must be included before the functions that use them.
 */
#include "api/assets/ExternalShareRecords.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/ExternalShareRecordsFields.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

QJsonObject CreateExternalShareRequest::File::toJson() const
{
    json::Writer w;
    w.always("source_file_id", sourceFileId);
    // When unset, the key is left out altogether; the other two are written for every file.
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
    return json::readFields<File>(r);
}
QJsonObject ExternalShareDraft::File::toJson() const
{
    return json::writeFields(*this);
}

ExternalShareDraft ExternalShareDraft::fromJson(const json::Reader &r)
{
    // Every field in the list is required, as are those of each nested file, so a reply missing
    // one does not read.
    return json::readFields<ExternalShareDraft>(r);
}

QJsonObject ExternalShareDraft::toJson() const
{
    return json::writeFields(*this);
}

ExternalShareUpload ExternalShareUpload::fromJson(const json::Reader &r)
{
    return json::readFields<ExternalShareUpload>(r);
}

QJsonObject ExternalShareUpload::toJson() const
{
    return json::writeFields(*this);
}

ExternalShareActivation ExternalShareActivation::fromJson(const json::Reader &r)
{
    return json::readFields<ExternalShareActivation>(r);
}

QJsonObject ExternalShareActivation::toJson() const
{
    return json::writeFields(*this);
}

ExternalShareRevocation ExternalShareRevocation::fromJson(const json::Reader &r)
{
    return json::readFields<ExternalShareRevocation>(r);
}

QJsonObject ExternalShareRevocation::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell::AssetsAPI
