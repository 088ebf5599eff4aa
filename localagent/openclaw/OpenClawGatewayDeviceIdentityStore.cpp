/*
 * Loads the device identity from the secret store, or makes and stores the first one. loadOrCreate
 * puts concurrent callers on one run of loadOrCreateIn, which decodes what it read or generates an
 * identity, encodes it, writes it and decodes the same bytes again. decodeRecord and encodeRecord
 * are the two directions of the record format and must change together. Failures here all come out
 * as DeviceIdentityUnavailable, and byte buffers with key material are wiped before an error
 * leaves.
 */
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"

#include "localagent/openclaw/OpenClawGatewayRPCError.h"
#include "localagent/openclaw/OpenClawSecretWipe.h"
#include "platform/secrets/SecretStore.h"
#include "services/encryption/crypto/StrictBase64.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>
#include <optional>

namespace quorell {

namespace {

const QString deviceRecordVersionKey = QStringLiteral("version");
const QString deviceRecordPrivateKeyKey = QStringLiteral("privateKey");
const QString deviceRecordPublicKeyKey = QStringLiteral("publicKey");

[[noreturn]] void throwDeviceIdentityUnavailable()
{
    throw OpenClawGatewayRPCError(openclawerror::DeviceIdentityUnavailable{});
}

// Standard base64 of exactly 32 bytes; wiped by the caller.
std::optional<QByteArray> deviceRecordKey(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (!value.isString())
        return std::nullopt;
    std::optional<QByteArray> bytes = strictBase64(value.toString());
    // Wiped here because the caller gets only nullopt for a key of the wrong length and has
    // nothing left to wipe.
    if (bytes && bytes->size() != OpenClawGatewayDeviceIdentity::keyByteCount) {
        wipeOpenClawSecret(*bytes);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

OpenClawGatewayDeviceIdentityStore::OpenClawGatewayDeviceIdentityStore(SecretStore &secrets)
    : m_secrets(secrets)
{
}

QCoro::Task<OpenClawGatewayDeviceIdentity> OpenClawGatewayDeviceIdentityStore::loadOrCreate()
{
    // Named: GCC 12 destroys twice a lambda made in a call inside a coroutine.
    auto load = [&secrets = m_secrets](CancellationToken) { return loadOrCreateIn(secrets); };
    co_return co_await m_load.run(std::move(load));
}

QCoro::Task<OpenClawGatewayDeviceIdentity> OpenClawGatewayDeviceIdentityStore::loadOrCreateIn(SecretStore &secrets)
{
    // Both names are locals of the coroutine, so they stay alive while the read and the write are
    // suspended.
    const QString serviceName(service);
    const QString accountName(account);
    std::optional<QByteArray> stored;
    try {
        stored = co_await secrets.read(serviceName, accountName);
    } catch (...) {
        // A failed read must not go on to the creation below: the store may hold an identity that
        // the write would replace.
        throwDeviceIdentityUnavailable();
    }
    if (stored) {
        // A record that does not read is reported, never replaced.
        std::exception_ptr failure;
        std::optional<OpenClawGatewayDeviceIdentity> identity;
        try {
            identity.emplace(decodeRecord(*stored));
        } catch (...) {
            // Kept and rethrown later, so the stored bytes are wiped whether or not the record
            // decodes.
            failure = std::current_exception();
        }
        wipeOpenClawSecret(*stored);
        if (failure)
            std::rethrow_exception(failure);
        co_return OpenClawGatewayDeviceIdentity(*identity);
    }

    std::optional<OpenClawGatewayDeviceIdentity> created;
    try {
        created.emplace(OpenClawGatewayDeviceIdentity::generate());
    } catch (...) {
        throwDeviceIdentityUnavailable();
    }
    QByteArray record = encodeRecord(*created);
    bool written = true;
    try {
        co_await secrets.write(serviceName, accountName, record);
    } catch (...) {
        // Only noted, because the record still has to be wiped below before the error is thrown.
        written = false;
    }
    std::optional<OpenClawGatewayDeviceIdentity> identity;
    if (written) {
        try {
            // The result comes from the written bytes, not from the generated object, so the first
            // call returns what a later load will decode. A throw leaves identity empty, which
            // becomes the error after the wipe.
            identity.emplace(decodeRecord(record));
        } catch (...) {
        }
    }
    wipeOpenClawSecret(record);
    if (!identity)
        throwDeviceIdentityUnavailable();
    co_return OpenClawGatewayDeviceIdentity(*identity);
}

OpenClawGatewayDeviceIdentity OpenClawGatewayDeviceIdentityStore::decodeRecord(const QByteArray &stored)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(stored, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throwDeviceIdentityUnavailable();
    const QJsonObject record = document.object();
    const QJsonValue version = record.value(deviceRecordVersionKey);
    // JSON numbers are doubles here: 1 and 1.0 pass, 2 and the text "1" do not.
    if (!version.isDouble() || version.toDouble() != 1.0)
        throwDeviceIdentityUnavailable();

    std::optional<QByteArray> privateKey = deviceRecordKey(record, deviceRecordPrivateKeyKey);
    std::optional<QByteArray> publicKey = deviceRecordKey(record, deviceRecordPublicKeyKey);
    std::optional<OpenClawGatewayDeviceIdentity> identity;
    if (privateKey && publicKey)
        identity = OpenClawGatewayDeviceIdentity::fromPrivateKey(*privateKey);
    // The public key derived from the private key must equal the stored one, so a record with
    // mixed keys is refused. A missing or malformed key also ends here, with identity still empty.
    const bool belongs = identity && identity->publicKeyRawBytes() == *publicKey;
    // Before the check of belongs, so a refused record has its decoded private key wiped too.
    if (privateKey)
        wipeOpenClawSecret(*privateKey);
    if (!belongs)
        throwDeviceIdentityUnavailable();
    return *identity;
}

QByteArray OpenClawGatewayDeviceIdentityStore::encodeRecord(const OpenClawGatewayDeviceIdentity &identity)
{
    QByteArray privateKey = identity.privateKeyRawRepresentation();
    // 32 raw bytes give 44 base64 characters, the length deviceRecordKey turns back into 32 bytes.
    QByteArray privateKeyText = privateKey.toBase64();
    wipeOpenClawSecret(privateKey);
    const QJsonObject record{{deviceRecordVersionKey, 1},
        {deviceRecordPrivateKeyKey, QString::fromLatin1(privateKeyText)},
        {deviceRecordPublicKeyKey, QString::fromLatin1(identity.publicKeyRawBytes().toBase64())}};
    wipeOpenClawSecret(privateKeyText);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

} // namespace quorell
