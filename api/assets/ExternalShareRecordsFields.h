#pragma once

// The wire fields of the records of ExternalShareRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/ExternalShareRecords.h"

namespace quorell {
namespace AssetsAPI {

inline auto ExternalShareDraft::File::jsonFields()
{
    return json::fields(json::required("id", &File::id), json::required("position", &File::position),
        json::required("ciphertext_size", &File::ciphertextSize), json::required("uploaded", &File::uploaded));
}

inline auto ExternalShareDraft::jsonFields()
{
    return json::fields(json::required("id", &ExternalShareDraft::id),
        json::required("state", &ExternalShareDraft::state), json::required("files", &ExternalShareDraft::files));
}

inline auto ExternalShareUpload::jsonFields()
{
    return json::fields(json::required("id", &ExternalShareUpload::id),
        json::required("uploaded", &ExternalShareUpload::uploaded));
}

inline auto ExternalShareActivation::jsonFields()
{
    return json::fields(json::required("id", &ExternalShareActivation::id),
        json::required("state", &ExternalShareActivation::state),
        json::required("expires_at", &ExternalShareActivation::expiresAt),
        json::required("viewer_url", &ExternalShareActivation::viewerUrl));
}

inline auto ExternalShareRevocation::jsonFields()
{
    return json::fields(json::required("id", &ExternalShareRevocation::id),
        json::required("state", &ExternalShareRevocation::state));
}

} // namespace AssetsAPI
} // namespace quorell
