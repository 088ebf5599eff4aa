#pragma once

namespace quorell {

// How the system's secret storage failed (SecretStoreError.h).
enum class SecretStoreErrorKind {
    noBackend,    // no desktop keyring (Secret Service) is running, reachable or set up
    locked,       // the keyring is locked, and was not unlocked when asked
    accessDenied, // the keyring refused us
    other,
};

} // namespace quorell
