#pragma once

#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransfer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell::test {

// A cheap derivation, asked for explicitly: no export uses it.
inline constexpr ScryptCost transferTestCost{.logN = 10, .r = 8, .p = 1};

// One device of a key transfer: its keyring, its key service and its
// transfer, for whoever signedIn names, against the backend client talks to.
struct KeyTransferDevice
{
    KeyTransferDevice(APIClient &client, FakeClock &clock, const std::optional<QString> &signedIn)
        : encryption({
            .secrets = keyring,
            .clock = clock,
            .currentFirebaseUserIdProvider = [&signedIn] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            .decryptionKeyLookupOverride = {},
            .fingerprints = EncryptionService::fingerprintCalls(client),
        })
        , transfer({
            .encryption = encryption,
            .currentFirebaseUserId = [&signedIn] { return signedIn; },
            .serverFingerprint = EncryptionService::fingerprintCalls(client).fetch,
            .cost = transferTestCost,
        })
    {
    }

    // The bytes of uid's synchronised key item, if any.
    std::optional<QByteArray> accountKey(const QString &uid) const
    {
        return keyring.secret(EncryptionService::synchronizableService, encryption.keychainAccount(uid));
    }

    FakeSecretStore keyring;
    EncryptionService encryption;
    KeyTransfer transfer;
};

} // namespace quorell::test
