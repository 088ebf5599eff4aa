/*
 * Reads, saves and removes device tokens as JSON records in the secret store. The three operations
 * build the item's name with account(), so a token is found again only with the same URL text and
 * role. decodedDeviceToken is the strict counterpart of the record that save writes, and
 * exceptions of the secret store end inside each operation.
 */
#include "localagent/openclaw/OpenClawGatewayDeviceTokenStore.h"

#include "platform/secrets/SecretStore.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell {

namespace {

const QString deviceTokenKey = QStringLiteral("token");
const QString deviceTokenScopesKey = QStringLiteral("scopes");

// All or nothing: {"token": "t", "scopes": []} is a valid record, but one scope that is not text
// discards the token as well.
std::optional<OpenClawGatewayDeviceToken> decodedDeviceToken(const QByteArray &stored)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(stored, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject record = document.object();
    const QJsonValue token = record.value(deviceTokenKey);
    const QJsonValue scopes = record.value(deviceTokenScopesKey);
    if (!token.isString() || token.toString().isEmpty() || !scopes.isArray())
        return std::nullopt;
    OpenClawGatewayDeviceToken read{.token = token.toString(), .scopes = {}};
    for (const QJsonValue &scope : scopes.toArray()) {
        if (!scope.isString())
            return std::nullopt;
        read.scopes.append(scope.toString());
    }
    return read;
}

} // namespace

QString OpenClawGatewayDeviceTokenStore::account(const QUrl &gatewayUrl, const QString &role)
{
    // The key is text, so two spellings of one gateway, such as with and without a final slash,
    // have separate items. A change of this format makes stored tokens unreachable.
    return gatewayUrl.toString(QUrl::FullyEncoded) + u'|' + role;
}

QCoro::Task<std::optional<OpenClawGatewayDeviceToken>> OpenClawGatewayDeviceTokenStore::read(QUrl gatewayUrl,
    QString role) const
{
    // Taken before the first wait: after it the coroutine uses only its locals and its own copies
    // of the arguments, not this.
    SecretStore &secrets = m_secrets.get();
    const QString serviceName(service);
    const QString accountName = account(gatewayUrl, role);
    std::optional<QByteArray> stored;
    try {
        stored = co_await secrets.read(serviceName, accountName);
    } catch (...) {
        // To the caller this looks the same as no stored token.
        co_return std::nullopt;
    }
    if (!stored)
        co_return std::nullopt;
    co_return decodedDeviceToken(*stored);
}

QCoro::Task<void> OpenClawGatewayDeviceTokenStore::save(OpenClawGatewayDeviceToken token, QUrl gatewayUrl,
    QString role) const
{
    // decodedDeviceToken would refuse such a record. Returning early also leaves a token stored
    // before in place.
    if (token.token.isEmpty())
        co_return;
    SecretStore &secrets = m_secrets.get();
    const QString serviceName(service);
    const QString accountName = account(gatewayUrl, role);
    const QJsonObject record{{deviceTokenKey, token.token},
        {deviceTokenScopesKey, QJsonArray::fromStringList(token.scopes)}};
    const QByteArray recordText = QJsonDocument(record).toJson(QJsonDocument::Compact);
    try {
        // The task completes normally even when the write throws, so its end does not prove that
        // the token was stored.
        co_await secrets.write(serviceName, accountName, recordText);
    } catch (...) {
    }
}

QCoro::Task<void> OpenClawGatewayDeviceTokenStore::remove(QUrl gatewayUrl, QString role) const
{
    SecretStore &secrets = m_secrets.get();
    const QString serviceName(service);
    const QString accountName = account(gatewayUrl, role);
    try {
        // A failure is swallowed as in save, so the token may still be there afterwards.
        co_await secrets.remove(serviceName, accountName);
    } catch (...) {
    }
}

} // namespace quorell
