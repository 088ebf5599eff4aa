/*
 * Converts the transfer records to and from JSON. Records that have a jsonFields() table use it
 * for both directions, so a key changed there changes in reading and writing alike. The two
 * request bodies are only ever written, and list their keys by hand. The include of
 * AssetTransferRecordsFields.h is needed because jsonFields() has a deduced return type, which
 * must be defined before it is used.
 */
#include "api/assets/AssetTransferRecords.h"

#include "base/json/DescribedRecord.h"
#include "api/assets/AssetTransferRecordsFields.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

AssetTransfer::File AssetTransfer::File::fromJson(const json::Reader &r)
{
    return json::readFields<File>(r);
}
QJsonObject AssetTransfer::File::toJson() const
{
    return json::writeFields(*this);
}

AssetTransfer::Crypto::SourceKey AssetTransfer::Crypto::SourceKey::fromJson(const json::Reader &r)
{
    return json::readFields<SourceKey>(r);
}

QJsonObject AssetTransfer::Crypto::SourceKey::toJson() const
{
    return json::writeFields(*this);
}

AssetTransfer::Crypto::Target AssetTransfer::Crypto::Target::fromJson(const json::Reader &r)
{
    return json::readFields<Target>(r);
}

QJsonObject AssetTransfer::Crypto::Target::toJson() const
{
    return json::writeFields(*this);
}

AssetTransfer::Crypto AssetTransfer::Crypto::fromJson(const json::Reader &r)
{
    return json::readFields<Crypto>(r);
}
QJsonObject AssetTransfer::Crypto::toJson() const
{
    return json::writeFields(*this);
}

AssetTransfer AssetTransfer::fromJson(const json::Reader &r)
{
    return json::readFields<AssetTransfer>(r);
}
QJsonObject AssetTransfer::toJson() const
{
    return json::writeFields(*this);
}

QJsonObject CrossWyrleHandoffRequest::toJson() const
{
    json::Writer w;
    w.always("target_wyrle_id", targetWyrleId);
    w.always("target_thread_id", targetThreadId);
    w.always("role_id", roleId);
    // The one key that may be missing: without an instruction the body holds the other four keys,
    // and no null stands in for it.
    w.whenPresent("instruction", instruction);
    w.always("client_message_id", clientMessageId);
    return w.object();
}

QJsonObject TransferFinalizeRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("instruction", instruction);
    return w.object();
}

TransferUpload TransferUpload::fromJson(const json::Reader &r)
{
    return json::readFields<TransferUpload>(r);
}
QJsonObject TransferUpload::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell::AssetsAPI
