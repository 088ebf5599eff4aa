#include "api/assets/AssetTransferRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::AssetsAPI {

AssetTransfer::File AssetTransfer::File::fromJson(const json::Reader &r)
{
    return File{
        .sourceFileId = r.required<QString>("source_file_id"),
        .targetFileId = r.required<QString>("target_file_id"),
        .fileName = r.required<QString>("file_name"),
        .sizeBytes = r.required<qint64>("size_bytes"),
        .checksum = r.required<QString>("checksum"),
        .uploaded = r.required<bool>("uploaded"),
        .sourceEncV = r.optional<qint64>("source_enc_v"),
        .sourceKeyVersion = r.optional<qint64>("source_key_version"),
    };
}

QJsonObject AssetTransfer::File::toJson() const
{
    json::Writer w;
    w.always("source_file_id", sourceFileId);
    w.always("target_file_id", targetFileId);
    w.always("file_name", fileName);
    w.always("size_bytes", sizeBytes);
    w.always("checksum", checksum);
    w.always("uploaded", uploaded);
    w.whenPresent("source_enc_v", sourceEncV);
    w.whenPresent("source_key_version", sourceKeyVersion);
    return w.object();
}

AssetTransfer::Crypto::SourceKey AssetTransfer::Crypto::SourceKey::fromJson(const json::Reader &r)
{
    return SourceKey{
        .wyrleId = r.required<QString>("wyrle_id"),
        .keyVersion = r.required<qint64>("key_version"),
        .wrappedWck = r.required<QString>("wrapped_wck"),
    };
}

QJsonObject AssetTransfer::Crypto::SourceKey::toJson() const
{
    json::Writer w;
    w.always("wyrle_id", wyrleId);
    w.always("key_version", keyVersion);
    w.always("wrapped_wck", wrappedWck);
    return w.object();
}

AssetTransfer::Crypto::Target AssetTransfer::Crypto::Target::fromJson(const json::Reader &r)
{
    return Target{
        .encV = r.required<qint64>("enc_v"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .keyVersion = r.required<qint64>("key_version"),
        .wrappedWck = r.optional<QString>("wrapped_wck"),
    };
}

QJsonObject AssetTransfer::Crypto::Target::toJson() const
{
    json::Writer w;
    w.always("enc_v", encV);
    w.always("wyrle_id", wyrleId);
    w.always("key_version", keyVersion);
    w.whenPresent("wrapped_wck", wrappedWck);
    return w.object();
}

AssetTransfer::Crypto AssetTransfer::Crypto::fromJson(const json::Reader &r)
{
    return Crypto{
        .memberUserId = r.required<QString>("member_user_id"),
        .sourceBindings = r.required<QStringList>("source_bindings"),
        .sourceKeys = r.required<QList<SourceKey>>("source_keys"),
        .target = r.required<Target>("target"),
    };
}

QJsonObject AssetTransfer::Crypto::toJson() const
{
    json::Writer w;
    w.always("member_user_id", memberUserId);
    w.always("source_bindings", sourceBindings);
    w.always("source_keys", sourceKeys);
    w.always("target", target);
    return w.object();
}

AssetTransfer AssetTransfer::fromJson(const json::Reader &r)
{
    return AssetTransfer{
        .transferId = r.required<QString>("transfer_id"),
        .status = r.required<QString>("status"),
        .targetWyrleId = r.optional<QString>("target_wyrle_id"),
        .targetThreadId = r.optional<QString>("target_thread_id"),
        .roleId = r.required<QString>("role_id"),
        .custody = r.required<QString>("custody"),
        .targetAssetId = r.optional<QString>("target_asset_id"),
        .turnId = r.optional<QString>("turn_id"),
        .error = r.optional<QString>("error"),
        .files = r.required<QList<File>>("files"),
        .crypto = r.optional<Crypto>("crypto"),
    };
}

QJsonObject AssetTransfer::toJson() const
{
    json::Writer w;
    w.always("transfer_id", transferId);
    w.always("status", status);
    w.whenPresent("target_wyrle_id", targetWyrleId);
    w.whenPresent("target_thread_id", targetThreadId);
    w.always("role_id", roleId);
    w.always("custody", custody);
    w.whenPresent("target_asset_id", targetAssetId);
    w.whenPresent("turn_id", turnId);
    w.whenPresent("error", error);
    w.always("files", files);
    w.whenPresent("crypto", crypto);
    return w.object();
}

QJsonObject CrossWyrleHandoffRequest::toJson() const
{
    json::Writer w;
    w.always("target_wyrle_id", targetWyrleId);
    w.always("target_thread_id", targetThreadId);
    w.always("role_id", roleId);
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
    return TransferUpload{
        .targetFileId = r.required<QString>("target_file_id"),
        .uploaded = r.required<bool>("uploaded"),
    };
}

QJsonObject TransferUpload::toJson() const
{
    json::Writer w;
    w.always("target_file_id", targetFileId);
    w.always("uploaded", uploaded);
    return w.object();
}

} // namespace quorell::AssetsAPI
