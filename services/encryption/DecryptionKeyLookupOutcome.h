#pragma once

#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QString>

#include <variant>

namespace quorell {

// Which key this device may open sealed texts with now, or why there is none.
namespace keylookup {

// A key is stored and no recorded backend fingerprint contradicts it.
struct Available
{
    SymmetricKey key;
};
// A key is stored, but its fingerprint differs from the backend's on record.
struct Mismatch
{
    QString serverFingerprint;
    QString local;
};
// No key is stored, and a backend fingerprint on record says one should arrive.
struct MissingAwaitingSync
{};
// No key and none expected, or no signed-in user or account name.
struct UntrustedSimulatorOrSyncUnavailable
{};
// The secret store refused a read.
struct StorageError
{};

} // namespace keylookup

using DecryptionKeyLookupOutcome = std::variant<keylookup::Available, keylookup::Mismatch,
    keylookup::MissingAwaitingSync, keylookup::UntrustedSimulatorOrSyncUnavailable, keylookup::StorageError>;

} // namespace quorell
