#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class SecretStore;

// A device token an OpenClaw gateway issued for a role, with the scopes
// granted with it.
struct OpenClawGatewayDeviceToken
{
    QString token;
    QStringList scopes;

    friend bool operator==(const OpenClawGatewayDeviceToken &, const OpenClawGatewayDeviceToken &) = default;
};

// The device tokens in the secret store (service
// "com.quorell.openclaw-gateway-device-token"), one item per gateway URL and
// role: the account is the URL's full text, "|" and the role, and the item
// the JSON record {"token", "scopes"}. Nothing is kept in memory. It reports
// no failure: a read that fails found nothing, saves and deletes that fail
// change nothing. A value over a secret store that outlives it; main thread.
class OpenClawGatewayDeviceTokenStore
{
public:
    static constexpr QLatin1StringView service{"com.quorell.openclaw-gateway-device-token"};

    explicit OpenClawGatewayDeviceTokenStore(SecretStore &secrets)
        : m_secrets(secrets)
    {
    }

    static QString account(const QUrl &gatewayUrl, const QString &role);

    // Nothing when no record is stored, it does not read, or its token is "".
    QCoro::Task<std::optional<OpenClawGatewayDeviceToken>> read(QUrl gatewayUrl, QString role) const;
    // Replaces the stored token; an empty token saves nothing.
    QCoro::Task<void> save(OpenClawGatewayDeviceToken token, QUrl gatewayUrl, QString role) const;
    QCoro::Task<void> remove(QUrl gatewayUrl, QString role) const;

private:
    // A value: copied and assigned with the records that hold it.
    std::reference_wrapper<SecretStore> m_secrets;
};

} // namespace quorell
