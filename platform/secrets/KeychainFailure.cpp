#include "platform/secrets/KeychainFailure.h"

#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>

namespace quorell::detail {

namespace {

// A search answers at once; a service that hangs must not hold the key
// screen for D-Bus's default 25 seconds.
constexpr int kKeyringSearchTimeoutMs = 5000;

// QtKeychain's Secret Service backend reports a missing session bus or a
// missing keyring service as OtherError with the D-Bus failure's text. D-Bus
// error names are never translated; the GLib texts are in English unless a
// translation is installed, in which case the failure shows as Other, with
// its text.
bool isMissingService(const QString &text)
{
    static const QLatin1String markers[] = {
        QLatin1String("org.freedesktop.DBus.Error."),
        QLatin1String("D-Bus"),
        QLatin1String("Could not connect"),
    };
    for (const auto &marker : markers) {
        if (text.contains(marker))
            return true;
    }
    return false;
}

// A bus policy (a sandbox, say) that keeps us from the service is a refusal,
// not a missing keyring.
bool isBusRefusal(const QString &text)
{
    return text.contains(QLatin1String("org.freedesktop.DBus.Error.AccessDenied"));
}

// A running Secret Service without a default collection (no keyring was ever
// set up, and none could be made without a prompt) names the missing
// collection's path, translated or not.
bool isMissingCollection(const QString &text)
{
    return text.contains(QLatin1String("/org/freedesktop/secrets/collection/"));
}

// The KWallet backends' (and the old GNOME Keyring backend's) words for a
// wallet the person would not open; QtKeychain's own texts are never
// translated here. The Secret Service backend's AccessDenied always means a
// locked collection that stayed locked.
bool isWalletRefusal(const QString &text)
{
    return text == QLatin1String("Access to keychain denied");
}

// The Secret Service's search for QtKeychain's item of service and account;
// nothing without a session bus.
std::optional<QDBusPendingCall> searchKeychainItems(const QString &service, const QString &account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    // Registered once: the attributes go out as a{ss}.
    static const QMetaType attributesType = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(attributesType);
    QDBusMessage search = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    // The attributes QtKeychain stores and looks items up by.
    const QMap<QString, QString> attributes{{QStringLiteral("user"), account}, {QStringLiteral("server"), service}};
    search.setArguments({QVariant::fromValue(attributes)});
    // Asking must not start a keyring the desktop does not run.
    search.setAutoStartService(false);
    return bus.asyncCall(search, kKeyringSearchTimeoutMs);
}

// Whether the search's answer lists a locked item; a failed search lists none.
bool hasLockedItems(const QDBusPendingCall &search)
{
    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply(search);
    return !reply.isError() && !reply.argumentAt<1>().isEmpty();
}

} // namespace

SecretStoreError keychainFailure(int code, const QString &errorText)
{
    using Kind = SecretStoreError::Kind;
    switch (code) {
    case QKeychain::NoBackendAvailable:
        return SecretStoreError(Kind::noBackend);
    case QKeychain::AccessDenied:
        return SecretStoreError(isWalletRefusal(errorText) ? Kind::accessDenied : Kind::locked);
    case QKeychain::AccessDeniedByUser:
        return SecretStoreError(Kind::accessDenied);
    default:
        if (isBusRefusal(errorText))
            return SecretStoreError(Kind::accessDenied);
        if (isMissingService(errorText) || isMissingCollection(errorText))
            return SecretStoreError(Kind::noBackend);
        return SecretStoreError(Kind::other, errorText);
    }
}

QCoro::Task<bool> hasLockedKeychainItem(QString service, QString account)
{
    const std::optional<QDBusPendingCall> call = searchKeychainItems(service, account);
    if (!call)
        co_return false;
    const std::unique_ptr<QDBusPendingCallWatcher, LaterDeleter> watcher(new QDBusPendingCallWatcher(*call));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return hasLockedItems(*watcher);
}

} // namespace quorell::detail
