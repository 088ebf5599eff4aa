#pragma once

// The wire fields of the records of AuthProfileAPI.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/authprofile/AuthProfileAPI.h"

namespace quorell {
namespace AuthProfileAPI {

inline auto KeyFingerprintResponse::jsonFields()
{
    return json::fields(json::optional("fingerprint", &KeyFingerprintResponse::fingerprint),
        json::optional("registered_at", &KeyFingerprintResponse::registeredAt),
        json::optional("fingerprint_changed", &KeyFingerprintResponse::fingerprintChanged),
        json::optional("previous_fingerprint", &KeyFingerprintResponse::previousFingerprint),
        json::optional("message", &KeyFingerprintResponse::message));
}

} // namespace AuthProfileAPI
} // namespace quorell
