#include "platform/secrets/KeychainFailure.h"

#include <qt6keychain/keychain.h>

namespace quorell::detail {

namespace {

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

} // namespace

SecretStoreError keychainFailure(int code, const QString &errorText)
{
    using Kind = SecretStoreError::Kind;
    switch (code) {
    case QKeychain::NoBackendAvailable:
        return SecretStoreError(Kind::noBackend);
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return SecretStoreError(Kind::accessDenied);
    default:
        if (isMissingService(errorText))
            return SecretStoreError(Kind::noBackend);
        return SecretStoreError(Kind::other, errorText);
    }
}

} // namespace quorell::detail
