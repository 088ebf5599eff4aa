#pragma once

#include "base/async/SingleFlight.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentity.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class SecretStore;

// Keeps this computer's one OpenClaw device identity in the secret store
// (service "com.quorell.openclaw-gateway-device-identity", account
// "ed25519-v1") as the JSON record {"version": 1, "privateKey", "publicKey"},
// the raw key bytes in standard base64. The private key goes only to the
// secret store, never to a plain file: without one there is no identity.
// The identity is made on first use and never replaced, rotated or deleted
// here; a record that does not read stays as it is. Main thread only.
class OpenClawGatewayDeviceIdentityStore
{
public:
    static constexpr QLatin1StringView service{"com.quorell.openclaw-gateway-device-identity"};
    static constexpr QLatin1StringView account{"ed25519-v1"};

    // The secret store outlives this one.
    explicit OpenClawGatewayDeviceIdentityStore(SecretStore &secrets);
    OpenClawGatewayDeviceIdentityStore(const OpenClawGatewayDeviceIdentityStore &) = delete;
    OpenClawGatewayDeviceIdentityStore &operator=(const OpenClawGatewayDeviceIdentityStore &) = delete;

    // The stored identity, or a new one stored first when there is none.
    // Callers at the same time share one load, so all of them get the one
    // identity that is stored. Throws OpenClawGatewayRPCError
    // deviceIdentityUnavailable on every failure: no secret store, a record
    // that does not read, a key that cannot be made or stored.
    QCoro::Task<OpenClawGatewayDeviceIdentity> loadOrCreate();

    // The identity of a stored record; throws deviceIdentityUnavailable when
    // it is not the JSON record of version 1 with two 32-byte keys, or when
    // its public key does not belong to its private key.
    static OpenClawGatewayDeviceIdentity decodeRecord(const QByteArray &stored);
    // The record of an identity; the caller wipes it when done.
    static QByteArray encodeRecord(const OpenClawGatewayDeviceIdentity &identity);

private:
    static QCoro::Task<OpenClawGatewayDeviceIdentity> loadOrCreateIn(SecretStore &secrets);

    SecretStore &m_secrets;
    SingleFlight<OpenClawGatewayDeviceIdentity> m_load;
};

} // namespace quorell
