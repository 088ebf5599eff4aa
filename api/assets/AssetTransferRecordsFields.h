/*
 * Ties each member of the transfer records to its JSON key and states whether that key must be
 * present. The required keys belong to the plain members and the optional ones to the
 * std::optional members, so a member that changes between the two needs its entry changed as well.
 * The functions are inline so that several source files can include them without breaking the
 * one-definition rule.
 */
#pragma once

// The wire fields of the records of AssetTransferRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/AssetTransferRecords.h"

namespace quorell {
namespace AssetsAPI {

inline auto AssetTransfer::File::jsonFields()
{
    return json::fields(json::required("source_file_id", &File::sourceFileId),
        json::required("target_file_id", &File::targetFileId), json::required("file_name", &File::fileName),
        json::required("size_bytes", &File::sizeBytes), json::required("checksum", &File::checksum),
        json::required("uploaded", &File::uploaded), json::optional("source_enc_v", &File::sourceEncV),
        json::optional("source_key_version", &File::sourceKeyVersion));
}

inline auto AssetTransfer::Crypto::SourceKey::jsonFields()
{
    // All three keys are required, wrapped_wck too, whereas Target may come without its wrapped
    // key.
    return json::fields(json::required("wyrle_id", &SourceKey::wyrleId),
        json::required("key_version", &SourceKey::keyVersion), json::required("wrapped_wck", &SourceKey::wrappedWck));
}

inline auto AssetTransfer::Crypto::Target::jsonFields()
{
    return json::fields(json::required("enc_v", &Target::encV), json::required("wyrle_id", &Target::wyrleId),
        json::required("key_version", &Target::keyVersion), json::optional("wrapped_wck", &Target::wrappedWck));
}

inline auto AssetTransfer::Crypto::jsonFields()
{
    // Nothing is optional at this level, while "crypto" itself is optional in AssetTransfer: a
    // transfer has either no key material or a block with all four keys.
    return json::fields(json::required("member_user_id", &Crypto::memberUserId),
        json::required("source_bindings", &Crypto::sourceBindings), json::required("source_keys", &Crypto::sourceKeys),
        json::required("target", &Crypto::target));
}

inline auto AssetTransfer::jsonFields()
{
    // Status and custody are read as plain strings rather than enums, so a word unknown to the
    // client does not by itself fail the whole transfer.
    return json::fields(json::required("transfer_id", &AssetTransfer::transferId),
        json::required("status", &AssetTransfer::status),
        json::optional("target_wyrle_id", &AssetTransfer::targetWyrleId),
        json::optional("target_thread_id", &AssetTransfer::targetThreadId),
        json::required("role_id", &AssetTransfer::roleId), json::required("custody", &AssetTransfer::custody),
        json::optional("target_asset_id", &AssetTransfer::targetAssetId),
        json::optional("turn_id", &AssetTransfer::turnId), json::optional("error", &AssetTransfer::error),
        json::required("files", &AssetTransfer::files), json::optional("crypto", &AssetTransfer::crypto));
}

inline auto TransferUpload::jsonFields()
{
    return json::fields(json::required("target_file_id", &TransferUpload::targetFileId),
        json::required("uploaded", &TransferUpload::uploaded));
}

} // namespace AssetsAPI
} // namespace quorell
