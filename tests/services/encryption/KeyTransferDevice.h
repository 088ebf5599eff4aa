#pragma once

#include "services/account/AccountSession.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransfer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell::test {

// A cheap derivation, asked for explicitly: no export uses it.
inline constexpr ScryptCost transferTestCost{.logN = 10, .r = 8, .p = 1};

// One device of a key transfer: its keyring, its key service for whoever
// signedIn names, and the transfer in the session of the account signed in
// at the start, against the backend client talks to.
struct KeyTransferDevice
{
    KeyTransferDevice(APIClient &client, FakeClock &clock, const std::optional<QString> &signedIn)
        : session(std::make_unique<AccountSession>(signedIn.value_or(QString())))
        , encryption({
              .secrets = keyring,
              .clock = clock,
              .currentFirebaseUserIdProvider = [&signedIn] { return signedIn; },
              .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
              .decryptionKeyLookupOverride = {},
              .fingerprints = EncryptionService::fingerprintCalls(client),
          })
        , transfer({
              .encryption = encryption,
              .session = *session,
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

    // The account signs out: its session ends. The app's transfer goes with
    // it; this one is not asked again.
    void endSession() { session.reset(); }

    FakeSecretStore keyring;
    std::unique_ptr<AccountSession> session;
    EncryptionService encryption;
    KeyTransfer transfer;
};

} // namespace quorell::test
