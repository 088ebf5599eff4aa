#pragma once

#include "platform/secrets/SecretStoreError.h"

namespace quorell::detail {

// The error for a failed QtKeychain job (its QKeychain::Error code other than
// NoError and EntryNotFound, and its error text).
SecretStoreError keychainFailure(int code, const QString &errorText);

} // namespace quorell::detail
